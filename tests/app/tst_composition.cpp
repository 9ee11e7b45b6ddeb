// The composed application: every slot of the delegate's services is the
// real service where its area is built, and a stand-in only where it is not.
// Runs the real composition root against a private keyring, a private sound
// server, a loopback account peer and a real X server.

#include "AccountPeer.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "ScopedEnv.h"
#include "SpeechClips.h"
#include "TaskResult.h"
#include "TempDataFolder.h"

#include "actions/documents/ActiveDocument.h"
#include "app/AppDelegate.h"
#include "app/MenuActions.h"
#include "app/StatusMenuModel.h"
#include "app/ShellComposition.h"
#include "app/stubs/UnavailableServices.h"
#include "cloud/CloudService.h"
#include "notch/HomePanelController.h"
#include "panels/ScreenClearTray.h"
#include "platform/InputAccess.h"
#include "speech/AudioDevice.h"
#include "store/KeyNames.h"
#include "store/JsonCoding.h"
#include "store/Keychain.h"
#include "store/QuietPolicy.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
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
        {QStringLiteral("meetings.makeVideoRecorder"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeVideoDirector"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.makeTabReceiver"), QStringLiteral("meetings")},
        {QStringLiteral("meetings.meetingCountdown"), QStringLiteral("meetings")},
        {QStringLiteral("recordings.recordingRecovery"), QStringLiteral("recordings")},
        {QStringLiteral("server.makeLibraryServer"), QStringLiteral("server")},
        {QStringLiteral("server.browserSetup"), QStringLiteral("server")},
        {QStringLiteral("server.browserBridge"), QStringLiteral("server")},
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
        {QStringLiteral("hook notch.homePanel.openJobPage"), QStringLiteral("jobpage")},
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

} // namespace

class TestComposition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eachSlot_data();
    void eachSlot();
    void platformHooks();
    void memorySyncRunsAfterSignIn();
    void aTypedQuestionIsAnsweredLineByLine();
    void aStoredRecordingGetsNotes();
    void theMenuTakesMeetingNotes();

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

    m_composition = std::make_unique<ShellComposition>();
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

// The composed pipeline writes a stored recording's notes with the account's
// AI, puts them in the vault, and its meeting link focuses the meeting.
void TestComposition::aStoredRecordingGetsNotes()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->on("POST", QStringLiteral("/v1/ai/complete"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"text", R"({"title":"Budget review","summary":"We agreed.","chapters":[{"start":0,"title":"Start"}]})"}}));
    Store& store = Store::shared();
    const QString vault = m_data->file(QStringLiteral("vault"));
    QVERIFY(QDir().mkpath(vault));
    Settings settings = store.settings();
    settings.obsidianExport = true;
    settings.obsidianVaultPath = vault;
    store.setSettings(settings);
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime::currentDateTimeUtc();
    meeting.title = QStringLiteral("Meeting Mar 14, 2025 at 9:05 AM");
    meeting.segments = {{QStringLiteral("You"), 1, 2, QStringLiteral("Shall we review the budget?")}};
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.kind = Recording::Kind::meeting;
    recording.title = QStringLiteral("Meeting");
    recording.date = meeting.date;
    recording.fileName = QStringLiteral("call.mp4");
    recording.meetingID = meeting.id;
    store.setMeetings({meeting});
    store.setRecordings({recording});

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    const auto done = test::runTask(delegate.pipeline().summarizeRecording(recording.id, false));
    QVERIFY(!done.error);
    QCOMPARE(store.recording(recording.id)->summary, std::optional<QString>(QStringLiteral("We agreed.")));
    const std::optional<Meeting> stored = store.meeting(meeting.id);
    QCOMPARE(stored->title, QStringLiteral("Budget review"));
    QVERIFY(stored->notePath && stored->notePath->startsWith(vault + QStringLiteral("/Meetings/")));
    QFile note(*stored->notePath);
    QVERIFY(note.open(QIODevice::ReadOnly));
    const QByteArray text = note.readAll();
    QVERIFY(text.contains("We agreed."));
    QVERIFY(text.contains("library: \"vimsel://meetings/" + json::uuidText(meeting.id).toUtf8() + "\""));
    const QString prompt = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete"))
                               .last().json()["messages"][0].toObject()["content"].toArray().last()
                               .toObject()["text"].toString();
    QVERIFY(prompt.startsWith(QStringLiteral("<document>\n")));

    // The note's link, opened as the desktop hands it over.
    MeetingLinks* links = m_services->meetings.meetingLinks;
    delegate.menuActions().openLinks({QStringLiteral("vimsel://meetings/") + json::uuidText(recording.id)});
    QCOMPARE(links->focus(), std::optional(meeting.id));
    links->clearFocus();
}

// The menu's toggle takes notes of what the microphone hears, and the
// meeting is stored; the sound output is tapped meanwhile.
void TestComposition::theMenuTakesMeetingNotes()
{
    const QList<test::SpeechClip> clips = test::libriVoxClips();
    if (clips.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("pocketsphinx-testdata is not installed");
    Store& store = Store::shared();
    store.setMeetings({});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    MenuRow toggle;
    toggle.action = MenuAction::toggleMeeting;
    delegate.menuActions().perform(toggle);
    MeetingRecorder& meetings = delegate.meetings();
    QTRY_VERIFY_WITH_TIMEOUT(meetings.isRecording(), 20000);
    QVERIFY2(!meetings.error(), qPrintable(meetings.error().value_or(QString())));
    QVERIFY(m_pulse->play(clips.first().wavPath));
    QVERIFY(m_pulse->waitForPlayback());
    QTest::qWait(1000);
    delegate.menuActions().perform(toggle);
    QTRY_VERIFY_WITH_TIMEOUT(!meetings.isRecording() && !store.meetings().isEmpty(), 60000);
    const Meeting& meeting = store.meetings().first();
    QVERIFY(!meeting.segments.isEmpty());
    QCOMPARE(meeting.segments.first().speaker, QStringLiteral("You"));
    QVERIFY(meeting.duration > 3);
}

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
