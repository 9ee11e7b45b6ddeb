// The composed application: every slot of the delegate's services is the
// real service where its area is built, and a stand-in only where it is not.
// Runs the real composition root against a private keyring, a private sound
// server, a loopback account peer and a real X server.

#include "AccountPeer.h"
#include "HttpsPeer.h"
#include "RawHttpClient.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "ReleaseFixture.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "actions/documents/ActiveDocument.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "app/AppDelegate.h"
#include "app/StatusMenuModel.h"
#include "app/ShellComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/stubs/UnavailableServices.h"
#include "island/FlowBarController.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/lessons/LessonCoding.h"
#include "library/presenter/Presenter.h"
#include "boards/BoardModel.h"
#include "boards/BoardPanels.h"
#include "boards/ModelScene.h"
#include "boards/BoardViewModel.h"
#include "cloud/CloudService.h"
#include "jobpage/FileThumbnails.h"
#include "jobpage/JobPageWindow.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "notch/NotchCardPanel.h"
#include "platform/preview/SushiFilePreview.h"
#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "notch/HomeView.h"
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
#include "sketches/api/SketchRuntime.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/stage/SketchStage.h"
#include "updates/AppUpdaterService.h"
#include "updates/ReleaseFolder.h"
#include "updates/VimselUpdateDriver.h"
#include "updates/WhatsNew.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMutex>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QFile>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <type_traits>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_NotchPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

// A streamed Talk reply of the given lines.
test::AccountPeer::Reply talkReply(const QString& lines)
{
    const QByteArray delta = QJsonDocument(QJsonObject{{"text", lines}}).toJson(QJsonDocument::Compact);
    return test::AccountPeer::Reply::raw(200, "event: delta\ndata: " + delta + "\n\nevent: done\ndata: {}\n\n",
                                         "text/event-stream");
}

// The peer answers the next Talk requests with these replies, in order,
// ahead of its queues; gone with the scope.
class TalkScript {
public:
    TalkScript(test::AccountPeer& peer, QStringList replies) : m_peer(peer), m_replies(std::move(replies))
    {
        m_peer.setHandler([this](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
            if (request.method != "POST" || request.path != QLatin1String("/v1/talk") || m_replies.isEmpty())
                return std::nullopt;
            return talkReply(m_replies.takeFirst());
        });
    }
    ~TalkScript() { m_peer.setHandler({}); }

private:
    test::AccountPeer& m_peer;
    QStringList m_replies;
};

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
        {QStringLiteral("hook notch.homePanel.deck"), QStringLiteral("results")},
        {QStringLiteral("hook library.library.boards"), QStringLiteral("boards")},
        {QStringLiteral("hook library.library.grabBoardPanel"), QStringLiteral("boards")},
        {QStringLiteral("hook library.library.boardPreview"), QStringLiteral("boards")},
        {QStringLiteral("hook library.library.export.boardPreview"), QStringLiteral("boards")},
        {QStringLiteral("hook library.library.export.sketchVideo"), QStringLiteral("sketches")},
        {QStringLiteral("hook library.presenter.boards"), QStringLiteral("boards")},
        {QStringLiteral("hook library.presenter.sketches"), QStringLiteral("sketches")},
        {QStringLiteral("hook library.presenter.panel"), QStringLiteral("boards")},
        {QStringLiteral("hook library.presenter.closeBoard"), QStringLiteral("boards")},
        {QStringLiteral("hook library.presenter.closeSketch"), QStringLiteral("sketches")},
        {QStringLiteral("hook library.presenter.keepOutOfLibrary"), QStringLiteral("sketches")},
        // Connector servers for the agent program and helpers' runs.
        {QStringLiteral("hook jobs.manager.appsConnector"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.loadConnectedApps"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.appsConnector"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.connectorGuidance"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.appsGuidance"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.connectorTokens"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.runner.connectorTools"), QStringLiteral("connectors")},
        {QStringLiteral("hook jobs.manager.findHelper"), QStringLiteral("helpers")},
        {QStringLiteral("hook jobs.manager.makeRunFolder"), QStringLiteral("helpers")},
        {QStringLiteral("hook jobs.manager.remember"), QStringLiteral("helpers")},
        {QStringLiteral("hook jobs.manager.countRun"), QStringLiteral("helpers")},
        {QStringLiteral("hook jobs.manager.outcomeAsks"), QStringLiteral("results")},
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

// The agent program of the composed app's jobs: answers the version check,
// and for a run prints its events, waits for `release` beside it, then
// writes its deliverable and finishes.
const char* fakeAgent =
    "#!/usr/bin/python3\n"
    "import json, os, sys, time\n"
    "if sys.argv[1:] == [\"--version\"]:\n"
    "    print(\"codex-cli 0.169.0\")\n"
    "    sys.exit(0)\n"
    "sys.stdin.read()\n"
    "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
    "def say(event):\n"
    "    sys.stdout.write(json.dumps(event) + \"\\n\")\n"
    "    sys.stdout.flush()\n"
    "say({\"type\": \"thread.started\", \"thread_id\": \"th-1\"})\n"
    "say({\"type\": \"item.completed\", \"item\": {\"type\": \"todo_list\", \"items\": [\n"
    "    {\"text\": \"Find prices\", \"completed\": True}, {\"text\": \"Write them down\"}]}})\n"
    "while not os.path.exists(os.path.join(here, \"release\")):\n"
    "    time.sleep(0.05)\n"
    "os.makedirs(\"output\", exist_ok=True)\n"
    "open(\"output/prices.txt\", \"w\").write(\"Kettles: 20 to 80 EUR\\n\")\n"
    "say({\"type\": \"item.completed\", \"item\": {\"type\": \"agent_message\",\n"
    "     \"text\": \"Made prices.txt.\\nOUTCOME: {\\\"outcome\\\": \\\"Kettles cost 20 to 80 EUR\\\"}\"}})\n"
    "say({\"type\": \"turn.completed\"})\n";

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
    void aGuideShowsOnTheIslandUntilStopped();
    void aGuideIsKeptAsALessonAndReplayed();
    void aSketchProgramRunsInItsSandbox();
    void aSketchReplyBuildsInItsPanel();
    void theLibraryServerAnswersItsOwnHost();
    void aBrowserTaskReachesTheExtension();
    void aJobRunsEndToEnd();
    void aBuildWithoutAFeedOffersNoUpdates();
    void aReleaseFolderFindsTheNewerRelease();
    void aReleaseFolderUpdatesItselfAndTheNewVersionSaysWhatChanged();
    void aBoardReplyOpensABoardThatTheNextQuestionKnows();
    void aModelBoardShowsItsLiveScene();
    void aModelQuestionCarriesItsReferencePhoto();

private:
    // Signed in, with the account's Talk service streaming `events` to
    // every question from now on.
    void talkRepliesWith(const QByteArray& events)
    {
        QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
        m_peer->setHandler([events](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
            if (request.method == "POST" && request.path == QStringLiteral("/v1/talk"))
                return test::AccountPeer::Reply::raw(200, events, "text/event-stream");
            return std::nullopt;
        });
    }

    struct PublishedRelease {
        QString root; // the release folder
        QString ran;  // what its bin/vimsel writes when it runs
        QString key;  // empty when the release could not be made
        QString feed; // its own paths on the peer, whose routes queue replies
        QString archive;
    };
    PublishedRelease publishRelease(test::ReleaseFixture& releases);
    void composeRelease(const PublishedRelease& published, const QString& version, const QString& build);

    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    QString m_agentFolder;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<test::AccountPeer> m_peer;
    // The encyclopedia and the other keyless web services.
    std::unique_ptr<test::HttpsPeer> m_web;
    // Free library port, loopback web services: every composition of the test.
    ShellComposition::Options m_options;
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

    // The jobs find their agent program where a user's install puts it, in
    // the private home the keyring fixture gave the process.
    m_agentFolder = QDir::home().filePath(QStringLiteral(".local/bin"));
    QDir().mkpath(m_agentFolder);
    QFile agent(m_agentFolder + QStringLiteral("/codex"));
    QVERIFY(agent.open(QIODevice::WriteOnly) && agent.write(fakeAgent) > 0);
    agent.close();
    QVERIFY(agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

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

    // The local server on a free port, beside any other on the machine; the
    // keyless web services on a loopback peer.
    m_web = std::make_unique<test::HttpsPeer>();
    WebServiceAddresses web;
    for (QUrl* address : {&web.openverse, &web.commons, &web.wikipedia, &web.duckDuckGo, &web.quotes, &web.geocoder})
        *address = QUrl(m_web->baseUrl());
    web.tiles = m_web->baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    web.requests.ssl = test::HttpsPeer::clientConfiguration();
    m_options.libraryPort = 0;
    m_options.webServices = web;
    m_composition = std::make_unique<ShellComposition>(m_options);
    m_services = m_composition->services();
}

void TestComposition::cleanupTestCase()
{
    m_services.reset();
    m_composition.reset();
    m_web.reset();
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
    slot("library.lessons", s.library.lessons);
    slot("library.library", s.library.library);
    slot("library.presenter", s.library.presenter);
    made("sketches.makeRuntime", s.sketches.makeRuntime([](const SketchEvent&) {}));
    slot("sketches.manager", s.sketches.manager);
    made("server.makeLibraryServer", s.server.makeLibraryServer(store, *pipeline));
    slot("server.browserSetup", s.server.browserSetup);
    slot("server.browserBridge", s.server.browserBridge);
    slot("boards.manager", s.boards.manager);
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
        {"sketches", memberCount<AppServices::Sketches>()}, {"library", memberCount<AppServices::Library>()}, {"server", memberCount<AppServices::Server>()},     {"updates", memberCount<AppServices::Updates>()},
        {"boards", memberCount<AppServices::Boards>()},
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
    auto* jobs = dynamic_cast<BackgroundJobs*>(s.jobs.manager);
    QVERIFY(jobs);
    const BackgroundJobs::Hooks& manager = jobs->hooks();
    hook("hook jobs.manager.canUseAgent", manager.canUseAgent);
    hook("hook jobs.manager.findAgent", manager.findAgent);
    hook("hook jobs.manager.parallelJobs", manager.parallelJobs);
    hook("hook jobs.manager.connectors", manager.connectors);
    hook("hook jobs.manager.appsConnector", manager.appsConnector);
    hook("hook jobs.manager.userNotes", manager.userNotes);
    hook("hook jobs.manager.findHelper", manager.findHelper);
    hook("hook jobs.manager.makeRunFolder", manager.makeRunFolder);
    hook("hook jobs.manager.openPath", manager.openPath);
    hook("hook jobs.manager.showQuestion", manager.showQuestion);
    hook("hook jobs.manager.closeQuestion", manager.closeQuestion);
    hook("hook jobs.manager.talkAboutFinishedJob", manager.talkAboutFinishedJob);
    hook("hook jobs.manager.showNotice", manager.showNotice);
    hook("hook jobs.manager.outcomeAsks", manager.outcomeAsks);
    hook("hook jobs.manager.refreshAccount", manager.refreshAccount);
    hook("hook jobs.manager.remember", manager.remember);
    hook("hook jobs.manager.countRun", manager.countRun);
    auto* runner = dynamic_cast<AgentRunner*>(&jobs->runner());
    QVERIFY(runner);
    const AgentRunner::Hooks& launch = runner->hooks();
    hook("hook jobs.runner.signedIn", launch.signedIn);
    hook("hook jobs.runner.storedToken", launch.storedToken);
    hook("hook jobs.runner.apiBase", launch.apiBase);
    hook("hook jobs.runner.loadConnectedApps", launch.loadConnectedApps);
    hook("hook jobs.runner.appsConnector", launch.appsConnector);
    hook("hook jobs.runner.connectorGuidance", launch.connectorGuidance);
    hook("hook jobs.runner.appsGuidance", launch.appsGuidance);
    hook("hook jobs.runner.connectorTokens", launch.connectorTokens);
    hook("hook jobs.runner.connectorTools", launch.connectorTools);
    hook("hook jobs.runner.agentModel", launch.agentModel);
    hook("hook jobs.runner.noteAgentFailure", launch.noteAgentFailure);
    const ActiveDocument::Services& documents = s.actions.activeDocument->services();
    row("hook actions.activeDocument.fileManager", documents.fileManager != nullptr, false);
    row("hook actions.activeDocument.focused", documents.focused != nullptr, false);
    hook("hook actions.activeDocument.recognizeText", documents.recognizeText);
    const GuideControl::Services& guides = s.actions.guideLines->control().services();
    hook("hook actions.guideLines.makeGuide", guides.makeGuide);
    hook("hook actions.guideLines.steps.locate", guides.steps.locate);
    hook("hook actions.guideLines.steps.parseKeys", guides.steps.parseKeys);
    hook("hook actions.guideLines.steps.matchStepTarget", guides.steps.matchStepTarget);
    hook("hook actions.guideLines.steps.screenPoint", guides.steps.screenPoint);
    hook("hook actions.guideLines.steps.mark", guides.steps.mark);
    hook("hook actions.guideLines.screen.adoptContext", guides.screen.adoptContext);
    hook("hook actions.guideLines.screen.overlayBounds", guides.screen.overlayBounds);
    hook("hook actions.guideLines.turns.readElements", guides.turns.readElements);
    row("hook actions.guideLines.lessons", guides.lessons == s.library.lessons, false);
    auto* drawings = dynamic_cast<SavedDrawings*>(s.library.library);
    QVERIFY(drawings && drawings->exporter());
    const SavedDrawings::Services& kept = drawings->services();
    row("hook library.library.clock", kept.clock != nullptr, false);
    hook("hook library.library.now", kept.now);
    row("hook library.library.boards", kept.boards != nullptr, false);
    hook("hook library.library.grabBoardPanel", kept.grabBoardPanel);
    hook("hook library.library.boardPreview", kept.boardPreview);
    hook("hook library.library.displayUnderPointer", kept.displayUnderPointer);
    const DrawingExport::Services& exports = drawings->exporter()->services();
    hook("hook library.library.export.downloadsFolder", exports.downloadsFolder);
    row("hook library.library.export.files", exports.files != nullptr, false);
    hook("hook library.library.export.showBubble", exports.showBubble);
    hook("hook library.library.export.boardPreview", exports.boardPreview);
    hook("hook library.library.export.sketchVideo", exports.sketchVideo);
    const Presenter::Services& presenting = s.library.presenter->services();
    row("hook library.presenter.engine", presenting.engine != nullptr, false);
    row("hook library.presenter.boards", presenting.boards != nullptr, false);
    row("hook library.presenter.sketches", presenting.sketches != nullptr, false);
    row("hook library.presenter.pointer", presenting.pointer != nullptr, false);
    hook("hook library.presenter.panel", presenting.panel);
    hook("hook library.presenter.closeBoard", presenting.closeBoard);
    hook("hook library.presenter.closeSketch", presenting.closeSketch);
    hook("hook library.presenter.keepOutOfLibrary", presenting.keepOutOfLibrary);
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

    m_composition->jobCards().notice().show(*trip, false);
    QVERIFY(m_composition->jobCards().notice().handleKey(Qt::Key_Return));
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

namespace {

QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

QByteArray pictureBytes()
{
    QImage picture(240, 160, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x66, 0x99));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The encyclopedia's answer: one page whose picture the peer serves.
void serveEncyclopedia(test::HttpsPeer& web)
{
    const QJsonObject page{{"index", 1}, {"thumbnail", QJsonObject{{"source", web.baseUrl() + "/photo.png"}}}};
    web.on("GET", QStringLiteral("/w/api.php"),
           test::AccountPeer::Reply::json(200, QJsonObject{{"query", QJsonObject{{"pages", QJsonObject{{"1", page}}}}}}));
    web.on("GET", QStringLiteral("/photo.png"), test::AccountPeer::Reply::raw(200, pictureBytes(), "image/png"));
}

} // namespace

// A [BOARD:] line of the reply opens one taped board beside the notch with
// its chart drawn and its photo asked of the encyclopedia; the same id
// updates it in place, and the next question tells the assistant it is open.
void TestComposition::aBoardReplyOpensABoardThatTheNextQuestionKnows()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_web->clearRequests();
    serveEncyclopedia(*m_web);
    const QString first = QStringLiteral(
        "Here is the plan.\n[BOARD: {\"id\":\"plan\",\"title\":\"Plan\",\"items\":[{\"chart\":{\"kind\":\"bar\","
        "\"points\":[[\"a\",1],[\"b\",2]]}},{\"photo\":\"Eiffel Tower\"}]}]\n");
    const QString second = QStringLiteral(
        "Updated.\n[BOARD: {\"id\":\"plan\",\"title\":\"New plan\",\"items\":[{\"text\":\"Done\"}]}]\n");
    int asks = 0;
    m_peer->setHandler([&](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QLatin1String("/v1/talk"))
            return std::nullopt;
        return talkReply(asks++ == 0 ? first : second);
    });
    auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
    QVERIFY(boards);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    AssistantController& assistant = delegate.assistant();
    assistant.askTyped(QStringLiteral("show me the plan"));
    QTRY_COMPARE_WITH_TIMEOUT(boards->openCount(), 1, 30000);
    QWindow* panel = boards->panel(QStringLiteral("plan"));
    QVERIFY(panel);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 10000);
    auto* window = qobject_cast<QQuickWindow*>(panel);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!itemsNamed(window->contentItem(), QStringLiteral("chartView")).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->requestsTo("GET", QStringLiteral("/w/api.php")).isEmpty(), 10000);
    QCOMPARE(QUrlQuery(m_web->requestsTo("GET", QStringLiteral("/w/api.php")).last().query).queryItemValue("gsrsearch"),
             QStringLiteral("Eiffel Tower"));
    const QPoint place = panel->position();

    assistant.askTyped(QStringLiteral("mark it done"));
    QTRY_COMPARE_WITH_TIMEOUT(boards->view(QStringLiteral("plan"))->model().board().title, QStringLiteral("New plan"), 30000);
    QCOMPARE(boards->openCount(), 1);
    QCOMPARE(boards->panel(QStringLiteral("plan")), panel);
    QCOMPARE(panel->position(), place);
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QVERIFY(asked.size() >= 2);
    const QString prompt = asked.last().json().value("turn").toObject().value("text").toString();
    QVERIFY2(prompt.contains(QStringLiteral("Boards on screen")), qPrintable(prompt.left(400)));
    QVERIFY(prompt.contains(QStringLiteral("plan: {")));
    // Clear takes the board down with everything else.
    m_services->panels.clearTray->clearEverything();
    QCOMPARE(boards->openCount(), 0);
    QVERIFY(boards->contextText().isEmpty());
    m_peer->setHandler({});
    delegate.applicationWillTerminate();
}

// A board whose one item is a 3-D model shows the live scene, not the
// still card, and its parts build.
void TestComposition::aModelBoardShowsItsLiveScene()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    const QString reply = QStringLiteral(
        "Here it is.\n[BOARD: {\"id\":\"atom\",\"title\":\"Atom\",\"items\":[{\"model\":{\"parts\":["
        "{\"name\":\"core\",\"shape\":\"sphere\",\"size\":[0.4],\"color\":\"red\"},"
        "{\"name\":\"orbit\",\"shape\":\"torus\",\"size\":[0.9,0.03]}],\"labels\":{\"core\":\"Nucleus\"}}}]}]\n");
    m_peer->setHandler([&](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QLatin1String("/v1/talk"))
            return std::nullopt;
        return talkReply(reply);
    });
    auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
    QVERIFY(boards);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    delegate.assistant().askTyped(QStringLiteral("show me an atom"));
    QTRY_COMPARE_WITH_TIMEOUT(boards->openCount(), 1, 30000);
    auto* window = qobject_cast<QQuickWindow*>(boards->panel(QStringLiteral("atom")));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!itemsNamed(window->contentItem(), QStringLiteral("modelView")).isEmpty(), 10000);
    QQuickItem* view = itemsNamed(window->contentItem(), QStringLiteral("modelView")).first();
    QVERIFY(view->inherits("QQuick3DViewport"));
    auto* scene = view->property("scene").value<ModelScene*>();
    QVERIFY(scene);
    QTRY_COMPARE_WITH_TIMEOUT(scene->parts().size(), 2, 10000);
    m_services->panels.clearTray->clearEverything();
    QCOMPARE(boards->openCount(), 0);
    m_peer->setHandler({});
    delegate.applicationWillTerminate();
}

// A typed request for a 3-D model is sent with a real photo of its subject.
void TestComposition::aModelQuestionCarriesItsReferencePhoto()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    serveEncyclopedia(*m_web);
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QLatin1String("/v1/talk"))
            return std::nullopt;
        return talkReply(QStringLiteral("Building it.\n"));
    });
    m_peer->clearRequests();
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    delegate.assistant().askTyped(QStringLiteral("make me a 3D model of a steam engine"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).isEmpty(), 30000);
    const QString prompt =
        m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).first().json().value("turn").toObject().value("text").toString();
    QVERIFY2(prompt.contains(QStringLiteral("The picture shows a real reference photo of steam engine")),
             qPrintable(prompt.left(600)));
    m_peer->setHandler({});
    delegate.applicationWillTerminate();
}

void TestComposition::aSketchProgramRunsInItsSandbox()
{
    QMutex lock;
    QList<SketchEvent> events;
    std::unique_ptr<SketchRuntime> runtime = m_composition->services().sketches.makeRuntime([&](const SketchEvent& event) {
        QMutexLocker locker(&lock);
        events.append(event);
    });
    runtime->feed(QStringLiteral("const top = box({size: [2, 0.1, 1]})\nlabel(top, 'desk')\nwhile (true) {}\n"));
    std::atomic<bool> finished{false};
    runtime->finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 20000);
    QMutexLocker locker(&lock);
    QCOMPARE(events.size(), 3);
    QVERIFY(events[0].as<SketchEvent::Part>());
    QCOMPARE(events[1], (SketchEvent{SketchEvent::Label{1, QStringLiteral("desk")}}));
    QCOMPARE(events[2], (SketchEvent{SketchEvent::Warning{QStringLiteral("Skipped a sketch statement: Error: Interrupted")}}));
}

// A reply with a sketch block builds the sketch in its own panel while the
// held speech goes on; the next question's prompt carries the program.
void TestComposition::aSketchReplyBuildsInItsPanel()
{
    using State = AssistantController::State;
    talkRepliesWith("event: delta\ndata: {\"text\":\"[SKETCH: desk | Desk]\\nconst top = "
                    "box({size: [2, 0.1, 1]})\\nlabel(top, 'desk')\\nspin(true)\\n\"}\n\n"
                    "event: delta\ndata: {\"text\":\"[/SKETCH]\\nHere is a desk.\"}\n\n"
                    "event: done\ndata: {}\n\n");
    auto* stage = dynamic_cast<SketchStage*>(m_services->sketches.manager);
    QVERIFY(stage);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    AssistantController& assistant = delegate.assistant();
    assistant.askTyped(QStringLiteral("draw me a desk"));
    QTRY_VERIFY_WITH_TIMEOUT(stage->staged(QStringLiteral("desk")), 30000);
    StagedSketch* sketch = stage->staged(QStringLiteral("desk"));
    auto* runtime = dynamic_cast<SandboxedSketchRuntime*>(sketch->runtime());
    QVERIFY(runtime);
    QTRY_VERIFY_WITH_TIMEOUT(runtime->runnerProcessId() != 0, 20000);
    QFile status(QStringLiteral("/proc/%1/status").arg(runtime->runnerProcessId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromLatin1(status.readAll()).contains(QRegularExpression(QStringLiteral("Seccomp:\\s+2"))));
    QTRY_VERIFY_WITH_TIMEOUT(!sketch->isBuilding(), 30000);
    QCOMPARE(sketch->partCount(), 1);
    // The held speech is spoken once the first part is built, not dropped.
    QTRY_COMPARE_WITH_TIMEOUT(assistant.state(), State::of(State::Kind::answer, QStringLiteral("Here is a desk.")), 30000);
    auto* window = qobject_cast<QQuickWindow*>(stage->panel(QStringLiteral("desk")));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 10000);
    QVERIFY(!itemsNamed(window->contentItem(), QStringLiteral("sketchView")).isEmpty());
    QVERIFY(dynamic_cast<ScreenClearTray*>(m_services->panels.clearTray)->services().sketchesOpen());

    m_peer->clearRequests();
    assistant.askTyped(QStringLiteral("make it taller"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).isEmpty(), 30000);
    const QString prompt =
        m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).first().json().value("turn").toObject().value("text").toString();
    QVERIFY2(prompt.contains(QStringLiteral("3D sketches on screen")), qPrintable(prompt.left(600)));
    QVERIFY(prompt.contains(QStringLiteral("desk (Desk):\nconst top = box(")));
    QTRY_VERIFY_WITH_TIMEOUT(assistant.state().kind == State::Kind::answer, 30000);
    // Clear takes the sketch down with everything else.
    m_services->panels.clearTray->clearEverything();
    QCOMPARE(stage->openCount(), 0);
    m_peer->setHandler([](const test::AccountPeer::Request&) { return std::optional<test::AccountPeer::Reply>(); });
    delegate.applicationWillTerminate();
}

// A reply with a guide line and a step line makes a guide; the island shows
// its card, and its stop button ends it.
void TestComposition::aGuideShowsOnTheIslandUntilStopped()
{
    using State = AssistantController::State;
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    const TalkScript script(*m_peer, {QStringLiteral("[GUIDE: Save the report | 3]\n[KEYS: ctrl+s] Press Ctrl+S to save it.\n")});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    AssistantController& assistant = delegate.assistant();
    GuideControl& guides = m_services->actions.guideLines->control();
    assistant.askTyped(QStringLiteral("how do I save the report?"));
    QTRY_VERIFY_WITH_TIMEOUT(guides.guide() && guides.guide()->current, 30000);
    QCOMPARE(guides.guide()->task, QStringLiteral("Save the report"));
    QVERIFY(FlowBarController::current());
    QTRY_COMPARE_WITH_TIMEOUT(FlowBarController::current()->state().assistant.kind, State::Kind::walkthrough, 10000);
    const GuideCard card = *FlowBarController::current()->state().assistant.card;
    QCOMPARE(card.text, QStringLiteral("Press Ctrl+S to save it."));
    QCOMPARE(card.keys, (QStringList{"Ctrl", "S"}));
    QCOMPARE(card.total, 3);
    // The card's stop button.
    assistant.stopGuide();
    QVERIFY(!guides.guide());
    QTRY_VERIFY_WITH_TIMEOUT(FlowBarController::current()->state().assistant.kind != State::Kind::walkthrough, 10000);
    delegate.applicationWillTerminate();
}

// A guide of two steps, taken with the island's Next; the AI's next reply
// keeps it as a lesson in lessons.json, and a later reply replays it.
void TestComposition::aGuideIsKeptAsALessonAndReplayed()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    const TalkScript script(*m_peer, {QStringLiteral("[GUIDE: Save the report | 2]\n[KEYS: ctrl+s] Save it.\n"
                                                     "[WAIT] Wait for it to save.\n"),
                                      QStringLiteral("[LESSON: Report saving]\nKept it.\n"),
                                      QStringLiteral("[REPLAY: report saving]\n")});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    AssistantController& assistant = delegate.assistant();
    GuideControl& guides = m_services->actions.guideLines->control();
    const auto currentText = [&guides] {
        return guides.guide() && guides.guide()->current ? guides.guide()->current->text : QString();
    };
    assistant.askTyped(QStringLiteral("walk me through saving the report"));
    QTRY_COMPARE_WITH_TIMEOUT(currentText(), QStringLiteral("Save it."), 30000);
    assistant.sendGuideEvent(AssistantController::GuideEvent::continued);
    QTRY_COMPARE_WITH_TIMEOUT(currentText(), QStringLiteral("Wait for it to save."), 30000);
    assistant.sendGuideEvent(AssistantController::GuideEvent::continued);

    // The progress prompt goes to the AI, whose reply names the lesson.
    const auto saved = [this]() -> std::optional<QList<Lesson>> {
        return LessonCoding::decode(m_data->readFile(QStringLiteral("lessons.json")));
    };
    QTRY_VERIFY_WITH_TIMEOUT(saved() && !saved()->isEmpty(), 30000);
    const Lesson lesson = saved()->first();
    QCOMPARE(lesson.name, QStringLiteral("Report saving"));
    QCOMPARE(lesson.steps.size(), 2);
    QCOMPARE(lesson.steps[0].keys, QStringLiteral("ctrl+s"));
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QVERIFY(asked.size() >= 2);
    QVERIFY(asked.last().json().value("turn").toObject().value("text").toString().contains(
        QStringLiteral("Live guide in progress for ")));

    assistant.askTyped(QStringLiteral("replay the report saving lesson"));
    QTRY_VERIFY_WITH_TIMEOUT(guides.guide() && guides.guide()->lesson, 30000);
    QCOMPARE(guides.guide()->lesson->name, QStringLiteral("Report saving"));
    QTRY_COMPARE_WITH_TIMEOUT(currentText(), QStringLiteral("Save it."), 30000);
    assistant.stopGuide();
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

void TestComposition::aJobRunsEndToEnd()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    auto* home = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    QVERIFY(jobs && home);
    QVERIFY(jobs->agentFound());
    HomeView view(*home, std::nullopt);

    const auto job = jobs->startJob(QStringLiteral("Kettle prices"), QStringLiteral("find kettle prices"),
                                    std::nullopt, std::nullopt);
    QVERIFY(job);
    // Running: its row on the home panel, its checklist from the events.
    QTRY_COMPARE_WITH_TIMEOUT(jobs->job(job->id)->steps.size(), 2, 20000);
    QVERIFY(jobs->isRunning(job->id));
    const QVariantList working = view.working();
    QCOMPARE(working.size(), 1);
    QCOMPARE(working.first().toMap().value("title").toString(), QStringLiteral("Kettle prices"));
    QCOMPARE(working.first().toMap().value("count").toString(), QStringLiteral("1 of 2"));

    QFile(m_agentFolder + QStringLiteral("/release")).open(QIODevice::WriteOnly);
    // The run's end (its outputs listed), not only the turn's.
    QTRY_VERIFY_WITH_TIMEOUT(jobs->job(job->id)->finished && !jobs->isRunning(job->id), 20000);
    const Job done = *jobs->job(job->id);
    QCOMPARE(done.status, Job::Status::done);
    QCOMPARE(done.outputs, QStringList{QStringLiteral("prices.txt")});
    QCOMPARE(done.threadID, QStringLiteral("th-1"));
    QCOMPARE(done.checklistProgress(), std::make_pair(2, 2));
    // The finished notice, and the job among the earlier ones at home.
    const JobNotice& notice = m_composition->jobCards().notice();
    QTRY_VERIFY(notice.isUp());
    QCOMPARE(notice.title(), QStringLiteral("Kettle prices"));
    QVERIFY(view.working().isEmpty());
    QTRY_VERIFY(!view.earlier().isEmpty());
    QCOMPARE(view.earlier().first().toMap().value("text").toString(), QStringLiteral("Kettle prices"));
    delegate.applicationWillTerminate();
}

// A release folder of 0.1.0 in the temporary HOME, and 0.2.0 packed, signed
// and served by the account peer with its feed.
TestComposition::PublishedRelease TestComposition::publishRelease(test::ReleaseFixture& releases)
{
    static int made = 0;
    ++made;
    PublishedRelease published;
    published.feed = QStringLiteral("/feed-%1.xml").arg(made);
    published.archive = QStringLiteral("/vimsel-%1.tar.xz").arg(made);
    published.root = releases.path(QStringLiteral("home/Vimsel"));
    published.ran = releases.path(QStringLiteral("ran.txt"));
    test::ReleaseFixture::makeTree(published.root, QStringLiteral("0.1.0"), QStringLiteral("1"), published.ran);
    const QString archive = releases.path(QStringLiteral("work/vimsel.tar.xz"));
    const QString tree = releases.path(QStringLiteral("new"));
    test::ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), published.ran);
    if (!releases.pack(tree, archive))
        return published;
    const QString key = releases.makeKey(QStringLiteral("release"));
    const QByteArray signature = releases.sign(archive, QStringLiteral("release"),
                                               QStringLiteral("vimsel 0.2.0 2 amd64-debian12"));
    m_peer->on("GET", published.feed,
               test::AccountPeer::Reply::raw(
                   200, test::ReleaseFixture::feed(QStringLiteral("0.2.0"), QStringLiteral("2"),
                                                   m_peer->baseUrl() + published.archive, QFileInfo(archive).size(),
                                                   signature),
                   "application/rss+xml"));
    m_peer->on("GET", published.archive,
               test::AccountPeer::Reply::raw(200, test::ReleaseFixture::readAll(archive), "application/x-xz"));
    published.key = signature.isEmpty() ? QString() : key;
    return published;
}

// The application composed anew as the program of that folder at `version`.
void TestComposition::composeRelease(const PublishedRelease& published, const QString& version, const QString& build)
{
    UpdateBundle bundle;
    bundle.version = version;
    bundle.build = build;
    bundle.feed = QUrl(m_peer->baseUrl() + published.feed);
    bundle.publicKey = published.key;
    bundle.executable = published.root + QStringLiteral("/bin/vimsel");
    m_services.reset();
    m_composition.reset();
    ShellComposition::Options options = m_options;
    options.updates = bundle;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
}

namespace {

bool menuHas(const QList<MenuRow>& rows, const QString& title)
{
    for (const MenuRow& row : rows) {
        if (row.title == title)
            return true;
    }
    return false;
}

} // namespace

// A source build has no updater: nothing checks and the menu offers nothing.
void TestComposition::aBuildWithoutAFeedOffersNoUpdates()
{
    const AppServices& s = *m_services;
    QVERIFY(dynamic_cast<AppUpdaterService*>(s.updates.updater));
    QVERIFY(dynamic_cast<WhatsNew*>(s.updates.whatsNew));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    QVERIFY(!s.updates.updater->started());
    QCOMPARE(s.updates.updater->statusLine(), QStringLiteral("Not checked yet"));
    const QList<MenuRow> rows = StatusMenuModel::build(delegate.menuInputs());
    QVERIFY(!menuHas(rows, QStringLiteral("Check for updates\u2026")));
    delegate.applicationWillTerminate();
}

// A release folder of a build with a feed and a key: the menu's "Check for
// updates…" asks the feed and the update window shows the newer release.
void TestComposition::aReleaseFolderFindsTheNewerRelease()
{
    VIMSEL_REQUIRE_RELEASE_TOOLS();
    test::ReleaseFixture releases;
    test::ScopedEnv home("HOME", releases.path(QStringLiteral("home")).toUtf8());
    const PublishedRelease published = publishRelease(releases);
    QVERIFY(!published.key.isEmpty());
    composeRelease(published, QStringLiteral("0.1.0"), QStringLiteral("1"));
    auto* updater = dynamic_cast<AppUpdaterService*>(m_services->updates.updater);
    QVERIFY(updater && updater->engine());
    const QString root = published.root;

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    QVERIFY(updater->started());
    QTRY_VERIFY(updater->canCheck());
    QVERIFY(menuHas(StatusMenuModel::build(delegate.menuInputs()), QStringLiteral("Check for updates\u2026")));
    delegate.menuActions().checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(updater->status(), UpdateStatus::found(QStringLiteral("0.2.0")), 15000);
    QCOMPARE(updater->statusLine(), QStringLiteral("Vimsel 0.2.0 is ready to install."));
    UpdateWindowController& window = updater->driver()->window();
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.model().title(), QStringLiteral("Vimsel 0.2.0 is ready."));
    QCOMPARE(window.model().notesSections().size(), 1);
    // Nothing was downloaded or changed before the user chose.
    QCOMPARE(m_peer->requestsTo("GET", published.archive).size(), 0);
    QCOMPARE(ReleaseFolder::readTree(root)->version, QStringLiteral("0.1.0"));
    window.model().act(QStringLiteral("remind"));
    QVERIFY(!window.isVisible());
    QCOMPARE(updater->status(), UpdateStatus::idle());
    delegate.applicationWillTerminate();
}

// The whole update as the user sees it: "Install and relaunch" downloads
// the signed archive, swaps the release folder and starts the new program,
// which takes over once this one has ended; the new version's first launch
// shows its what's-new card.
void TestComposition::aReleaseFolderUpdatesItselfAndTheNewVersionSaysWhatChanged()
{
    VIMSEL_REQUIRE_RELEASE_TOOLS();
    test::ReleaseFixture releases;
    test::ScopedEnv home("HOME", releases.path(QStringLiteral("home")).toUtf8());
    const PublishedRelease published = publishRelease(releases);
    QVERIFY(!published.key.isEmpty());
    const QString root = published.root;
    const QString ran = published.ran;
    // The running version was seen before: this is an update, not a first start.
    Settings seen = Store::shared().settings();
    seen.lastSeenVersion = QStringLiteral("0.1.0");
    Store::shared().setSettings(seen);

    composeRelease(published, QStringLiteral("0.1.0"), QStringLiteral("1"));
    auto* updater = dynamic_cast<AppUpdaterService*>(m_services->updates.updater);
    QVERIFY(updater && updater->engine());
    {
        AppDelegate delegate(m_composition->services());
        m_composition->attach(delegate);
        delegate.applicationDidFinishLaunching();
        QTRY_VERIFY(updater->canCheck());
        delegate.menuActions().checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(updater->status(), UpdateStatus::found(QStringLiteral("0.2.0")), 15000);
        UpdateWindowController& window = updater->driver()->window();
        QVERIFY(window.isVisible());
        window.model().act(QStringLiteral("install"));
        // The new program starts, told which one to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ran), 30000);
        QCOMPARE(test::ReleaseFixture::readAll(ran).trimmed(),
                 QStringLiteral("0.2.0 --after-update=%1").arg(QCoreApplication::applicationPid()).toUtf8());
        QCOMPARE(ReleaseFolder::readTree(root)->version, QStringLiteral("0.2.0"));
        QCOMPARE(m_peer->requestsTo("GET", published.archive).size(), 1);
        delegate.applicationWillTerminate();
    }
    // Only the new tree and the old one it replaced lie beside each other.
    const QStringList beside = QDir(releases.path(QStringLiteral("home"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(beside.size() <= 2, qPrintable(beside.join(u' ')));

    // The relaunched program: version 0.2.0 of the same folder.
    composeRelease(published, QStringLiteral("0.2.0"), QStringLiteral("2"));
    auto* card = dynamic_cast<WhatsNew*>(m_services->updates.whatsNew);
    QVERIFY(card);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    // 3 s after launch: "Updated", as 0.2.0 has no list of new things.
    QTRY_VERIFY_WITH_TIMEOUT(card->isShown(), 10000);
    QCOMPARE(card->kind(), QStringLiteral("Updated"));
    QCOMPARE(card->title(), QStringLiteral("You're on Vimsel 0.2.0."));
    QCOMPARE(Store::shared().settings().lastSeenVersion, QStringLiteral("0.2.0"));
    // The old tree left by the swap is removed by the new program.
    QTRY_COMPARE(QDir(releases.path(QStringLiteral("home"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Vimsel")});
    delegate.applicationWillTerminate();
}

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
