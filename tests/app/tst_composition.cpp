// The composed application: every slot of the delegate's services is the
// real service where its area is built, and a stand-in only where it is not.
// Runs the real composition root against a private keyring, a private sound
// server, a loopback account peer and a real X server.

#include "AccountPeer.h"
#include "RawHttpClient.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "actions/documents/ActiveDocument.h"
#include "app/AppDelegate.h"
#include "app/ShellComposition.h"
#include "app/stubs/UnavailableServices.h"
#include "cloud/CloudService.h"
#include "jobpage/FileThumbnails.h"
#include "jobpage/JobPageWindow.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "notch/NotchCardPanel.h"
#include "platform/preview/SushiFilePreview.h"
#include "notch/HomePanelController.h"
#include "panels/ScreenClearTray.h"
#include "server/ExtensionBridge.h"
#include "server/ExtensionManifest.h"
#include "platform/InputAccess.h"
#include "speech/AudioDevice.h"
#include "kit/KeyNames.h"
#include "store/Keychain.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <type_traits>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)

using namespace vimsel;

namespace {

// Slots of an area's own class (not an interface) are never stand-ins.
template <typename T> bool isStandIn(T* service)
{
    if constexpr (requires { sizeof(T); })
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<unavailable::StandIn*>(service) != nullptr;
    return false;
}

template <typename T> bool isStandIn(const std::unique_ptr<T>& service)
{
    return isStandIn(service.get());
}

// Converts to any member's type: counts the members of an aggregate.
struct AnyMember {
    template <typename T> operator T() const;
};

template <typename T, typename... Members> constexpr int memberCount()
{
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return memberCount<T, Members..., AnyMember>();
    else
        return int(sizeof...(Members));
}

// The slots and hooks that wait for an area not built yet: each is empty or
// a stand-in until its area lands. An area that lands takes its rows out.
const QMap<QString, QString>& waiting()
{
    static const QMap<QString, QString> rows{
        {QStringLiteral("meetings.makeRecorder"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeVideoRecorder"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeDetector"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeVideoDirector"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeTabReceiver"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.meetingCountdown"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.meetingLinks"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.meetingRecovery"), QStringLiteral("meetings")},
        {QStringLiteral("recordings.makePipeline"), QStringLiteral("recordings")},
        {QStringLiteral("recordings.recordingRecovery"), QStringLiteral("recordings")},
        {QStringLiteral("recordings.notesExport"), QStringLiteral("recordings")},
        {QStringLiteral("server.browserSetup"), QStringLiteral("server")},
        {QStringLiteral("updates.updater"), QStringLiteral("updates")},
        {QStringLiteral("updates.whatsNew"), QStringLiteral("updates")},
        {QStringLiteral("results.createResultDeck"), QStringLiteral("results")},
        {QStringLiteral("results.daySuggestions"), QStringLiteral("results")},
        {QStringLiteral("results.suggestionOffer"), QStringLiteral("results")},
        {QStringLiteral("results.makeRoutines"), QStringLiteral("results")},
        {QStringLiteral("connectors.connectorSuggestions"), QStringLiteral("connectors")},
        {QStringLiteral("connectors.skillResearch"), QStringLiteral("connectors")},
        {QStringLiteral("helpers.helperDock"), QStringLiteral("helpers")},
        // Hooks of built services that reach an area not built yet.
        {QStringLiteral("hook jobs.page.deck"), QStringLiteral("results")},
        {QStringLiteral("hook jobs.page.classifyFailure"), QStringLiteral("results")},
        {QStringLiteral("hook jobs.page.takeFailureAction"), QStringLiteral("results")},
        {QStringLiteral("hook notch.homePanel.firstLessonName"), QStringLiteral("library")},
        {QStringLiteral("hook notch.homePanel.deck"), QStringLiteral("results")},
        {QStringLiteral("hook panels.clearTray.boardsOpen"), QStringLiteral("boards")},
        {QStringLiteral("hook panels.clearTray.boardScreen"), QStringLiteral("boards")},
        {QStringLiteral("hook panels.clearTray.closeBoards"), QStringLiteral("boards")},
        {QStringLiteral("hook panels.clearTray.sketchesOpen"), QStringLiteral("sketches")},
        {QStringLiteral("hook panels.clearTray.sketchScreen"), QStringLiteral("sketches")},
        {QStringLiteral("hook panels.clearTray.closeSketches"), QStringLiteral("sketches")},
    };
    return rows;
}

// Built but not reached by the running app until an area that uses them
// lands: each row names the file and the area. The area that wires one
// takes its row out.
const QList<std::pair<const char*, const char*>>& builtAndWaiting()
{
    static const QList<std::pair<const char*, const char*>> rows{
        {"speech/RecognizerSegmentStream.h", "meetings"},
        {"speech/MeetingTranscriptStream.h", "meetings"},
        {"speech/LiveTranscriber.h", "meetings"},
        {"cloud/AIService.h", "meetings"},
        {"store/Chapter.h", "meetings"},
        {"panels/ConversationList.h", "library"},
        {"dictation/SystemHotKeys.h", "settings"},
        {"platform/systemshortcuts/EmptySystemShortcutList.h", "settings"},
        {"kit/mark/PanelTrace.h", "onboarding"},
        {"kit/BrandProminentButtonLook.h", "onboarding"},
    };
    return rows;
}

} // namespace

class TestComposition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eachSlot_data();
    void eachSlot();
    void builtAndWaitingRowsNameFiles();
    void platformHooks();
    void memorySyncRunsAfterSignIn();
    void aTypedQuestionIsAnsweredLineByLine();
    void aFinishedJobsPageOpensFromHomeAndNotice();
    void theLibraryServerAnswersItsOwnHost();
    void aBrowserTaskReachesTheExtension();

private:
    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<test::AccountPeer> m_peer;
    std::unique_ptr<ShellComposition> m_composition;
    std::optional<AppServices> m_services;
};

void TestComposition::initTestCase()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        VIMSEL_MISSING_PREREQUISITE("needs an X server (run under xvfb-run)");
    m_data = std::make_unique<test::TempDataFolder>();
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());

    m_peer = std::make_unique<test::AccountPeer>();
    m_peer->on("GET", QStringLiteral("/v1/me"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    m_peer->on("GET", QStringLiteral("/v1/memory"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"version", 0}}));
    Settings settings = Store::shared().settings();
    settings.cloudURL = QStringLiteral("http://127.0.0.1:%1").arg(m_peer->port());
    Store::shared().setSettings(settings);

    // A finished job with a page, in the job list the jobs read at start.
    Job trip;
    trip.title = QStringLiteral("Trip plan");
    trip.brief = QStringLiteral("Plan three days in Lisbon");
    trip.folderName = QStringLiteral("trip-plan");
    trip.status = Job::Status::done;
    trip.started = QDateTime::currentDateTimeUtc().addSecs(-600);
    trip.finished = QDateTime::currentDateTimeUtc();
    trip.summary = QStringLiteral("Planned.");
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/trip-plan/output"))));
    m_data->writeFile(QStringLiteral("jobs/jobs.json"), Job::encodeList({trip}));
    m_data->writeFile(QStringLiteral("jobs/trip-plan/page.md"), "# Trip plan\n> Three days in Lisbon\n");

    // The local server on a free port, beside any other on the machine.
    m_composition = std::make_unique<ShellComposition>(ShellComposition::Options{0});
    m_services = m_composition->services();
}

void TestComposition::cleanupTestCase()
{
    m_services.reset();
    m_composition.reset();
}

void TestComposition::eachSlot_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("standIn");
    if (!m_services)
        return;
    const AppServices& s = *m_services;
    Store& store = Store::shared();
    QHash<QString, int> rows;
    QSet<QString> names;
    auto row = [&rows, &names](const char* name, bool filled, bool standIn) {
        names.insert(QString::fromLatin1(name));
        rows[QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)] += 1;
        QTest::newRow(name) << filled << standIn;
    };
    auto slot = [&row](const char* name, auto* service) { row(name, service != nullptr, isStandIn(service)); };
    auto hook = [&row](const char* name, const auto& function) { row(name, bool(function), false); };
    auto made = [&row](const char* name, const auto& service) { row(name, service != nullptr, isStandIn(service)); };

    slot("shell.store", s.shell.store == &store ? s.shell.store : nullptr);
    slot("shell.preferences", s.shell.preferences);
    slot("shell.inputAccess", s.shell.inputAccess);
    hook("shell.makeStatusItem", s.shell.makeStatusItem);
    hook("shell.makeWindows", s.shell.makeWindows);
    hook("shell.checkPreviousLaunch", s.shell.checkPreviousLaunch);
    hook("shell.markCleanExit", s.shell.markCleanExit);
    hook("shell.registerBrandFonts", s.shell.registerBrandFonts);
    hook("shell.startConnectivity", s.shell.startConnectivity);
    hook("shell.isOnline", s.shell.isOnline);
    hook("shell.requestFocusAuthorization", s.shell.requestFocusAuthorization);
    hook("shell.microphoneStatus", s.shell.microphoneStatus);
    hook("shell.requestMicrophone", s.shell.requestMicrophone);
    hook("shell.setShortcutRecorderHooks", s.shell.setShortcutRecorderHooks);
    hook("shell.openUrl", s.shell.openUrl);
    hook("shell.setClipboardText", s.shell.setClipboardText);
    hook("shell.pointer", s.shell.pointer);
    hook("shell.watchPointer", s.shell.watchPointer);
    hook("shell.watchWake", s.shell.watchWake);
    hook("shell.after", s.shell.after);
    slot("cloud.service", s.cloud.service);
    hook("cloud.loadPromptBundle", s.cloud.loadPromptBundle);
    hook("cloud.pullMemory", s.cloud.pullMemory);
    hook("speech.prepare", s.speech.prepare);
    made("dictation.makeController", s.dictation.makeController(store));
    made("dictation.makeHotkeys", s.dictation.makeHotkeys());
    slot("notch.stack", s.notch.stack);
    slot("notch.homePanel", s.notch.homePanel);
    slot("notch.virtualNotch", s.notch.virtualNotch);
    slot("notch.notchDrop", s.notch.notchDrop);
    hook("island.makeFlowBar", s.island.makeFlowBar);
    auto assistant = s.talk.makeAssistant(store);
    made("talk.makeAssistant", assistant);
    hook("talk.talkKeyCaps", s.talk.talkKeyCaps);
    slot("voice.tourMusic", s.voice.tourMusic);
    slot("voice.soundCues", s.voice.soundCues);
    slot("voice.naturalVoice", s.voice.naturalVoice);
    slot("screen.textPrompt", s.screen.textPrompt);
    slot("screen.companionCursor", s.screen.companionCursor);
    slot("screen.drawingBoard", s.screen.drawingBoard);
    slot("screen.screenOverlay", s.screen.screenOverlay);
    slot("screen.reading", s.screen.reading);
    slot("actions.talkAI", s.actions.talkAI);
    slot("actions.activeDocument", s.actions.activeDocument);
    hook("actions.onDeviceModelAvailable", s.actions.onDeviceModelAvailable);
    slot("actions.guideLines", s.actions.guideLines);
    slot("actions.sketchLines", s.actions.sketchLines);
    slot("actions.lessonPlayer", s.actions.lessonPlayer);
    slot("cards.answerCard", s.cards.answerCard);
    slot("cards.resultCard", s.cards.resultCard);
    slot("cards.webLookups", s.cards.webLookups);
    slot("cards.suggestionStrip", s.cards.suggestionStrip);
    slot("panels.stickyCards", s.panels.stickyCards);
    slot("panels.peepPrompt", s.panels.peepPrompt);
    slot("panels.clearTray", s.panels.clearTray);
    slot("panels.handOff", s.panels.handOff);
    slot("jobs.manager", s.jobs.manager);
    slot("jobs.page", s.jobs.page);
    hook("results.createResultDeck", s.results.createResultDeck);
    slot("results.daySuggestions", s.results.daySuggestions);
    slot("results.suggestionOffer", s.results.suggestionOffer);
    made("results.makeRoutines", s.results.makeRoutines(store, *assistant));
    slot("connectors.connectorSuggestions", s.connectors.connectorSuggestions);
    slot("connectors.skillResearch", s.connectors.skillResearch);
    slot("helpers.helperDock", s.helpers.helperDock);
    auto recorder = s.meetings.makeRecorder(store);
    auto video = s.meetings.makeVideoRecorder(store);
    made("meetings.makeRecorder", recorder);
    made("meetings.makeVideoRecorder", video);
    made("meetings.makeDetector", s.meetings.makeDetector(store, *recorder));
    made("meetings.makeVideoDirector", s.meetings.makeVideoDirector(*video));
    made("meetings.makeTabReceiver", s.meetings.makeTabReceiver(store));
    slot("meetings.meetingCountdown", s.meetings.meetingCountdown);
    slot("meetings.meetingLinks", s.meetings.meetingLinks);
    slot("meetings.meetingRecovery", s.meetings.meetingRecovery);
    auto pipeline = s.recordings.makePipeline(store);
    made("recordings.makePipeline", pipeline);
    slot("recordings.recordingRecovery", s.recordings.recordingRecovery);
    slot("recordings.notesExport", s.recordings.notesExport);
    made("server.makeLibraryServer", s.server.makeLibraryServer(store, *pipeline));
    slot("server.browserSetup", s.server.browserSetup);
    slot("server.browserBridge", s.server.browserBridge);
    slot("updates.updater", s.updates.updater);
    slot("updates.whatsNew", s.updates.whatsNew);

    // Every member of every group has its row above.
    const QList<std::pair<const char*, int>> groups{
        {"shell", memberCount<AppServices::Shell>()},       {"cloud", memberCount<AppServices::Cloud>()},
        {"speech", memberCount<AppServices::Speech>()},     {"dictation", memberCount<AppServices::Dictation>()},
        {"notch", memberCount<AppServices::Notch>()},       {"island", memberCount<AppServices::Island>()},
        {"talk", memberCount<AppServices::Talk>()},         {"voice", memberCount<AppServices::Voice>()},
        {"screen", memberCount<AppServices::Screen>()},     {"actions", memberCount<AppServices::Actions>()},
        {"cards", memberCount<AppServices::Cards>()},       {"panels", memberCount<AppServices::Panels>()},
        {"jobs", memberCount<AppServices::Jobs>()},         {"results", memberCount<AppServices::Results>()},
        {"connectors", memberCount<AppServices::Connectors>()}, {"helpers", memberCount<AppServices::Helpers>()},
        {"meetings", memberCount<AppServices::Meetings>()}, {"recordings", memberCount<AppServices::Recordings>()},
        {"server", memberCount<AppServices::Server>()},     {"updates", memberCount<AppServices::Updates>()},
    };
    QCOMPARE(int(groups.size()), memberCount<AppServices>());
    for (const auto& [group, members] : groups)
        QVERIFY2(rows.value(QString::fromLatin1(group)) == members,
                 qPrintable(QStringLiteral("AppServices::%1 has %2 members and %3 rows here")
                                .arg(QString::fromLatin1(group)).arg(members).arg(rows.value(QString::fromLatin1(group)))));

    // The hooks of built services that reach other areas.
    auto* home = dynamic_cast<HomePanelController*>(s.notch.homePanel);
    QVERIFY(home);
    const HomeSources& sources = home->sources();
    row("hook notch.homePanel.store", sources.store == &store, false);
    row("hook notch.homePanel.cloud", sources.cloud == s.cloud.service, false);
    row("hook notch.homePanel.preferences", sources.preferences != nullptr, false);
    row("hook notch.homePanel.jobs", sources.jobs == s.jobs.manager, false);
    row("hook notch.homePanel.deck", sources.deck != nullptr, false);
    hook("hook notch.homePanel.detector", sources.detector);
    hook("hook notch.homePanel.firstLessonName", sources.firstLessonName);
    hook("hook notch.homePanel.lastAnswer", sources.lastAnswer);
    hook("hook notch.homePanel.openJobPage", sources.openJobPage);
    hook("hook notch.homePanel.showTypedQuestion", sources.showTypedQuestion);
    hook("hook notch.homePanel.askTyped", sources.askTyped);
    hook("hook notch.homePanel.showSettings", sources.showSettings);
    auto* tray = dynamic_cast<ScreenClearTray*>(s.panels.clearTray);
    QVERIFY(tray);
    const ScreenClearTray::Services& clear = tray->services();
    row("hook panels.clearTray.stack", clear.stack == s.notch.stack, false);
    hook("hook panels.clearTray.overlayMarks", clear.overlayMarks);
    hook("hook panels.clearTray.overlayGuide", clear.overlayGuide);
    hook("hook panels.clearTray.overlayBounds", clear.overlayBounds);
    hook("hook panels.clearTray.clearOverlay", clear.clearOverlay);
    hook("hook panels.clearTray.clearAnswerCard", clear.clearAnswerCard);
    hook("hook panels.clearTray.closeResultCard", clear.closeResultCard);
    hook("hook panels.clearTray.boardsOpen", clear.boardsOpen);
    hook("hook panels.clearTray.boardScreen", clear.boardScreen);
    hook("hook panels.clearTray.closeBoards", clear.closeBoards);
    hook("hook panels.clearTray.sketchesOpen", clear.sketchesOpen);
    hook("hook panels.clearTray.sketchScreen", clear.sketchScreen);
    hook("hook panels.clearTray.closeSketches", clear.closeSketches);
    hook("hook panels.clearTray.hideStrip", clear.hideStrip);
    hook("hook panels.clearTray.drawingMarks", clear.drawingMarks);
    hook("hook panels.clearTray.drawnScreen", clear.drawnScreen);
    hook("hook panels.clearTray.clearDrawing", clear.clearDrawing);
    hook("hook panels.clearTray.island", clear.island);
    hook("hook panels.clearTray.underMouse", clear.underMouse);
    auto* page = dynamic_cast<JobPageWindow*>(s.jobs.page);
    QVERIFY(page);
    const JobPageWindow::Dependencies& pageNeeds = page->dependencies();
    row("hook jobs.page.jobs", pageNeeds.jobs == s.jobs.manager, false);
    row("hook jobs.page.engine", pageNeeds.engine == &m_composition->engine(), false);
    row("hook jobs.page.opener", pageNeeds.opener != nullptr, false);
    // The desktop's previewer over D-Bus and the thumbnail worker, not fakes.
    row("hook jobs.page.preview", dynamic_cast<platform::SushiFilePreview*>(pageNeeds.preview) != nullptr, false);
    row("hook jobs.page.thumbnails", dynamic_cast<FileThumbnails*>(pageNeeds.thumbnails) != nullptr, false);
    row("hook jobs.page.shaping", pageNeeds.shaping != nullptr, false);
    row("hook jobs.page.dates", pageNeeds.dates != nullptr, false);
    row("hook jobs.page.deck", pageNeeds.deck != nullptr, false);
    hook("hook jobs.page.openUrl", pageNeeds.openUrl);
    hook("hook jobs.page.copyText", pageNeeds.copyText);
    hook("hook jobs.page.classifyFailure", pageNeeds.classifyFailure);
    hook("hook jobs.page.takeFailureAction", pageNeeds.takeFailureAction);
    const ActiveDocument::Services& documents = s.actions.activeDocument->services();
    row("hook actions.activeDocument.fileManager", documents.fileManager != nullptr, false);
    row("hook actions.activeDocument.focused", documents.focused != nullptr, false);
    hook("hook actions.activeDocument.recognizeText", documents.recognizeText);
    // Every name of the waiting table is a row.
    for (const QString& name : waiting().keys())
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" is in the waiting table but has no row")));
}

// A slot is its area's real service; only a slot of the waiting table may be
// empty or a stand-in, and a slot of that table that is real means its area
// has landed: its rows go.
void TestComposition::eachSlot()
{
    QFETCH(bool, filled);
    QFETCH(bool, standIn);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    if (waiting().contains(name)) {
        QVERIFY2(!filled || standIn,
                 qPrintable(QStringLiteral("%1 is built: its area (%2) takes its rows out of the waiting table")
                                .arg(name, waiting().value(name))));
        return;
    }
    QVERIFY2(filled, qPrintable(name + QStringLiteral(" is empty and not in the waiting table")));
    QVERIFY2(!standIn, qPrintable(name + QStringLiteral(" is a stand-in and not in the waiting table")));
}

// A row of the built-and-waiting table whose file is gone is stale.
void TestComposition::builtAndWaitingRowsNameFiles()
{
    for (const auto& [file, area] : builtAndWaiting())
        QVERIFY2(QFile::exists(QStringLiteral(VIMSEL_SOURCE_DIR "/") + QLatin1String(file)),
                 qPrintable(QStringLiteral("%1 (waiting for %2) is gone: take its row out").arg(QLatin1String(file),
                                                                                              QLatin1String(area))));
}

void TestComposition::platformHooks()
{
    // The X keyboard layout names letter keys (stored code 12 is Q).
    QCOMPARE(keyName(12), QStringLiteral("Q"));
    // The sound server's microphones, through the installed device service.
    QVERIFY(AudioDevice::service() != nullptr);
    bool found = false;
    for (const AudioDevice& device : AudioDevice::inputDevices())
        found = found || device.name == QLatin1String(test::PulseFixture::microphoneDescription);
    QVERIFY2(found, "the private server's microphone is not listed");
    // The quiet rule reads the stored preferences.
    Settings settings = Store::shared().settings();
    settings.quietOnCalls = true;
    Store::shared().setSettings(settings);
    QVERIFY(installedQuietSources().preferences);
    QVERIFY(installedQuietSources().preferences().quietOnCalls);
    QVERIFY(installedQuietSources().focusState);
}

void TestComposition::memorySyncRunsAfterSignIn()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requestsTo("GET", QStringLiteral("/v1/memory")).isEmpty(), 15000);
    const auto memory = m_peer->requestsTo("GET", QStringLiteral("/v1/memory"));
    QCOMPARE(memory.first().header("authorization").value_or(QByteArray()), QByteArray("Bearer tok-123"));
    delegate.applicationWillTerminate();
}

// The home panel and the job-finished notice open a finished job's page in
// the job page's panel.
void TestComposition::aFinishedJobsPageOpensFromHomeAndNotice()
{
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    QVERIFY(jobs);
    std::optional<Job> trip;
    for (const Job& job : jobs->jobs())
        if (job.title == u"Trip plan")
            trip = job;
    QVERIFY(trip);
    auto* home = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    auto* page = dynamic_cast<JobPageWindow*>(m_services->jobs.page);
    QVERIFY(home && page);
    home->sources().openJobPage(trip->id);
    QVERIFY(page->panel());
    QTRY_VERIFY(page->panel()->isVisible());
    QCOMPARE(page->model().title(), QStringLiteral("Trip plan"));
    QCOMPARE(page->model().source(), QStringLiteral("# Trip plan\n> Three days in Lisbon\n"));
    // Read by the page's grammar: a title and an answer.
    QCOMPARE(page->model().blocks().size(), 2);
    QCOMPARE(page->model().blocks().at(1).block.kind(), PageBlock::Kind::answer);
    page->close();
    QVERIFY(!page->panel()->isVisible());

    m_composition->jobNotice().show(*trip, false);
    QVERIFY(m_composition->jobNotice().handleKey(Qt::Key_Return));
    QTRY_VERIFY(page->panel()->isVisible());
    QCOMPARE(page->model().jobID(), std::optional<QUuid>(trip->id));
    page->close();
}

// The composed turn asks the account's Talk service and says the reply's
// lines as they stream; the suggestion line is not spoken.
void TestComposition::aTypedQuestionIsAnsweredLineByLine()
{
    using State = AssistantController::State;
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->on("POST", QStringLiteral("/v1/talk"),
               test::AccountPeer::Reply::raw(200,
                                             "event: search\ndata: {}\n\n"
                                             "event: delta\ndata: {\"text\":\"It is a test \"}\n\n"
                                             "event: delta\ndata: {\"text\":\"page.\\n[NEXT: More]\\nNothing else.\"}\n\n"
                                             "event: done\ndata: {}\n\n",
                                             "text/event-stream"));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    AssistantController& assistant = delegate.assistant();
    assistant.askTyped(QStringLiteral("what is on my screen?"));
    QTRY_COMPARE_WITH_TIMEOUT(assistant.state(),
                              State::of(State::Kind::answer, QStringLiteral("It is a test page. Nothing else.")), 30000);
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].json().value("profile").toString(), QStringLiteral("talk.typed"));
    QVERIFY(asked[0].json().value("turn").toObject().value("text").toString().contains(
        QStringLiteral("what is on my screen?")));
    // The exchange is kept in memory.
    const auto remembered = [this] {
        QFile conversation(m_data->file(QStringLiteral("memory/conversation.json")));
        return conversation.open(QIODevice::ReadOnly)
            && conversation.readAll().contains("It is a test page. Nothing else.");
    };
    QTRY_VERIFY_WITH_TIMEOUT(remembered(), 10000);
    delegate.applicationWillTerminate();
}

// The composed server lists the library to a client that names it, and
// refuses one that names another host (a page that rebinds a name).
void TestComposition::theLibraryServerAnswersItsOwnHost()
{
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const std::optional<QUrl> base = delegate.library().baseURL();
    QVERIFY(base);
    const quint16 port = quint16(base->port());
    QVERIFY(port != 0 && port != 4747);
    const test::Answer items = test::send(port, test::request("GET", "/api/items", port));
    QCOMPARE(items.status, 200);
    QVERIFY(items.json().value("items").isArray());
    const test::Answer other =
        test::send(port, "GET /api/items HTTP/1.1\r\nHost: vimsel.example:" + QByteArray::number(port) + "\r\n\r\n");
    QCOMPARE(other.status, 403);
    QCOMPARE(other.json(), QJsonObject({{"error", "forbidden"}}));
    delegate.applicationWillTerminate();
}

// With the extension polling, a spoken browser task runs as the browser
// agent, whose first command reaches the extension's poll.
void TestComposition::aBrowserTaskReachesTheExtension()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    Settings settings = Store::shared().settings();
    settings.agentCancelWindow = false;
    Store::shared().setSettings(settings);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const quint16 port = quint16(delegate.library().baseURL().value_or(QUrl()).port());
    QVERIFY(port != 0);
    auto* bridge = dynamic_cast<ExtensionBridge*>(m_services->server.browserBridge);
    QVERIFY(bridge);

    test::RawClient poll(port);
    poll.write(test::request("GET", "/api/browser/next", port,
                             {"X-Vimsel-Extension: " + ExtensionManifest::shipped().id.toLatin1()}));
    QTRY_COMPARE_WITH_TIMEOUT(bridge->waitingPolls(), 1, 10000);
    delegate.assistant().askTyped(QStringLiteral("agent open example.com in the browser"));
    const test::Answer command = poll.finish(30000);
    QCOMPARE(command.status, 200);
    QCOMPARE(command.json().value("op").toString(), QStringLiteral("begin"));
    QCOMPARE(command.headers.value("x-vimsel-extension").isEmpty(), false);
    delegate.applicationWillTerminate();
}

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
