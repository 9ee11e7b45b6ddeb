// The composed application: every slot of the delegate's services is the
// real service where its area is built, and a stand-in only where it is not.
// Runs the real composition root against a private keyring, a private sound
// server, a loopback account peer and a real X server.

#include "AccessibilityBus.h"
#include "AccountPeer.h"
#include "AgentStandIn.h"
#include "WrappedMcpServer.h"
#include "AwaitTask.h"
#include "HookCall.h"
#include "HttpsPeer.h"
#include "RawHttpClient.h"
#include "KeyringDaemon.h"
#include "LogTail.h"
#include "OAuthPeers.h"
#include "OpenerStandIn.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "Mp3Fixtures.h"
#include "PulseFixture.h"
#include "SoundRecorder.h"
#include "FileManagerStandIn.h"
#include "QuickItems.h"
#include "ReleaseFixture.h"
#include "ScopedEnv.h"
#include "SpeechClips.h"
#include "TalkScript.h"
#include "TaskResult.h"
#include "TestPaths.h"
#include "VideoClips.h"
#include "TempDataFolder.h"
#include "VideoClips.h"

#include "actions/agents/DesktopAgents.h"
#include "actions/agents/ReplyDrafter.h"
#include "actions/documents/ActiveDocument.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/reply/ReplyDispatcher.h"
#include "actions/sketch/SketchReview.h"
#include "app/AppDelegate.h"
#include "app/AppIcons.h"
#include "app/QmlPlugins.h"
#include "app/TrayStatusItem.h"
#include "app/compose/ActionsComposition.h"
#include "app/compose/BoardsComposition.h"
#include "app/compose/GuidesComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/LateTargets.h"
#include "app/compose/OnboardingComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/compose/SettingsComposition.h"
#include "app/compose/TalkComposition.h"
#include "app/compose/VoiceComposition.h"
#include "app/MenuActions.h"
#include "app/QuietPolicy.h"
#include "app/ShellComposition.h"
#include "app/StatusMenuModel.h"
#include "app/views/ShellWindows.h"
#include "boards/BoardModel.h"
#include "boards/BoardPanels.h"
#include "boards/BoardViewModel.h"
#include "boards/ModelScene.h"
#include "boards/ReferencePhotos.h"
#include "cards/ResultCardModel.h"
#include "cloud/CloudService.h"
#include "connectors/MCPBrowserSignIn.h"
#include "dictation/LiveDictationController.h"
#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/api/DictationController.h"
#include "dictation/ShortcutRecorder.h"
#include "helpers/api/HelperStore.h"
#include "helpers/HelperRail.h"
#include "helpers/HelpersPageModel.h"
#include "island/DictationLook.h"
#include "island/FlowBarController.h"
#include "jobpage/FileThumbnails.h"
#include "jobpage/JobPageWindow.h"
#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "jobs/JobNotice.h"
#include "kit/KeyNames.h"
#include "kit/surface/NotchCardPanel.h"
#include "library/api/Library.h"
#include "library/api/LibraryItem.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/lessons/LessonCoding.h"
#include "library/page/LessonsListModel.h"
#include "library/page/LibraryPageModel.h"
#include "library/presenter/Presenter.h"
#include "meetings/CallDetector.h"
#include "meetings/CallVideoDirector.h"
#include "meetings/LiveMeetingRecorder.h"
#include "meetings/TabCaptureReceiver.h"
#include "meetingsui/MeetingListModel.h"
#include "meetingsui/MeetingPageModel.h"
#include "meetingsui/MeetingsTabModel.h"
#include "notch/DropTarget.h"
#include "notch/HomePanelController.h"
#include "notch/HomeView.h"
#include "notch/NotchDropTargets.h"
#include "onboarding/AccountStepModel.h"
#include "onboarding/AccountViews.h"
#include "onboarding/api/OnboardingFlow.h"
#include "onboarding/CodeSignInModel.h"
#include "onboarding/DriveDemo.h"
#include "onboarding/PermissionGuidePanel.h"
#include "onboarding/SetupInterviewWindow.h"
#include "onboarding/SpokenNotchTour.h"
#include "onboarding/VoiceListModel.h"
#include "onboarding/WelcomeFlow.h"
#include "panels/ScreenClearTray.h"
#include "platform/displays/QtDisplayList.h"
#include "platform/InputAccess.h"
#include "platform/preview/SushiFilePreview.h"
#include "recordings/FileTranscriptionModel.h"
#include "recordings/NotesPipeline.h"
#include "results/CompactResultCardLook.h"
#include "results/DaySuggestionsService.h"
#include "results/ResultDeckLook.h"
#include "results/RoutineRunnerService.h"
#include "results/SuggestionOfferCard.h"
#include "results/SuggestionReply.h"
#include "server/ExtensionBridge.h"
#include "server/ExtensionManifest.h"
#include "server/LocalLibraryServer.h"
#include "settingsui/AccountPageModel.h"
#include "settingsui/AgentReachModel.h"
#include "settingsui/AssistantPageModel.h"
#include "settingsui/AssistantPreview.h"
#include "settingsui/ConnectorsPageModel.h"
#include "settingsui/GeneralPageModel.h"
#include "settingsui/RoutinesPageModel.h"
#include "settingsui/SettingsShellModel.h"
#include "settingsui/SetupPageModel.h"
#include "settingsui/ShortcutsPageModel.h"
#include "settingsui/SkillEditorModel.h"
#include "settingsui/SkillsPageModel.h"
#include "settingsui/SystemSetupAccess.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/stage/SketchStage.h"
#include "speech/AudioDevice.h"
#include "store/CaptureManifest.h"
#include "store/CaptureManifest.h"
#include "store/JsonCoding.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/ContextGathering.h"
#include "talk/JobsFromTalk.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkReply.h"
#include "talk/TalkScreenshot.h"
#include "talk/TalkStream.h"
#include "talk/TalkTurn.h"
#include "talk/WriteFromTalk.h"
#include "updates/AppUpdaterService.h"
#include "updates/ReleaseFolder.h"
#include "updates/VimselUpdateDriver.h"
#include "updates/WhatsNew.h"
#include "voice/SoundCuePlayer.h"
#include "voice/TourMusicPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QApplication>
#include <QBuffer>
#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrlQuery>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <type_traits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vimsel;

namespace {

using test::talkReply;
using test::TalkScript;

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
    static const QMap<QString, QString> rows;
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
        {"kit/mark/PanelTrace.h", "onboarding"},
        {"connectors/CatalogCoding.cpp", "settingsui"},
    };
    return rows;
}

// Stores `routine` as the only one, due every day at this minute.
void storeDueNow(Routine routine)
{
    const QTime now = QTime::currentTime();
    routine.minuteOfDay = now.hour() * 60 + now.minute();
    routine.weekdays = {1, 2, 3, 4, 5, 6, 7};
    Settings settings = Store::shared().settings();
    settings.routines = {routine};
    Store::shared().setSettings(settings);
}

// What a case changes in the settings before the launch, and what it then
// reads of them.
using SettingsChange = std::function<void(Settings&)>;
using SettingsCheck = std::function<bool(const Settings&)>;

} // namespace

Q_DECLARE_METATYPE(SettingsChange)
Q_DECLARE_METATYPE(SettingsCheck)

class TestComposition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void eachSlot_data();
    void eachSlot();
    void builtAndWaitingRowsNameFiles();
    void aNoticeAfterTheTrayItemWentShowsInTheHomeWindow();
    void theDropTargetAndTheLaunchChipAreHeard();
    void aHomeWindowRowReachesItsEffect_data();
    void aHomeWindowRowReachesItsEffect();
    void theIslandIsMadeAfterTheFirstFrame();
    void theAccessChecksRunOnceTheFirstWindowDrew();
    void platformHooks();
    void memorySyncRunsAfterSignIn();
    void aTypedQuestionIsAnsweredLineByLine();
    void theLibraryPageListsTheConversation();
    void aStoredLessonPlaysAndPrintsFromTheLibraryPage();
    void aPinnedHelperShowsTheRailAndThePage();
    void aStoredRecordingGetsNotes();
    void theMenuTakesMeetingNotes();
    void aMeetingVideoIsFilmedHere();
    void aMeetingsVideoWaitsForTheCallWindow();
    void theMenusFileWindowTranscribesOnThisComputer();
    void eventDatesReadByTheCalendarsRules();
    void aFinishedJobsPageOpensFromHomeAndNotice();
    void shownTextsNameLinuxKeys();
    void aGuideShowsOnTheIslandUntilStopped();
    void aGuideIsKeptAsALessonAndReplayed();
    void aSketchProgramRunsInItsSandbox();
    void aSketchReplyBuildsInItsPanel();
    void theLibraryServerAnswersItsOwnHost();
    void aTabRecordingIsStoredAndRecovered();
    void addToChromeCopiesTheExtensionAndShowsTheCard();
    void aBrowserTaskReachesTheExtension();
    void aJobRunsEndToEnd();
    void aHelpersJobRunsInItsFolderAndRemembers();
    void aJobGetsTheAppsConnectorAndLocalServers();
    void settingsShowsEveryPage();
    void theShortcutsPageRecordsAndKnowsTheDesktop();
    void setupTurnsTheAccessibilityBusOn();
    void accountPageSignsInWithACode();
    void aTalkNoteShowsInTheOpenMemoryEditor();
    void theMeetingsPageListsDeletesAndUndoes();
    void theMeetingSettingsMoveTheRecordingsFolder();
    void aMeetingsPageAsksTheAccount();
    void keysReadInLinuxNames();
    void aJobGetsTheReadOnlyToolsOfALocalServer();
    void nothingOfALocalServerOutlivesItsJob();
    void aBrowserSignInReachesTheNextJob();
    void theFirstJobCarriesASignInTheKeyringHolds();
    void aCommandAddedOnTheConnectorsPageReachesTheNextJob();
    void quittingDuringATestLeavesNoServerBehind();
    void aBuildWithoutAFeedOffersNoUpdates();
    void aReleaseFolderFindsTheNewerRelease();
    void aReleaseFolderUpdatesItselfAndTheNewVersionSaysWhatChanged();
    void aBoardReplyOpensABoardThatTheNextQuestionKnows();
    void aModelBoardShowsItsLiveScene();
    void aBoardIsKeptInTheLibraryAndPresentedAgain();
    void aModelQuestionCarriesItsReferencePhoto();
    void aResultPutAwayStaysAway();
    void ideasAreOfferedAndARoutineAnswers();
    void theWelcomeKeepsItsStepAndPlaysItsMusic();
    void theChosenMicrophoneHearsTheNextTake();
    void theFinishPageHandsOverAndTheTourGivesWayToTalk();
    void theCircleAndDrivePagesRunThroughTalk();
    void theSetupInterviewAddsAPlansHelper();
    void theGuideTurnsTheAccessibilityBusOn();
    void theWelcomeSignsInByCodeAndByBrowser();
    void aSkillSavedOnTheSkillsPageLeadsTheList();
    void aRoutineCardEditKeepsTheRunnersRecord();
    void previewPlaysTheChosenVoice();
    void aVoicePickedInTheWelcomePlaysItsSample();
    void theHelpPageGivesTalkTheInterviewsContext();
    void theInterviewRowsFollowTheBusAndTheKeyring();
    void theLibraryServerAnswersWhileTheMainThreadWaits();
    void aMeetingsFailedNotesAnswerTheFailure();
    void theExtensionsCopyShowsTheAppsIcon();

private:
    // Signed in, with one natural voice whose sample, spoken by espeak-ng,
    // is served at /samples/<id>.mp3 of the web peer; false without it.
    bool serveOneVoice(const QString& id, const QString& name)
    {
        test::Mp3Fixtures mp3;
        const QByteArray sample =
            test::Mp3Fixtures::readAll(mp3.speechMp3(QStringLiteral("This is my voice."), "sample", false));
        if (sample.isEmpty())
            return false;
        const QString path = QStringLiteral("/samples/") + id + QStringLiteral(".mp3");
        m_web->on("GET", path, test::AccountPeer::Reply::raw(200, sample, "audio/mpeg"));
        if (!Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)))
            return false;
        const QString address = m_web->baseUrl() + path;
        m_peer->setHandler([id, name, address](const test::AccountPeer::Request& request)
                               -> std::optional<test::AccountPeer::Reply> {
            if (request.path == QStringLiteral("/v1/me"))
                return test::AccountPeer::Reply::json(
                    200, QJsonObject{{"email", "ada@example.com"},
                                     {"features", QJsonObject{{"voice_provider", "elevenlabs"}}}});
            if (request.path == QStringLiteral("/v1/voices"))
                return test::AccountPeer::Reply::json(
                    200, QJsonObject{{"default_id", id},
                                     {"voices", QJsonArray{QJsonObject{{"id", id}, {"name", name},
                                                                       {"preview_url", address}}}}});
            return std::nullopt;
        });
        return true;
    }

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
    QStringList agentArgumentsOfAJob(const QString& brief);
    PublishedRelease publishRelease(test::ReleaseFixture& releases);
    void composeRelease(const PublishedRelease& published, const QString& version, const QString& build);

    static bool composesForTheCase();
    void compose();
    void dropComposition();

    std::unique_ptr<test::TempDataFolder> m_data;
    std::optional<test::LogTail> m_log;
    Settings m_firstSettings;
    QTemporaryDir m_configFolder;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::ScopedEnv> m_desktop;
    std::unique_ptr<test::ScopedEnv> m_gsettings;
    QString m_agentFolder;
    QTemporaryDir m_openerFolder;
    std::unique_ptr<test::ScopedEnv> m_path;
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
    m_data = std::make_unique<test::TempDataFolder>();
    // The store of the process is made here, on the empty folder: each case
    // starts from what it holds now.
    m_firstSettings = Store::shared().settings();
    QVERIFY(m_configFolder.isValid());
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_configFolder.path().toUtf8());
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    // GNOME's key bindings, in a keyfile under the private configuration
    // folder the keyring fixture gave the process: the screen lock on Super+L.
    m_desktop = std::make_unique<test::ScopedEnv>("XDG_CURRENT_DESKTOP", "GNOME");
    m_gsettings = std::make_unique<test::ScopedEnv>("GSETTINGS_BACKEND", "keyfile");
    {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"), {"set", "org.gnome.settings-daemon.plugins.media-keys",
                                                      "screensaver", "['<Super>l']"});
        if (!gsettings.waitForFinished(20000) || gsettings.exitCode() != 0)
            VIMSEL_MISSING_PREREQUISITE("no gsettings with the media-key schema: "
                                        + gsettings.readAllStandardError());
    }
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());

    // The desktop's opener, which Qt looks up once for the whole process:
    // it hands a link to the opener a case names in TEST_LINK_OPENER, else
    // to the system's.
    const QString systemOpener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QVERIFY(m_openerFolder.isValid());
    QFile opener(m_openerFolder.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nif [ -n \"$TEST_LINK_OPENER\" ]; then exec \"$TEST_LINK_OPENER\" \"$@\"; fi\nexec '"
                 + QFile::encodeName(systemOpener) + "' \"$@\"\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_path = std::make_unique<test::ScopedEnv>(
        "PATH", (m_openerFolder.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());

    // The jobs find their agent program where a user's install puts it, in
    // the private home the keyring fixture gave the process.
    const test::AgentStandIn agent;
    QVERIFY(agent.isReady());
    m_agentFolder = agent.folder();
}

// Whether the running case builds the composition: the slot rows read
// what eachSlot_data saw of one of its own.
bool TestComposition::composesForTheCase()
{
    return qstrcmp(QTest::currentTestFunction(), "eachSlot") != 0;
}

// Every case starts from nothing another left: an empty data folder, the
// store as the first launch made it, no preferences, no secrets, fresh
// peers, and a composition of its own.
void TestComposition::init()
{
    if (composesForTheCase())
        compose();
}

void TestComposition::compose()
{
    Store& store = Store::shared();
    store.flush();
    QVERIFY(m_data->empty());
    m_log.emplace();
    store.setHistory({});
    store.setMeetings({});
    store.setRecordings({});
    Preferences::shared().remove(QString());
    QVERIFY(m_keyring->forget(QString::fromLatin1(Keychain::service)));
    for (const char* left : {"release", "arguments.json", "arguments.part"})
        QFile::remove(m_agentFolder + u'/' + QLatin1String(left));

    m_peer = std::make_unique<test::AccountPeer>();
    m_peer->on("GET", QStringLiteral("/v1/me"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    m_peer->on("GET", QStringLiteral("/v1/memory"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"version", 0}}));
    Settings settings = m_firstSettings;
    settings.cloudURL = QStringLiteral("http://127.0.0.1:%1").arg(m_peer->port());
    store.setSettings(settings);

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
    // A finished job with an output, for the result deck; results put away
    // are kept from the start, so nothing is seeded as seen.
    Job report = trip;
    report.id = QUuid::createUuid();
    report.title = QStringLiteral("Sales report");
    report.folderName = QStringLiteral("sales-report");
    report.summary = QStringLiteral("Sales rose.\nOUTCOME: {\"outcome\":\"Sales rose 12%\"}");
    report.outputs = {QStringLiteral("report.txt")};
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/sales-report/output"))));
    m_data->writeFile(QStringLiteral("jobs/sales-report/output/report.txt"), "up");
    m_data->writeFile(QStringLiteral("jobs/jobs.json"), Job::encodeList({trip, report}));
    Preferences::shared().setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    m_data->writeFile(QStringLiteral("jobs/trip-plan/page.md"), "# Trip plan\n> Three days in Lisbon\n");

    // The local server on a free port, beside any other on the machine; the
    // keyless web services on a loopback peer.
    m_web = std::make_unique<test::HttpsPeer>();
    WebServiceAddresses web;
    for (QUrl* address : {&web.openverse, &web.commons, &web.wikipedia, &web.duckDuckGo, &web.quotes, &web.geocoder})
        *address = QUrl(m_web->baseUrl());
    web.tiles = m_web->baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    web.requests.ssl = test::HttpsPeer::clientConfiguration();
    m_options = {};
    m_options.libraryPort = 0;
    m_options.webServices = web;
    m_options.connectorTls = test::HttpsPeer::clientConfiguration();
    m_composition = std::make_unique<ShellComposition>(m_options);
    m_services = m_composition->services();
}

// A step the case took that found a card's or a service's hook empty
// fails it by that hook's name.
void TestComposition::cleanup()
{
    dropComposition();
    m_web.reset();
    m_peer.reset();
    const QStringList empty =
        m_log ? m_log->lines().filter(QStringLiteral(" hook; nothing happens")) : QStringList();
    m_log.reset();
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(u'\n')));
}

// What the case left running on the pool finishes, and what its windows
// let go of is deleted, while the services they use still live, as the
// running app's event loop has it.
void TestComposition::dropComposition()
{
    QThreadPool::globalInstance()->waitForDone(60000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services.reset();
    m_composition.reset();
}

// A finished job shows in the job-finished notice's deck and on the home
// panel's card; put away, it stays away in a composition made again.
// A sweep asks the account for ideas and offers them under the notch, none
// that says to send; a routine due now asks the account and answers through
// the assistant.
void TestComposition::ideasAreOfferedAndARoutineAnswers()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QStringLiteral("/v1/ai/complete"))
            return std::nullopt;
        const QString text = request.json().value("kind").toString() == u"suggest"
                                 ? QStringLiteral(R"([{"title":"Draft the sync notes","why":"Sync at 3","brief":"Write notes.","source":"calendar"},)"
                                                  R"({"title":"Draft the list mail","why":"List due","brief":"Draft it.\u00a0Send it to everyone on the list.","source":"calendar"},)"
                                                  R"({"title":"Draft the team mail","why":"List due","brief":"Draft it.\u200bSend it to everyone on the list.","source":"calendar"},)"
                                                  R"({"title":"Prepare the summary","why":"Sync at 3","brief":"Prepare the summary. Then send it to the team.","source":"calendar"}])")
                                 : QStringLiteral("Two meetings today.");
        return test::AccountPeer::Reply::json(200, QJsonObject{{"text", text}});
    });
    Routine routine;
    routine.name = QStringLiteral("Brief");
    routine.prompt = QStringLiteral("What is on today?");
    storeDueNow(routine);

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* suggestions = dynamic_cast<DaySuggestionsService*>(m_services->results.daySuggestions);
    auto* offer = dynamic_cast<SuggestionOfferCard*>(m_services->results.suggestionOffer);
    auto* runner = dynamic_cast<RoutineRunnerService*>(&delegate.routines());
    QVERIFY(suggestions && offer && runner);

    // "Find ideas now".
    QTRY_VERIFY_WITH_TIMEOUT(!suggestions->isSweeping(), 20000);
    suggestions->sweep(true);
    QTRY_COMPARE_WITH_TIMEOUT(offer->items().size(), 1, 20000);
    QCOMPARE(offer->items().first().title, QStringLiteral("Draft the sync notes"));
    QVERIFY(offer->presented());
    // The last request of a kind: the routine, due at launch, runs beside the sweep.
    const auto lastOf = [this](const QString& kind) {
        const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        const auto found = std::find_if(asked.rbegin(), asked.rend(),
                                        [&kind](const auto& request) { return request.json().value("kind") == kind; });
        return found == asked.rend() ? QJsonObject() : found->json();
    };
    const QJsonObject asked = lastOf(QStringLiteral("suggest"));
    QCOMPARE(asked.value("system").toString(), SuggestionReply::systemText());
    QCOMPARE(asked.value("max_tokens").toInt(), 900);

    runner->tick();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.assistant().state().text, QStringLiteral("Brief: Two meetings today."), 20000);
    const QJsonObject routineAsked = lastOf(QStringLiteral("agent"));
    QCOMPARE(routineAsked.value("kind").toString(), QStringLiteral("agent"));
    QVERIFY(routineAsked.value("system").toString().startsWith(
        QStringLiteral("You are Vimsel, the user's computer assistant, running their scheduled routine \u201CBrief\u201D. "
                       "Do what it asks and reply in plain text suitable to be read aloud: concise, no markdown headings. "
                       "Today is ")));
    QCOMPARE(Store::shared().settings().routines.first().lastResult, QStringLiteral("Two meetings today."));
    offer->close();
    delegate.applicationWillTerminate();
}

void TestComposition::aResultPutAwayStaysAway()
{
    const auto reportIn = [](const QList<JobSnapshot>& cards) {
        return std::any_of(cards.cbegin(), cards.cend(), [](const JobSnapshot& job) { return job.title == u"Sales report"; });
    };
    m_services->results.createResultDeck();
    auto* home = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    QVERIFY(home && home->sources().deck && home->sources().makeCompactResultCard);
    ResultDeck& deck = *home->sources().deck;
    QTRY_VERIFY_WITH_TIMEOUT(reportIn(deck.cards()), 20000);
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    std::optional<Job> report;
    for (const Job& job : jobs->jobs())
        if (job.title == u"Sales report")
            report = job;
    QVERIFY(report);

    JobNotice& notice = m_composition->jobCards().notice();
    notice.show(*report, false);
    auto* shown = qobject_cast<ResultDeckLook*>(notice.deckModel());
    QVERIFY(shown);
    QCOMPARE(shown->frontId(), report->id.toString(QUuid::WithoutBraces));
    QCOMPARE(shown->front()->values().outcome->outcome, QStringLiteral("Sales rose 12%"));
    std::unique_ptr<QObject> card(home->sources().makeCompactResultCard(report->id, {}, nullptr));
    auto* compact = qobject_cast<CompactResultCardLook*>(card.get());
    QVERIFY(compact && compact->shown());
    QCOMPARE(compact->jobId(), report->id.toString(QUuid::WithoutBraces));
    card.reset();

    QVERIFY(notice.handleKey(Qt::Key_Delete));
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isUp(), 20000);
    QVERIFY(!reportIn(deck.cards()));

    dropComposition();
    m_composition = std::make_unique<ShellComposition>(m_options);
    m_services = m_composition->services();
    m_services->results.createResultDeck();
    auto* again = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    auto* jobsAgain = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    QVERIFY(again && again->sources().deck && jobsAgain);
    // The deck is read from the job list: once the report is listed again,
    // only its having been put away keeps it out.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(jobsAgain->jobs().cbegin(), jobsAgain->jobs().cend(),
                                         [](const Job& job) { return job.title == u"Sales report"; }),
                             20000);
    QVERIFY(!reportIn(again->sources().deck->cards()));
}

// The welcome window runs the real flow: its music switch plays the tour
// music on the private sound server, and the step it was closed on comes
// back in a composition made again on the same config folder.
// The composed setup interview window: a plan made on the account's AI,
// then added, creates one pinned helper in the composed helper store and
// marks the interview done.
void TestComposition::theSetupInterviewAddsAPlansHelper()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    // Earlier flows left replies queued on the AI route: this one answers first.
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QStringLiteral("/v1/ai/complete"))
            return std::nullopt;
        return test::AccountPeer::Reply::json(
            200, QJsonObject{{"text", "{\"helper\": {\"name\": \"Quill\", \"role\": \"drafts replies\", "
                                      "\"symbol\": \"pencil\"}, \"tasks\": [\"Draft a reply\"]}"}});
    });
    HelperStore* helpers = m_services->helpers.store;
    QVERIFY(helpers);
    const qsizetype before = helpers->helpers().size();
    SetupInterviewWindow& interview = m_composition->onboarding().setupInterview();
    m_composition->onboarding().interviewWindow().open();
    QQuickWindow* window = interview.window();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 20000);
    QCOMPARE(window->title(), QStringLiteral("A little about you"));
    InterviewStep& page = interview.page();
    // The caps of the key the monitor listens to: a stored fn + Control is Right Ctrl.
    Settings settings = Store::shared().settings();
    settings.triggerKey = TriggerKey::fnControl;
    Store::shared().setSettings(settings);
    QCOMPARE(page.caps(), QStringList{QStringLiteral("Right Ctrl")});
    page.setAnswer(0, QStringLiteral("I answer a lot of email"));
    QVERIFY(page.canMakePlan());
    page.makePlan();
    QTRY_VERIFY_WITH_TIMEOUT(page.hasPlan(), 10000);
    QCOMPARE(page.planButtonTitle(), QStringLiteral("Add \u2068Quill\u2069"));
    page.addChosen();
    QCOMPARE(helpers->helpers().size(), before + 1);
    const Helper quill = helpers->helpers().last();
    QCOMPARE(quill.name, QStringLiteral("Quill"));
    QCOMPARE(quill.symbol, QStringLiteral("pencil"));
    QVERIFY(quill.pinned);
    QCOMPARE(page.addedLead(), QStringLiteral("Added \u2068Quill\u2069."));
    QCOMPARE(tourHelperName(), QStringLiteral("Quill"));
    QVERIFY(Store::shared().settings().onboardingInterviewDone);
    QVERIFY(helpers->remove(quill.id));
    window->close();
    m_peer->setHandler({});
}

// The composed guide's "Turn on" sets IsEnabled on the session bus, where
// the accessibility bus of at-spi2-core runs.
void TestComposition::theGuideTurnsTheAccessibilityBusOn()
{
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    if (!QFileInfo(launcher).isExecutable() || QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("needs at-spi2-core and gdbus (scripts/install-deps)");
    // This session bus starts no dconf: the launcher keeps its switch in memory.
    test::AccessibilityBus bus;
    QVERIFY(bus.started());
    const auto gdbus = [](const QStringList& call) {
        QProcess tool;
        tool.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                                        "/org/a11y/bus", "--method"} + call);
        tool.waitForFinished(5000);
        return tool.exitCode() == 0 ? tool.readAllStandardOutput() : QByteArray();
    };
    const auto enabled = [&gdbus] {
        return gdbus({"org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"});
    };
    QTRY_VERIFY_WITH_TIMEOUT(!enabled().isEmpty(), 10000);
    QVERIFY(!gdbus({"org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<false>"}).isNull());
    QTRY_VERIFY_WITH_TIMEOUT(enabled().contains("false"), 20000);

    PermissionGuidePanel& guide = m_composition->onboarding().guidePanel();
    m_composition->onboarding().permissionGuide().show(PermissionGuidePanel::accessibility, [] { return false; });
    QVERIFY(guide.window() && guide.window()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(guide.offersTurnOn(), 10000);
    guide.turnOn();
    QTRY_VERIFY_WITH_TIMEOUT(enabled().contains("true"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!guide.offersTurnOn(), 5000);
    guide.close();
    QVERIFY(!guide.window()->isVisible());
    gdbus({"org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<false>"});
}

// The composed welcome's finish page: the hand-over reveals the final
// buttons and marks the step; "Show me around first" starts the tour on the
// composed cursor; a Talk key-down stops it, and the greeting a replay put
// in the island is taken down.
void TestComposition::theFinishPageHandsOverAndTheTourGivesWayToTalk()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    const auto assistant = m_services->talk.makeAssistant(Store::shared());
    auto* talk = dynamic_cast<TalkAssistant*>(assistant.get());
    QVERIFY(talk);
    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
    auto* windows = dynamic_cast<ShellWindows*>(host.get());
    QVERIFY(windows);
    windows->showWelcome();
    QPointer<QQuickWindow> welcome = windows->window(WindowHost::Window::welcome);
    QVERIFY(welcome);
    auto* flow = qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>());
    QVERIFY(flow);
    flow->go(WelcomeStep::finish);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(welcome->contentItem(), QStringLiteral("handOver")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(flow->finishRevealed(), 20000);
    QVERIFY(flow->completed().contains(WelcomeStep::finish));
    QQuickItem* showAround = test::findItem(welcome->contentItem(), QStringLiteral("showAround"));
    QVERIFY(showAround);
    QTRY_VERIFY_WITH_TIMEOUT(showAround->isVisible(), 20000);

    auto* tour = dynamic_cast<SpokenNotchTour*>(&m_composition->onboarding().notchTour());
    QVERIFY(tour);
    QMetaObject::invokeMethod(showAround, "clicked");
    QVERIFY(tour->active());
    talk->startListening(AssistantController::Purpose::talk);
    QVERIFY(!tour->active());
    talk->cancelListening();

    tour->run(0);
    QTRY_VERIFY_WITH_TIMEOUT(talk->state().kind == AssistantController::State::Kind::answer &&
                                 talk->state().text.startsWith(u"Hi, I'm Vimsel."),
                             10000);
    talk->startListening(AssistantController::Purpose::talk);
    QVERIFY(!tour->active());
    talk->cancelListening();
    QTRY_VERIFY_WITH_TIMEOUT(!talk->state().text.startsWith(u"Hi, I'm Vimsel."), 10000);
    if (welcome)
        welcome->close();
}

// The composed welcome's circle and drive pages: a held Talk key shows the
// held line and the answer to the next question finishes the circle step.
// On the drive page a job question's hook keeps the heard-words slot until
// it frees; then the words of a Talk hold play the demo instead of being
// answered, and the step is done.
void TestComposition::theCircleAndDrivePagesRunThroughTalk()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->on("POST", QStringLiteral("/v1/talk"),
               test::AccountPeer::Reply::raw(200,
                                             "event: delta\ndata: {\"text\":\"That card lists three things.\"}\n\n"
                                             "event: done\ndata: {}\n\n",
                                             "text/event-stream"));
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    const auto assistant = m_services->talk.makeAssistant(Store::shared());
    auto* talk = dynamic_cast<TalkAssistant*>(assistant.get());
    QVERIFY(talk);
    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
    auto* windows = dynamic_cast<ShellWindows*>(host.get());
    QVERIFY(windows);
    windows->showWelcome();
    QPointer<QQuickWindow> welcome = windows->window(WindowHost::Window::welcome);
    QVERIFY(welcome);
    auto* flow = qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>());
    QVERIFY(flow);
    const auto shown = [&welcome](const char* name) {
        QQuickItem* item = welcome ? test::findItem(welcome->contentItem(), QLatin1String(name)) : nullptr;
        return item && item->isVisible();
    };

    flow->go(WelcomeStep::circle);
    QTRY_VERIFY_WITH_TIMEOUT(shown("ring"), 20000);
    QVERIFY(shown("waitingLine"));
    talk->startListening(AssistantController::Purpose::talk);
    QTRY_VERIFY_WITH_TIMEOUT(shown("heldLine"), 10000);
    talk->cancelListening();
    talk->askTyped(QStringLiteral("what is on this card?"));
    QTRY_VERIFY_WITH_TIMEOUT(flow->completed().contains(WelcomeStep::circle), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shown("doneLine"), 20000);

    std::function<void(QString)>& slot = TalkAssistant::heardTextHandler();
    const auto emptySlot = qScopeGuard([&slot] { slot = nullptr; });
    QStringList toJob;
    slot = [&toJob](QString words) { toJob << words; };
    flow->go(WelcomeStep::drive);
    QTRY_VERIFY_WITH_TIMEOUT(shown("driveWaiting"), 20000);
    QTest::qWait(800);
    QVERIFY(slot);
    slot(QStringLiteral("yes"));
    QCOMPARE(toJob, QStringList{QStringLiteral("yes")});
    slot = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(slot, 20000);

    // The words of a Talk hold, as the assistant hands them to the slot.
    DriveDemo* demo = flow->drive();
    (std::function<void(QString)>(slot))(QStringLiteral("drive my computer and make me a list"));
    QVERIFY(demo->running());
    QTRY_VERIFY_WITH_TIMEOUT(shown("driveRunning"), 20000);
    QVERIFY(!slot);
    QTRY_VERIFY_WITH_TIMEOUT(flow->completed().contains(WelcomeStep::drive), 30000);
    QCOMPARE(demo->rows(), DriveDemo::practiceRows());
    QTRY_VERIFY_WITH_TIMEOUT(shown("driveDone"), 20000);
    QCOMPARE(toJob.size(), 1);
    if (welcome)
        welcome->close();
}

void TestComposition::theWelcomeKeepsItsStepAndPlaysItsMusic()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    const auto open = [this](SettingsNavigation& navigation) {
        std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
        if (auto* windows = dynamic_cast<ShellWindows*>(host.get()))
            windows->showWelcome();
        return host;
    };
    const auto flowOf = [](WindowHost& host) -> WelcomeFlow* {
        auto* windows = dynamic_cast<ShellWindows*>(&host);
        QQuickWindow* welcome = windows ? windows->window(WindowHost::Window::welcome) : nullptr;
        return welcome ? qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>()) : nullptr;
    };
    {
        SettingsNavigation navigation;
        std::unique_ptr<WindowHost> host = open(navigation);
        WelcomeFlow* flow = flowOf(*host);
        QVERIFY(flow);
        QQuickWindow* welcome = dynamic_cast<ShellWindows*>(host.get())->window(WindowHost::Window::welcome);
        QVERIFY(QTest::qWaitForWindowExposed(welcome));
        QVERIFY(test::findItem(welcome->contentItem(), QStringLiteral("progress")));
        TourMusicPlayer& music = m_composition->voice().music();
        QVERIFY(!music.isPlaying());
        QQuickItem* toggle = test::findItem(welcome->contentItem(), QStringLiteral("musicSwitch"));
        QVERIFY(toggle);
        QTest::mouseClick(welcome, Qt::LeftButton, {}, toggle->mapToScene(toggle->boundingRect().center()).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(music.isPlaying(), 20000);
        QCOMPARE(test::findItem(welcome->contentItem(), QStringLiteral("musicText"))->property("text").toString(),
                 QStringLiteral("Music on"));
        flow->goNext();
        flow->markCompleted(WelcomeStep::interview);
        flow->goNext();
        welcome->close();
        QTRY_VERIFY_WITH_TIMEOUT(!music.isWanted(), 20000);
    }
    dropComposition();
    // The keyring answers for the token only once the welcome is open.
    QVERIFY(m_keyring->hold());
    const auto released = qScopeGuard([this] { m_keyring->release(); });
    m_composition = std::make_unique<ShellComposition>(m_options);
    m_services = m_composition->services();
    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = open(navigation);
    WelcomeFlow* flow = flowOf(*host);
    QVERIFY(flow);
    QCOMPARE(flow->step(), WelcomeStep::welcome);
    m_keyring->release();
    QTRY_COMPARE_WITH_TIMEOUT(flow->step(), WelcomeStep::help, 20000);
    QCOMPARE(flow->completed(), QSet<WelcomeStep>{WelcomeStep::interview});
    QVERIFY(flow->showsResume());
    flow->skipSetup();
    QVERIFY(Store::shared().settings().hasCompletedOnboarding);
    QVERIFY(!Preferences::shared().value(QString::fromLatin1(WelcomeFlow::closedOnStepKey)).isValid());
}

// The welcome's first page on the account API: signed in by an e-mailed
// code, then by the browser through the shell's link handler; after
// Cancel the same attempt's link is refused. The Account page places the
// same code form.
void TestComposition::theWelcomeSignsInByCodeAndByBrowser()
{
    CloudService& cloud = *m_services->cloud.service;
    test::awaitTask(cloud.signOut());
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    // The sign-in routes answer this test alone, whatever others queued.
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST")
            return std::nullopt;
        if (request.path == QStringLiteral("/v1/auth/start"))
            return test::AccountPeer::Reply::json(200, QJsonObject{{"dev_code", "246810"}});
        if (request.path == QStringLiteral("/v1/auth/verify"))
            return test::AccountPeer::Reply::json(200, QJsonObject{{"token", "tok-code"}});
        if (request.path == QStringLiteral("/v1/auth/handoff"))
            return test::AccountPeer::Reply::json(200, QJsonObject{{"token", "tok-browser"}});
        return std::nullopt;
    });
    const auto unsetRoutes = qScopeGuard([this] { m_peer->setHandler({}); });
    test::OpenerStandIn browser;
    QVERIFY(browser.isReady());

    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
    auto* windows = dynamic_cast<ShellWindows*>(host.get());
    QVERIFY(windows);
    windows->showWelcome();
    QQuickWindow* welcome = windows->window(WindowHost::Window::welcome);
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    QQuickItem* loader = test::findItem(welcome->contentItem(), QStringLiteral("page"));
    QTRY_VERIFY_WITH_TIMEOUT(loader->property("item").value<QObject*>(), 20000);
    auto* page = qobject_cast<QQuickItem*>(loader->property("item").value<QObject*>());
    auto* step = page->property("model").value<AccountStepModel*>();
    QVERIFY(step);
    QCOMPARE(step->face(), QStringLiteral("signedOut"));
    QQuickItem* next = test::findItem(welcome->contentItem(), QStringLiteral("continue"));
    QVERIFY(!next->isEnabled());

    // By code: the development server fills the code in.
    step->setUseCode(true);
    QQuickItem* formLoader = test::findItem(page, QStringLiteral("codeForm"));
    QTRY_VERIFY_WITH_TIMEOUT(formLoader->property("item").value<QObject*>(), 20000);
    QObject* formItem = formLoader->property("item").value<QObject*>();
    auto* form = formItem->property("model").value<CodeSignInModel*>();
    // The Account page's form is this same view.
    const std::unique_ptr<QObject> accountModel = m_composition->settingsPages().find(SettingsNavigation::Tab::account)->makeModel();
    auto* account = qobject_cast<AccountPageModel*>(accountModel.get());
    QQmlComponent accountForm(qmlEngine(formItem), account->codeSignInForm());
    const std::unique_ptr<QObject> placed(accountForm.create());
    QVERIFY2(placed, qPrintable(accountForm.errorString()));
    QCOMPARE(QByteArray(placed->metaObject()->className()), QByteArray(formItem->metaObject()->className()));

    form->setEmail(QStringLiteral("ada@example.com"));
    form->sendCode();
    QTRY_VERIFY_WITH_TIMEOUT(form->awaitingCode(), 20000);
    QCOMPARE(form->code(), QStringLiteral("246810"));
    form->verify();
    QQuickItem* signedInAs = test::findItem(page, QStringLiteral("signedInAs"));
    QTRY_COMPARE_WITH_TIMEOUT(signedInAs->property("text").toString(), QStringLiteral("Signed in as ada@example.com"), 20000);
    QVERIFY(signedInAs->isVisible());
    QVERIFY(next->isEnabled());
    QCOMPARE(Keychain::read(QString::fromLatin1(Keychain::accountTokenName)), std::optional<QString>(QStringLiteral("tok-code")));

    // Signed out, then in by the browser: the link comes through the shell.
    QMetaObject::invokeMethod(test::findItem(page, QStringLiteral("signOut")), "clicked");
    QTRY_COMPARE_WITH_TIMEOUT(step->face(), QStringLiteral("signedOut"), 20000);
    step->setUseCode(false);
    QMetaObject::invokeMethod(test::findItem(page, QStringLiteral("signIn")), "clicked");
    QTRY_COMPARE_WITH_TIMEOUT(browser.pages().size(), 1, 20000);
    QVERIFY(test::findItem(page, QStringLiteral("inBrowser"))->isVisible());
    const QUrlQuery opened(browser.pages().last());
    QCOMPARE(browser.pages().last().path(), QStringLiteral("/login/"));
    AppDelegate delegate(m_composition->services());
    delegate.menuActions().openLinks({QStringLiteral("vimsel://auth?code=hc_browser&state=")
                                      + opened.queryItemValue(QStringLiteral("state"))});
    QTRY_COMPARE_WITH_TIMEOUT(signedInAs->property("text").toString(), QStringLiteral("Signed in as ada@example.com"), 20000);
    const QJsonObject handoff = m_peer->requestsTo("POST", QStringLiteral("/v1/auth/handoff")).last().json();
    const QByteArray challenge = QCryptographicHash::hash(handoff.value("verifier").toString().toLatin1(),
                                                          QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QCOMPARE(QString::fromLatin1(challenge), opened.queryItemValue(QStringLiteral("challenge")));
    // In the session's keyring, as secret-tool reads it.
    QCOMPARE(m_keyring->storedSecret(QString::fromLatin1(Keychain::service),
                                     QString::fromLatin1(Keychain::accountTokenName)),
             QByteArray("tok-browser"));

    // Cancelled, the attempt's link no longer signs in.
    test::awaitTask(cloud.signOut());
    QTRY_COMPARE_WITH_TIMEOUT(step->face(), QStringLiteral("signedOut"), 20000);
    QMetaObject::invokeMethod(test::findItem(page, QStringLiteral("signIn")), "clicked");
    QTRY_COMPARE_WITH_TIMEOUT(browser.pages().size(), 2, 20000);
    QMetaObject::invokeMethod(test::findItem(page, QStringLiteral("cancel")), "clicked");
    QVERIFY(test::findItem(page, QStringLiteral("globeLine"))->isVisible());
    delegate.menuActions().openLinks({QStringLiteral("vimsel://auth?code=hc_late&state=")
                                      + QUrlQuery(browser.pages().last()).queryItemValue(QStringLiteral("state"))});
    QTRY_VERIFY_WITH_TIMEOUT(step->line() == SignInLine::failure(QStringLiteral(
                                    "This sign-in link was meant for another Vimsel. Press Sign in again.")), 20000);
    QVERIFY(test::findItem(page, QStringLiteral("failure"))->isVisible());
    QCOMPARE(step->face(), QStringLiteral("signedOut"));
    welcome->close();
}

// The interview page's rows read the composed access checks: Allow on
// Accessibility turns the accessibility bus on for every app on it, and the
// keyring row of "What agents can reach" follows the keyring's lock.
void TestComposition::theInterviewRowsFollowTheBusAndTheKeyring()
{
    test::AccessibilityBus bus;
    if (!bus.started())
        VIMSEL_MISSING_PREREQUISITE("at-spi2-core is missing");
    const auto isEnabled = &test::AccessibilityBus::isEnabled;
    QTRY_COMPARE_WITH_TIMEOUT(isEnabled(), QStringLiteral("(<false>,)"), 10000);

    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
    auto* windows = dynamic_cast<ShellWindows*>(host.get());
    QVERIFY(windows);
    windows->showWelcome();
    QQuickWindow* welcome = windows->window(WindowHost::Window::welcome);
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    auto* flow = qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>());
    QVERIFY(flow);
    flow->go(WelcomeStep::interview);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = test::findItem(welcome->contentItem(), QStringLiteral("accessibilityRow"))), 20000);
    SetupAccess& access = m_composition->setupAccess();
    QTRY_COMPARE_WITH_TIMEOUT(row->property("granted").toBool(), access.accessibility(), 20000);
    QVERIFY(!row->property("granted").toBool());
    QQuickItem* allow = test::findItem(row, QStringLiteral("allow"));
    QVERIFY(allow && allow->isVisible());
    QTest::mouseClick(welcome, Qt::LeftButton, {}, allow->mapToScene(allow->boundingRect().center()).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(isEnabled(), QStringLiteral("(<true>,)"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(access.accessibilityBus(), 5000);
    QCOMPARE(row->property("granted").toBool(), access.accessibility());
    QCOMPARE(test::findItem(welcome->contentItem(), QStringLiteral("microphoneRow"))->property("granted").toBool(),
             access.microphone());

    const std::unique_ptr<AgentReachModel> reach = m_composition->settings().makeAgentReach();
    const auto keyring = [&reach] {
        for (const QVariant& each : reach->property("rows").toList()) {
            if (each.toMap().value(QStringLiteral("id")) == QLatin1String("keyring"))
                return each.toMap().value(QStringLiteral("badge")).toString();
        }
        return QString();
    };
    reach->poll();
    QTRY_COMPARE_WITH_TIMEOUT(keyring(), QStringLiteral("Allowed"), 20000);
    QVERIFY(m_keyring->lockDefaultCollection());
    QTRY_COMPARE_WITH_TIMEOUT((reach->poll(), keyring()), QStringLiteral("Not allowed"), 5000);
    m_keyring->stopKeyring();
    QVERIFY(m_keyring->startKeyring());
    QTRY_COMPARE_WITH_TIMEOUT((reach->poll(), keyring()), QStringLiteral("Allowed"), 10000);

    flow->skipSetup();
}

void TestComposition::cleanupTestCase()
{
    cleanup();
}

void TestComposition::eachSlot_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("problem");
    compose();
    const auto uncompose = qScopeGuard([this] { cleanup(); });
    if (!m_services)
        return;
    // The app as the user starts it: every controller and the assistant
    // made at launch. What the hooks open goes to stand-ins.
    test::OpenerStandIn opener;
    QVERIFY(opener.isReady());
    const test::ScopedEnv links("TEST_LINK_OPENER", QFile::encodeName(opener.program()));
    test::FileManagerStandIn files;
    QVERIFY(files.registerOnBus());
    auto delegate = std::make_unique<AppDelegate>(m_composition->services());
    m_composition->attach(*delegate);
    delegate->applicationDidFinishLaunching();
    const auto terminate = qScopeGuard([&delegate] {
        delegate->applicationWillTerminate();
        delegate.reset();
    });
    const AppServices& s = delegate->services();
    Store& store = Store::shared();
    const LateTargets& late = m_composition->lateTargets();
    QHash<QString, int> rows;
    QSet<QString> names;
    auto row = [&rows, &names](const char* name, bool filled, const QString& problem = {}) {
        names.insert(QString::fromLatin1(name));
        rows[QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)] += 1;
        const QString empty = problem.isEmpty() ? QStringLiteral("is empty and not in the waiting table") : problem;
        QTest::newRow(name) << filled << (filled ? problem : empty);
    };
    // A service: the object itself.
    auto slot = [&row](const char* name, const auto* service) { row(name, service != nullptr); };
    // A hook: called, it reaches what it forwards to.
    auto hook = [&row, &late](const char* name, const auto& function) {
        row(name, bool(function), test::HookCall::problemOf(function, late));
    };
    // What the delegate made at launch through a factory: the real one.
    auto made = [&row](const char* name, const auto* service) { row(name, service != nullptr); };

    slot("shell.store", s.shell.store == &store ? s.shell.store : nullptr);
    slot("shell.preferences", s.shell.preferences);
    slot("shell.inputAccess", s.shell.inputAccess);
    made("shell.makeStatusItem", dynamic_cast<TrayStatusItem*>(delegate->statusItem()));
    hook("shell.showTrayStandIn", s.shell.showTrayStandIn);
    hook("shell.notify", s.shell.notify);
    made("shell.makeWindows", dynamic_cast<ShellWindows*>(&delegate->windows()));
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
    made("dictation.makeController", dynamic_cast<LiveDictationController*>(&delegate->controller()));
    made("dictation.makeHotkeys", dynamic_cast<LiveHotkeyMonitor*>(&delegate->hotkeys()));
    slot("notch.stack", s.notch.stack);
    slot("notch.homePanel", s.notch.homePanel);
    slot("notch.virtualNotch", s.notch.virtualNotch);
    slot("notch.notchDrop", s.notch.notchDrop);
    made("island.makeFlowBar", qobject_cast<FlowBarController*>(delegate->flowBar()));
    hook("island.prepareFlowBar", s.island.prepareFlowBar);
    made("talk.makeAssistant", dynamic_cast<TalkAssistant*>(&delegate->assistant()));
    // The hooks of Talk's assistant, turn, gathering, dispatcher and music
    // line: each is filled at the root or waits in the table for its area.
    {
        TalkComposition& talk = m_composition->talk();
        // One never made shows its hooks empty here, and fails its late row.
        const TalkAssistant::Services noAssistant;
        const TalkTurn::Services noTurn;
        const ReplyDispatcher::Services noDispatcher;
        const TalkAssistant::Services& talking = talk.assistant() ? talk.assistant()->services() : noAssistant;
        const TalkTurn::Services& turn = talk.turn() ? talk.turn()->services() : noTurn;
        const ReplyDispatcher::Services& dispatcher =
            talk.replyDispatcher() ? talk.replyDispatcher()->services() : noDispatcher;
        const ContextGathering::Services& gathering = m_composition->screen().gathering().services();
        const MusicLine::Services& music = talk.music();
        hook("hook talk.assistant.stopNotchTour", talking.stopNotchTour);
        const auto& talk_assistant_ears = talking.ears;
        slot("hook talk.assistant.ears.recognizer", talk_assistant_ears.recognizer);
        slot("hook talk.assistant.ears.recorder", talk_assistant_ears.recorder);
        hook("hook talk.assistant.ears.cloudLanguage", talk_assistant_ears.cloudLanguage);
        hook("hook talk.assistant.ears.onDeviceAuthorized", talk_assistant_ears.onDeviceAuthorized);
        hook("hook talk.assistant.ears.cloudTranscribe", talk_assistant_ears.cloudTranscribe);
        hook("hook talk.assistant.ears.inputDeviceUIDs", talk_assistant_ears.inputDeviceUIDs);
        hook("hook talk.assistant.ears.makeListener", talk_assistant_ears.makeListener);
        hook("hook talk.assistant.ears.outputIsHeadphones", talk_assistant_ears.outputIsHeadphones);
        hook("hook talk.assistant.ears.noteSilentTake", talk_assistant_ears.noteSilentTake);
        hook("hook talk.assistant.ears.clearSilentTakes", talk_assistant_ears.clearSilentTakes);
        const auto& talk_assistant_output = talking.output;
        slot("hook talk.assistant.output.systemVoice", talk_assistant_output.systemVoice);
        slot("hook talk.assistant.output.naturalVoice", talk_assistant_output.naturalVoice);
        hook("hook talk.assistant.output.outputIsSilent", talk_assistant_output.outputIsSilent);
        hook("hook talk.assistant.output.shouldStayQuiet", talk_assistant_output.shouldStayQuiet);
        hook("hook talk.assistant.output.playCue", talk_assistant_output.playCue);
        slot("hook talk.assistant.output.cursor", talk_assistant_output.cursor);
        hook("hook talk.assistant.output.showBubble", talk_assistant_output.showBubble);
        hook("hook talk.assistant.output.systemLanguage", talk_assistant_output.systemLanguage);
        const auto& talk_assistant_output_captionBar = talking.output.captionBar;
        hook("hook talk.assistant.output.captionBar.show", talk_assistant_output_captionBar.show);
        hook("hook talk.assistant.output.captionBar.reveal", talk_assistant_output_captionBar.reveal);
        hook("hook talk.assistant.output.captionBar.finish", talk_assistant_output_captionBar.finish);
        hook("hook talk.assistant.output.captionBar.showWhole", talk_assistant_output_captionBar.showWhole);
        const auto& talk_assistant_output_pace = talking.output.pace;
        hook("hook talk.assistant.output.pace.lineQueued", talk_assistant_output_pace.lineQueued);
        hook("hook talk.assistant.output.pace.lineStarted", talk_assistant_output_pace.lineStarted);
        hook("hook talk.assistant.output.pace.lineFinished", talk_assistant_output_pace.lineFinished);
        const auto& talk_assistant_drawing = talking.drawing;
        hook("hook talk.assistant.drawing.isDrawing", talk_assistant_drawing.isDrawing);
        hook("hook talk.assistant.drawing.hasMarks", talk_assistant_drawing.hasMarks);
        hook("hook talk.assistant.drawing.penOut", talk_assistant_drawing.penOut);
        hook("hook talk.assistant.drawing.penAwayKeep", talk_assistant_drawing.penAwayKeep);
        hook("hook talk.assistant.drawing.clear", talk_assistant_drawing.clear);
        hook("hook talk.assistant.drawing.meaningfulStrokes", talk_assistant_drawing.meaningfulStrokes);
        const auto& talk_assistant_guide = talking.guide;
        hook("hook talk.assistant.guide.exists", talk_assistant_guide.exists);
        hook("hook talk.assistant.guide.finished", talk_assistant_guide.finished);
        hook("hook talk.assistant.guide.hasCurrentStep", talk_assistant_guide.hasCurrentStep);
        hook("hook talk.assistant.guide.handle", talk_assistant_guide.handle);
        hook("hook talk.assistant.guide.saveLesson", talk_assistant_guide.saveLesson);
        hook("hook talk.assistant.guide.stop", talk_assistant_guide.stop);
        hook("hook talk.assistant.guide.doIt", talk_assistant_guide.doIt);
        hook("hook talk.assistant.guide.pause", talk_assistant_guide.pause);
        hook("hook talk.assistant.guide.retry", talk_assistant_guide.retry);
        hook("hook talk.assistant.guide.card", talk_assistant_guide.card);
        const auto& talk_assistant_turns = talking.turns;
        hook("hook talk.assistant.turns.performTurn", talk_assistant_turns.performTurn);
        hook("hook talk.assistant.turns.writeFromTalk", talk_assistant_turns.writeFromTalk);
        hook("hook talk.assistant.turns.startBackgroundJob", talk_assistant_turns.startBackgroundJob);
        hook("hook talk.assistant.turns.screenMaterial", talk_assistant_turns.screenMaterial);
        hook("hook talk.assistant.turns.talkAboutFinishedJob", talk_assistant_turns.talkAboutFinishedJob);
        hook("hook talk.assistant.turns.morningPaperBrief", talk_assistant_turns.morningPaperBrief);
        hook("hook talk.assistant.turns.addProfileNote", talk_assistant_turns.addProfileNote);
        hook("hook talk.assistant.turns.resetThread", talk_assistant_turns.resetThread);
        hook("hook talk.assistant.turns.canUseAgent", talk_assistant_turns.canUseAgent);
        hook("hook talk.assistant.turns.browserLastPoll", talk_assistant_turns.browserLastPoll);
        hook("hook talk.assistant.turns.frontAppID", talk_assistant_turns.frontAppID);
        hook("hook talk.assistant.turns.runBrowserAgent", talk_assistant_turns.runBrowserAgent);
        hook("hook talk.assistant.turns.runDesktopAgent", talk_assistant_turns.runDesktopAgent);
        hook("hook talk.assistant.turns.stopAgent", talk_assistant_turns.stopAgent);
        hook("hook talk.assistant.turns.recordAgentExchange", talk_assistant_turns.recordAgentExchange);
        hook("hook talk.assistant.turns.dismissCards", talk_assistant_turns.dismissCards);
        hook("hook talk.assistant.turns.hideSuggestionStrip", talk_assistant_turns.hideSuggestionStrip);
        hook("hook talk.assistant.turns.clearScreenMarks", talk_assistant_turns.clearScreenMarks);
        hook("hook talk.assistant.turns.dropPrefetch", talk_assistant_turns.dropPrefetch);
        hook("hook talk.assistant.turns.prefetchContext", talk_assistant_turns.prefetchContext);
        hook("hook talk.assistant.turns.prewarmOffline", talk_assistant_turns.prewarmOffline);
        hook("hook talk.assistant.turns.offerInterruptedQuestion", talk_assistant_turns.offerInterruptedQuestion);
        hook("hook talk.assistant.turns.holdHintTrigger", talk_assistant_turns.holdHintTrigger);
        hook("hook talk.assistant.turns.replyStreaming", talk_assistant_turns.replyStreaming);
        hook("hook talk.assistant.turns.setAttachments", talk_assistant_turns.setAttachments);
        hook("hook talk.assistant.turns.showTypedQuestion", talk_assistant_turns.showTypedQuestion);
        const auto& talk_assistant_clock = talking.clock;
        hook("hook talk.assistant.clock.sleep", talk_assistant_clock.sleep);
        hook("hook talk.assistant.clock.now", talk_assistant_clock.now);
        hook("hook talk.assistant.clock.steady", talk_assistant_clock.steady);
        hook("hook talk.assistant.clock.after", talk_assistant_clock.after);
        const auto& talk_turn_host = turn.host;
        hook("hook talk.turn.host.openTurn", talk_turn_host.openTurn);
        hook("hook talk.turn.host.talkRun", talk_turn_host.talkRun);
        hook("hook talk.turn.host.takeTypedNext", talk_turn_host.takeTypedNext);
        hook("hook talk.turn.host.setAnsweringTyped", talk_turn_host.setAnsweringTyped);
        hook("hook talk.turn.host.answeringTyped", talk_turn_host.answeringTyped);
        hook("hook talk.turn.host.setEventTurn", talk_turn_host.setEventTurn);
        hook("hook talk.turn.host.state", talk_turn_host.state);
        hook("hook talk.turn.host.setState", talk_turn_host.setState);
        hook("hook talk.turn.host.showMessage", talk_turn_host.showMessage);
        hook("hook talk.turn.host.showAnswer", talk_turn_host.showAnswer);
        hook("hook talk.turn.host.lastAnswer", talk_turn_host.lastAnswer);
        hook("hook talk.turn.host.dropHeldSpeech", talk_turn_host.dropHeldSpeech);
        hook("hook talk.turn.host.releaseHeldSpeech", talk_turn_host.releaseHeldSpeech);
        hook("hook talk.turn.host.holdSpeech", talk_turn_host.holdSpeech);
        hook("hook talk.turn.host.holdingSpeech", talk_turn_host.holdingSpeech);
        hook("hook talk.turn.host.sleep", talk_turn_host.sleep);
        hook("hook talk.turn.host.now", talk_turn_host.now);
        const auto& talk_turn_material = turn.material;
        hook("hook talk.turn.material.readDroppedFiles", talk_turn_material.readDroppedFiles);
        hook("hook talk.turn.material.readFrontDocument", talk_turn_material.readFrontDocument);
        hook("hook talk.turn.material.readSelectedFiles", talk_turn_material.readSelectedFiles);
        hook("hook talk.turn.material.readWindowText", talk_turn_material.readWindowText);
        hook("hook talk.turn.material.promptList", talk_turn_material.promptList);
        hook("hook talk.turn.material.boards", talk_turn_material.boards);
        hook("hook talk.turn.material.sketches", talk_turn_material.sketches);
        hook("hook talk.turn.material.recentJobs", talk_turn_material.recentJobs);
        hook("hook talk.turn.material.profileBlock", talk_turn_material.profileBlock);
        hook("hook talk.turn.material.history", talk_turn_material.history);
        hook("hook talk.turn.material.connectors", talk_turn_material.connectors);
        hook("hook talk.turn.material.guideLine", talk_turn_material.guideLine);
        hook("hook talk.turn.material.modelSubject", talk_turn_material.modelSubject);
        hook("hook talk.turn.material.findReferencePhoto", talk_turn_material.findReferencePhoto);
        const auto& talk_turn_reply = turn.reply;
        hook("hook talk.turn.reply.send", talk_turn_reply.send);
        hook("hook talk.turn.reply.receive", talk_turn_reply.receive);
        hook("hook talk.turn.reply.finish", talk_turn_reply.finish);
        hook("hook talk.turn.reply.clearPreviousAnswer", talk_turn_reply.clearPreviousAnswer);
        hook("hook talk.turn.reply.clearDrawing", talk_turn_reply.clearDrawing);
        hook("hook talk.turn.reply.remember", talk_turn_reply.remember);
        hook("hook talk.turn.reply.showTypedReply", talk_turn_reply.showTypedReply);
        hook("hook talk.turn.reply.showFollowUps", talk_turn_reply.showFollowUps);
        const auto& talk_turn_guide = turn.guide;
        hook("hook talk.turn.guide.live", talk_turn_guide.live);
        hook("hook talk.turn.guide.generation", talk_turn_guide.generation);
        hook("hook talk.turn.guide.finished", talk_turn_guide.finished);
        hook("hook talk.turn.guide.hasCurrentStep", talk_turn_guide.hasCurrentStep);
        hook("hook talk.turn.guide.refreshWalkthrough", talk_turn_guide.refreshWalkthrough);
        hook("hook talk.turn.guide.presentStep", talk_turn_guide.presentStep);
        hook("hook talk.turn.guide.reportProblem", talk_turn_guide.reportProblem);
        const auto& talk_turn = turn;
        slot("hook talk.turn.preferences", talk_turn.preferences);
        hook("hook talk.turn.canUseAI", talk_turn.canUseAI);
        slot("hook talk.turn.gathering", talk_turn.gathering);
        slot("hook talk.turn.windows", talk_turn.windows);
        slot("hook talk.turn.displays", talk_turn.displays);
        slot("hook talk.turn.frontApps", talk_turn.frontApps);
        slot("hook talk.turn.dates", talk_turn.dates);
        hook("hook talk.turn.own", talk_turn.own);
        hook("hook talk.turn.showBubble", talk_turn.showBubble);
        hook("hook talk.turn.routeLabel", talk_turn.routeLabel);
        hook("hook talk.turn.offer", talk_turn.offer);
        hook("hook talk.turn.turnClosed", talk_turn.turnClosed);
        const auto& talk_gathering_reading = gathering.reading;
        hook("hook talk.gathering.reading.windowEntries", talk_gathering_reading.windowEntries);
        hook("hook talk.gathering.reading.read", talk_gathering_reading.read);
        hook("hook talk.gathering.reading.frontLine", talk_gathering_reading.frontLine);
        hook("hook talk.gathering.reading.recognise", talk_gathering_reading.recognise);
        hook("hook talk.gathering.reading.merge", talk_gathering_reading.merge);
        hook("hook talk.gathering.reading.recognisesText", talk_gathering_reading.recognisesText);
        const auto& talk_gathering = gathering;
        slot("hook talk.gathering.screenshot", talk_gathering.screenshot);
        slot("hook talk.gathering.windows", talk_gathering.windows);
        slot("hook talk.gathering.displays", talk_gathering.displays);
        hook("hook talk.gathering.own", talk_gathering.own);
        hook("hook talk.gathering.currentStrokes", talk_gathering.currentStrokes);
        hook("hook talk.gathering.strokesForQuestion", talk_gathering.strokesForQuestion);
        hook("hook talk.gathering.steady", talk_gathering.steady);
        const auto& talk_dispatcher_assistant = dispatcher.assistant;
        hook("hook talk.dispatcher.assistant.talkRun", talk_dispatcher_assistant.talkRun);
        hook("hook talk.dispatcher.assistant.speakLine", talk_dispatcher_assistant.speakLine);
        hook("hook talk.dispatcher.assistant.announce", talk_dispatcher_assistant.announce);
        hook("hook talk.dispatcher.assistant.showCaption", talk_dispatcher_assistant.showCaption);
        hook("hook talk.dispatcher.assistant.noteLastAnswer", talk_dispatcher_assistant.noteLastAnswer);
        hook("hook talk.dispatcher.assistant.state", talk_dispatcher_assistant.state);
        hook("hook talk.dispatcher.assistant.setState", talk_dispatcher_assistant.setState);
        hook("hook talk.dispatcher.assistant.scheduleDismiss", talk_dispatcher_assistant.scheduleDismiss);
        hook("hook talk.dispatcher.assistant.countAnswered", talk_dispatcher_assistant.countAnswered);
        hook("hook talk.dispatcher.assistant.isSpeaking", talk_dispatcher_assistant.isSpeaking);
        const auto& talk_dispatcher_screen = dispatcher.screen;
        hook("hook talk.dispatcher.screen.shot", talk_dispatcher_screen.shot);
        hook("hook talk.dispatcher.screen.elements", talk_dispatcher_screen.elements);
        hook("hook talk.dispatcher.screen.snap", talk_dispatcher_screen.snap);
        slot("hook talk.dispatcher.screen.overlay", talk_dispatcher_screen.overlay);
        hook("hook talk.dispatcher.screen.displayUnderMouse", talk_dispatcher_screen.displayUnderMouse);
        const auto& talk_dispatcher_boards = dispatcher.boards;
        hook("hook talk.dispatcher.boards.parse", talk_dispatcher_boards.parse);
        hook("hook talk.dispatcher.boards.anyOpen", talk_dispatcher_boards.anyOpen);
        hook("hook talk.dispatcher.boards.closeAll", talk_dispatcher_boards.closeAll);
        hook("hook talk.dispatcher.boards.isShowing", talk_dispatcher_boards.isShowing);
        hook("hook talk.dispatcher.boards.show", talk_dispatcher_boards.show);
        hook("hook talk.dispatcher.boards.addToLibrary", talk_dispatcher_boards.addToLibrary);
        const auto& talk_dispatcher_cards = dispatcher.cards;
        hook("hook talk.dispatcher.cards.openAnswerCard", talk_dispatcher_cards.openAnswerCard);
        hook("hook talk.dispatcher.cards.appendAnswerItem", talk_dispatcher_cards.appendAnswerItem);
        hook("hook talk.dispatcher.cards.findPhotos", talk_dispatcher_cards.findPhotos);
        hook("hook talk.dispatcher.cards.findPhoto", talk_dispatcher_cards.findPhoto);
        hook("hook talk.dispatcher.cards.showReference", talk_dispatcher_cards.showReference);
        hook("hook talk.dispatcher.cards.findPlaces", talk_dispatcher_cards.findPlaces);
        hook("hook talk.dispatcher.cards.showStock", talk_dispatcher_cards.showStock);
        hook("hook talk.dispatcher.cards.presentEvent", talk_dispatcher_cards.presentEvent);
        hook("hook talk.dispatcher.cards.parseEventDate", talk_dispatcher_cards.parseEventDate);
        const auto& talk_dispatcher_acting = dispatcher.acting;
        slot("hook talk.dispatcher.acting.stickies", talk_dispatcher_acting.stickies);
        hook("hook talk.dispatcher.acting.addProfileNote", talk_dispatcher_acting.addProfileNote);
        hook("hook talk.dispatcher.acting.addRoutine", talk_dispatcher_acting.addRoutine);
        hook("hook talk.dispatcher.acting.researchSkill", talk_dispatcher_acting.researchSkill);
        hook("hook talk.dispatcher.acting.handOff", talk_dispatcher_acting.handOff);
        hook("hook talk.dispatcher.acting.showHandOffOutcome", talk_dispatcher_acting.showHandOffOutcome);
        hook("hook talk.dispatcher.acting.openURL", talk_dispatcher_acting.openURL);
        hook("hook talk.dispatcher.acting.findApplication", talk_dispatcher_acting.findApplication);
        hook("hook talk.dispatcher.acting.launchApplication", talk_dispatcher_acting.launchApplication);
        hook("hook talk.dispatcher.acting.playMusic", talk_dispatcher_acting.playMusic);
        hook("hook talk.dispatcher.acting.helperNames", talk_dispatcher_acting.helperNames);
        hook("hook talk.dispatcher.acting.startBackgroundJob", talk_dispatcher_acting.startBackgroundJob);
        hook("hook talk.dispatcher.acting.ownWordsPreamble", talk_dispatcher_acting.ownWordsPreamble);
        hook("hook talk.dispatcher.acting.targetPID", talk_dispatcher_acting.targetPID);
        hook("hook talk.dispatcher.acting.readPage", talk_dispatcher_acting.readPage);
        hook("hook talk.dispatcher.acting.guideLine", talk_dispatcher_acting.guideLine);
        hook("hook talk.dispatcher.acting.sketchBlock", talk_dispatcher_acting.sketchBlock);
        hook("hook talk.dispatcher.acting.builtSketch", talk_dispatcher_acting.builtSketch);
        hook("hook talk.dispatcher.acting.guideExists", talk_dispatcher_acting.guideExists);
        hook("hook talk.dispatcher.acting.guideGeneration", talk_dispatcher_acting.guideGeneration);
        const auto& talk_dispatcher_clock = dispatcher.clock;
        hook("hook talk.dispatcher.clock.now", talk_dispatcher_clock.now);
        hook("hook talk.dispatcher.clock.steady", talk_dispatcher_clock.steady);
        hook("hook talk.dispatcher.clock.sleep", talk_dispatcher_clock.sleep);
        const auto& talk_dispatcher = dispatcher;
        hook("hook talk.dispatcher.log", talk_dispatcher.log);
        const auto& talk_music = music;
        hook("hook talk.music.spotifyURI", talk_music.spotifyURI);
        hook("hook talk.music.playSpotifyTrack", talk_music.playSpotifyTrack);
        hook("hook talk.music.spotifyInstalled", talk_music.spotifyInstalled);
        hook("hook talk.music.openURL", talk_music.openURL);
        hook("hook talk.music.playInLibrary", talk_music.playInLibrary);
        hook("hook talk.music.showCaption", talk_music.showCaption);
        // The writer of drafts from Talk, its drafter and the desktop agent.
        if (const WriteFromTalk* writing = talk.writer()) {
            const WriteFromTalk::Services& talk_writer = writing->services();
            hook("hook talk.writer.canUseAI", talk_writer.canUseAI);
            hook("hook talk.writer.targetApp", talk_writer.targetApp);
            hook("hook talk.writer.setState", talk_writer.setState);
            hook("hook talk.writer.showMessage", talk_writer.showMessage);
            hook("hook talk.writer.strokesForQuestion", talk_writer.strokesForQuestion);
            hook("hook talk.writer.clearDrawing", talk_writer.clearDrawing);
            slot("hook talk.writer.screenshot", talk_writer.screenshot);
            hook("hook talk.writer.readWindowText", talk_writer.readWindowText);
            hook("hook talk.writer.focusedWindowTitle", talk_writer.focusedWindowTitle);
            hook("hook talk.writer.writeDraft", talk_writer.writeDraft);
            hook("hook talk.writer.insertDraft", talk_writer.insertDraft);
            hook("hook talk.writer.startInsertingDraft", talk_writer.startInsertingDraft);
            hook("hook talk.writer.retoneDraft", talk_writer.retoneDraft);
            hook("hook talk.writer.showCard", talk_writer.showCard);
            hook("hook talk.writer.noteLastAnswer", talk_writer.noteLastAnswer);
            hook("hook talk.writer.previewDrafts", talk_writer.previewDrafts);
        }
        if (const ReplyDrafter* drafting = talk.drafter())
            hook("hook talk.drafter.promptExtras", drafting->services().promptExtras);
        if (const DesktopAgents* agents = talk.agents())
            hook("hook talk.agents.desktop.keepShot", agents->services().desktop.keepShot);
        // What a job asked for in Talk, on a helper card or by a reply line
        // reaches, and the talk about a finished one.
        if (const JobsFromTalk* fromTalk = talk.jobsFromTalk()) {
            const JobsFromTalk::Services& talk_jobs = fromTalk->services();
            hook("hook talk.jobs.canUseAgent", talk_jobs.canUseAgent);
            hook("hook talk.jobs.agentFound", talk_jobs.agentFound);
            hook("hook talk.jobs.load", talk_jobs.load);
            hook("hook talk.jobs.startJob", talk_jobs.startJob);
            hook("hook talk.jobs.showLaunchChip", talk_jobs.showLaunchChip);
            hook("hook talk.jobs.showBubble", talk_jobs.showBubble);
            hook("hook talk.jobs.say", talk_jobs.say);
            hook("hook talk.jobs.state", talk_jobs.state);
            hook("hook talk.jobs.setState", talk_jobs.setState);
            hook("hook talk.jobs.guideLive", talk_jobs.guideLive);
            hook("hook talk.jobs.speakAnswers", talk_jobs.speakAnswers);
            hook("hook talk.jobs.shouldStayQuiet", talk_jobs.shouldStayQuiet);
            hook("hook talk.jobs.canUseAI", talk_jobs.canUseAI);
            hook("hook talk.jobs.turnRunning", talk_jobs.turnRunning);
            hook("hook talk.jobs.speaking", talk_jobs.speaking);
            hook("hook talk.jobs.dismiss", talk_jobs.dismiss);
            hook("hook talk.jobs.takeFrontApp", talk_jobs.takeFrontApp);
            hook("hook talk.jobs.talkRun", talk_jobs.talkRun);
            hook("hook talk.jobs.eventTurn", talk_jobs.eventTurn);
            hook("hook talk.jobs.setEventTurn", talk_jobs.setEventTurn);
            hook("hook talk.jobs.answered", talk_jobs.answered);
            hook("hook talk.jobs.readPage", talk_jobs.readPage);
            hook("hook talk.jobs.performEventTurn", talk_jobs.performEventTurn);
            hook("hook talk.jobs.speakResult", talk_jobs.speakResult);
            hook("hook talk.jobs.after", talk_jobs.after);
        }
        hook("hook talk.assistant.settings", talking.settings);
        slot("hook talk.assistant.preferences", talking.preferences);
        // The cloud and on-device answers a turn is sent to, and the shots
        // it looks at.
        const TalkReply::Services& talk_reply = m_composition->actions().talkReply().services();
        hook("hook talk.reply.online", talk_reply.online);
        hook("hook talk.reply.canUseAI", talk_reply.canUseAI);
        hook("hook talk.reply.onDeviceUsable", talk_reply.onDeviceUsable);
        hook("hook talk.reply.stream", talk_reply.stream);
        hook("hook talk.reply.offlineInstructions", talk_reply.offlineInstructions);
        hook("hook talk.reply.answerOffline", talk_reply.answerOffline);
        hook("hook talk.reply.prewarm", talk_reply.prewarm);
        hook("hook talk.reply.log", talk_reply.log);
        const TalkStream::Services& talk_stream = m_composition->actions().talkStream().services();
        slot("hook talk.stream.cloud", talk_stream.cloud.data());
        hook("hook talk.stream.systemPrompt", talk_stream.systemPrompt);
        hook("hook talk.stream.refreshOAuth", talk_stream.refreshOAuth);
        const TalkScreenshot::Services& talk_screenshot = m_composition->screen().screenshot().services();
        slot("hook talk.screenshot.capture", talk_screenshot.capture);
        slot("hook talk.screenshot.displays", talk_screenshot.displays);
        hook("hook talk.screenshot.ownRealWindows", talk_screenshot.ownRealWindows);
        // Every member of those structs has its row above.
        const QList<std::tuple<const char*, int, int>> structs{
            {"TalkAssistant::Ears", memberCount<TalkAssistant::Ears>(), 10},
            {"TalkAssistant::Output", memberCount<TalkAssistant::Output>(), 10},
            {"TalkAssistant::CaptionBarHooks", memberCount<TalkAssistant::CaptionBarHooks>(), 4},
            {"LinePace", memberCount<LinePace>(), 3},
            {"TalkAssistant::Drawing", memberCount<TalkAssistant::Drawing>(), 6},
            {"TalkAssistant::Guide", memberCount<TalkAssistant::Guide>(), 10},
            {"TalkAssistant::Turns", memberCount<TalkAssistant::Turns>(), 26},
            {"TalkAssistant::Clock", memberCount<TalkAssistant::Clock>(), 4},
            {"TalkTurn::Host", memberCount<TalkTurn::Host>(), 17},
            {"TalkTurn::Material", memberCount<TalkTurn::Material>(), 14},
            {"TalkTurn::Reply", memberCount<TalkTurn::Reply>(), 8},
            {"TalkTurn::Guide", memberCount<TalkTurn::Guide>(), 7},
            {"TalkTurn::Services", memberCount<TalkTurn::Services>(), 16},
            {"ContextGathering::Reading", memberCount<ContextGathering::Reading>(), 6},
            {"ContextGathering::Services", memberCount<ContextGathering::Services>(), 8},
            {"ReplyDispatcher::Assistant", memberCount<ReplyDispatcher::Assistant>(), 10},
            {"ReplyDispatcher::Screen", memberCount<ReplyDispatcher::Screen>(), 5},
            {"ReplyDispatcher::Boards", memberCount<ReplyDispatcher::Boards>(), 6},
            {"ReplyDispatcher::Cards", memberCount<ReplyDispatcher::Cards>(), 9},
            {"ReplyDispatcher::Acting", memberCount<ReplyDispatcher::Acting>(), 20},
            {"ReplyDispatcher::Clock", memberCount<ReplyDispatcher::Clock>(), 3},
            {"ReplyDispatcher::Services", memberCount<ReplyDispatcher::Services>(), 7},
            {"MusicLine::Services", memberCount<MusicLine::Services>(), 6},
            {"JobsFromTalk::Services", memberCount<JobsFromTalk::Services>(), 25},
            {"TalkAssistant::Services", memberCount<TalkAssistant::Services>(), 9},
            {"TalkReply::Services", memberCount<TalkReply::Services>(), 8},
            {"TalkStream::Services", memberCount<TalkStream::Services>(), 3},
            {"WriteFromTalk::Services", memberCount<WriteFromTalk::Services>(), 16},
            {"InterviewStep::Services", memberCount<InterviewStep::Services>(), 8},
            {"PermissionGuidePanel::Services", memberCount<PermissionGuidePanel::Services>(), 7},
        };
        for (const auto& [type, members, listed] : structs)
            QVERIFY2(members == listed, qPrintable(QStringLiteral("%1 has %2 members and %3 rows here")
                                                       .arg(QLatin1String(type)).arg(members).arg(listed)));
    }
    // The welcome flow's hooks and its page table: each filled at the root
    // or waiting in the table for its area.
    {
        std::unique_ptr<OnboardingFlow> opened = m_composition->onboarding().makeFlow();
        auto* welcome = dynamic_cast<WelcomeFlow*>(opened.get());
        QVERIFY(welcome);
        const WelcomeFlow::Services& flow = welcome->services();
        slot("hook onboarding.flow.preferences", flow.preferences);
        slot("hook onboarding.flow.cloud", flow.cloud);
        slot("hook onboarding.flow.music", flow.music);
        hook("hook onboarding.flow.markOnboardingDone", flow.markOnboardingDone);
        hook("hook onboarding.flow.addHelper", flow.addHelper);
        hook("hook onboarding.flow.researchSkill", flow.researchSkill);
        hook("hook onboarding.flow.runNotchTour", flow.runNotchTour);
        const Interview::Services& interview = flow.interview;
        slot("hook onboarding.interview.clock", interview.clock);
        hook("hook onboarding.interview.complete", interview.complete);
        hook("hook onboarding.interview.canUseAI", interview.canUseAI);
        hook("hook onboarding.interview.assistant", interview.assistant);
        hook("hook onboarding.interview.memoryEnabled", interview.memoryEnabled);
        hook("hook onboarding.interview.markInterviewDone", interview.markInterviewDone);
        hook("hook onboarding.interview.addProfileNote", interview.addProfileNote);
        hook("hook onboarding.interview.log", interview.log);
        const WelcomeAccess& access = flow.access;
        slot("hook onboarding.access.setup", access.setup);
        hook("hook onboarding.access.requestAccessibility", access.requestAccessibility);
        hook("hook onboarding.access.screenRecording", access.screenRecording);
        hook("hook onboarding.access.talkKeyCaps", access.talkKeyCaps);
        hook("hook onboarding.access.setTalkContext", access.setTalkContext);
        // Each page is a QML file of the program.
        const auto page = [&flow, &row](const char* name, WelcomeStep step) {
            const QUrl view = flow.pages.value(step);
            row(name, flow.pages.contains(step),
                QFile::exists(u':' + view.path()) ? QString() : QStringLiteral("names no file: ") + view.toString());
        };
        page("onboarding.page.welcome", WelcomeStep::welcome);
        page("onboarding.page.interview", WelcomeStep::interview);
        page("onboarding.page.help", WelcomeStep::help);
        page("onboarding.page.circle", WelcomeStep::circle);
        page("onboarding.page.drive", WelcomeStep::drive);
        page("onboarding.page.type", WelcomeStep::type);
        page("onboarding.page.dictate", WelcomeStep::dictate);
        page("onboarding.page.finish", WelcomeStep::finish);
        // Each page model is made over a page of its own.
        const auto pageModel = [welcome, &flow, &row](const char* name, WelcomeStep step) {
            QObject view;
            const auto make = flow.pageModels.value(step);
            row(name, bool(make), make && make(*welcome, &view) ? QString() : QStringLiteral("made no model"));
        };
        // The sign-in and voice views' client, clock and samples.
        const AccountViews& views = AccountViews::shared();
        row("hook onboarding.accountViews.cloud", views.cloud == s.cloud.service);
        slot("hook onboarding.accountViews.clock", views.clock);
        hook("hook onboarding.accountViews.stopSample", views.stopSample);
        hook("hook onboarding.accountViews.playSample", views.playSample);
        pageModel("hook onboarding.flow.pageModel.finish", WelcomeStep::finish);
        pageModel("hook onboarding.flow.pageModel.circle", WelcomeStep::circle);
        slot("hook onboarding.drive.clock", flow.drive.clock);
        slot("hook onboarding.drive.cues", flow.drive.cues);
        slot("hook onboarding.drive.cursor", flow.drive.cursor);
        hook("hook onboarding.drive.assistant", flow.drive.assistant);
        pageModel("hook onboarding.flow.pageModel.type", WelcomeStep::type);
        pageModel("hook onboarding.flow.pageModel.dictate", WelcomeStep::dictate);
    }
    // The setup interview page and the permission guide.
    {
        const InterviewStep::Services& page = m_composition->onboarding().setupInterview().page().services();
        hook("hook onboarding.setupInterview.complete", page.complete);
        hook("hook onboarding.setupInterview.canUseAI", page.canUseAI);
        hook("hook onboarding.setupInterview.addHelper", page.addHelper);
        hook("hook onboarding.setupInterview.researchSkill", page.researchSkill);
        hook("hook onboarding.setupInterview.markInterviewDone", page.markInterviewDone);
        hook("hook onboarding.setupInterview.memoryEnabled", page.memoryEnabled);
        hook("hook onboarding.setupInterview.addProfileNote", page.addProfileNote);
        hook("hook onboarding.setupInterview.triggerCaps", page.triggerCaps);
        const PermissionGuidePanel::Services& guide = m_composition->onboarding().guidePanel().services();
        slot("hook onboarding.guide.clock", guide.clock);
        slot("hook onboarding.guide.engine", guide.engine);
        hook("hook onboarding.guide.refresh", guide.refresh);
        hook("hook onboarding.guide.reasons", guide.reasons);
        hook("hook onboarding.guide.busOff", guide.busOff);
        hook("hook onboarding.guide.turnOnBus", guide.turnOnBus);
        hook("hook onboarding.guide.screenArea", guide.screenArea);
    }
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
    auto* routineRunner = dynamic_cast<RoutineRunnerService*>(&delegate->routines());
    made("results.makeRoutines", routineRunner);
    auto* suggestions = dynamic_cast<DaySuggestionsService*>(s.results.daySuggestions);
    QVERIFY(suggestions && routineRunner);
    const DaySuggestionsService::Services& day = suggestions->services();
    slot("hook results.suggestions.preferences", day.preferences);
    slot("hook results.suggestions.store", day.store);
    slot("hook results.suggestions.cloud", day.cloud);
    slot("hook results.suggestions.clock", day.clock);
    slot("hook results.suggestions.session", day.session);
    hook("hook results.suggestions.now", day.now);
    hook("hook results.suggestions.findAgent", day.findAgent);
    hook("hook results.suggestions.startJob", day.startJob);
    hook("hook results.suggestions.jobs", day.jobs);
    hook("hook results.suggestions.upcomingMeetings", day.upcomingMeetings);
    hook("hook results.suggestions.stayQuiet", day.stayQuiet);
    row("hook results.suggestions.formats", day.formats.time && day.formats.dateTime && day.formats.full);
    const RoutineRunnerService::Services& runs = routineRunner->services();
    slot("hook results.routines.cloud", runs.cloud);
    slot("hook results.routines.clock", runs.clock);
    slot("hook results.routines.session", runs.session);
    slot("hook results.routines.notifications", runs.notifications);
    hook("hook results.routines.now", runs.now);
    hook("hook results.routines.capture", runs.capture);
    hook("hook results.routines.refreshSignIns", runs.refreshSignIns);
    hook("hook results.routines.promptSections", runs.promptSections);
    hook("hook results.routines.fullDate", runs.fullDate);
    {
        const QList<std::tuple<const char*, int, int>> structs{
            {"DaySuggestionsService::Services", memberCount<DaySuggestionsService::Services>(), 12},
            {"RoutineRunnerService::Services", memberCount<RoutineRunnerService::Services>(), 9},
        };
        for (const auto& [type, members, listed] : structs)
            QVERIFY2(members == listed, qPrintable(QStringLiteral("%1 has %2 members and %3 rows here")
                                                       .arg(QLatin1String(type)).arg(members).arg(listed)));
    }
    slot("connectors.connectorSuggestions", s.connectors.connectorSuggestions);
    slot("connectors.skillResearch", s.connectors.skillResearch);
    slot("helpers.store", s.helpers.store);
    slot("helpers.helperDock", s.helpers.helperDock);
    // The rail's task card: what its field, rows and footer reach.
    if (auto* rail = dynamic_cast<HelperRail*>(s.helpers.helperDock)) {
        const HelperCardModel::Hooks& card = rail->card().hooks();
        hook("hook helpers.card.startJob", card.startJob);
        hook("hook helpers.card.openJobPage", card.openJobPage);
        hook("hook helpers.card.openFolder", card.openFolder);
        hook("hook helpers.card.openSettings", card.openSettings);
        hook("hook helpers.card.close", card.close);
        hook("hook helpers.rail.showSettings", rail->model().inputs().showSettings);
    }
    made("meetings.makeRecorder", dynamic_cast<LiveMeetingRecorder*>(&delegate->meetings()));
    MeetingVideoRecorder* filming = &delegate->video();
    made("meetings.makeVideoRecorder",
         qstrcmp(filming->metaObject()->className(), "vimsel::ScreenVideoRecorder") == 0 ? filming : nullptr);
    made("meetings.makeDetector", dynamic_cast<CallDetector*>(&delegate->detector()));
    made("meetings.makeVideoDirector", dynamic_cast<CallVideoDirector*>(&delegate->videoDirector()));
    made("meetings.makeTabReceiver", dynamic_cast<TabCaptureReceiver*>(&delegate->tabReceiver()));
    slot("meetings.meetingCountdown", s.meetings.meetingCountdown);
    slot("meetings.upcomingMeetings", s.meetings.upcomingMeetings);
    slot("meetings.meetingLinks", s.meetings.meetingLinks);
    slot("meetings.meetingRecovery", s.meetings.meetingRecovery);
    made("recordings.makePipeline", dynamic_cast<NotesPipeline*>(&delegate->pipeline()));
    slot("recordings.recordingRecovery", s.recordings.recordingRecovery);
    slot("recordings.notesExport", s.recordings.notesExport);
    slot("library.lessons", s.library.lessons);
    slot("library.library", s.library.library);
    slot("library.presenter", s.library.presenter);
    const std::unique_ptr<SketchRuntime> runtime = s.sketches.makeRuntime([](const SketchEvent&) {});
    made("sketches.makeRuntime", dynamic_cast<SandboxedSketchRuntime*>(runtime.get()));
    slot("sketches.manager", s.sketches.manager);
    made("server.makeLibraryServer", dynamic_cast<LocalLibraryServer*>(&delegate->library()));
    slot("server.browserSetup", s.server.browserSetup);
    slot("server.browserBridge", s.server.browserBridge);
    slot("boards.manager", s.boards.manager);
    // What a board on screen reaches: its panels' services and the photos
    // of its items and models.
    {
        const auto* panels = dynamic_cast<const BoardPanels*>(s.boards.manager);
        const BoardPanels::Services none;
        const BoardPanels::Services& boards = panels ? panels->services() : none;
        slot("hook boards.panels.engine", boards.engine);
        slot("hook boards.panels.shaping", boards.shaping);
        slot("hook boards.panels.clock", boards.clock);
        slot("hook boards.panels.stack", boards.stack);
        slot("hook boards.panels.cursor", boards.cursor);
        slot("hook boards.panels.cues", boards.cues);
        hook("hook boards.panels.screens", boards.screens);
        hook("hook boards.panels.pointer", boards.pointer);
        hook("hook boards.panels.environment.findPhoto", boards.environment.findPhoto);
        slot("hook boards.panels.environment.preferences", boards.environment.preferences);
        hook("hook boards.panels.refreshClearTray", boards.refreshClearTray);
        hook("hook boards.panels.log", boards.log);
        slot("hook boards.referencePhotos.web", m_composition->boards().referencePhotos().services().web);
    }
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

    // The settings window's page table, a row per tab.
    const SettingsPages pages = m_composition->settingsPages();
    for (const SettingsNavigation::Tab tab : SettingsNavigation::allTabs()) {
        const QByteArray name = "settings.page." + SettingsNavigation::rawValue(tab).toLatin1();
        const SettingsPages::Page* shown = pages.find(tab);
        row(name.constData(), shown != nullptr, shown && shown->makeModel() ? QString() : QStringLiteral("made no model"));
    }
    {
        const std::unique_ptr<QObject> accountModel = pages.find(SettingsNavigation::Tab::account)->makeModel();
        auto* account = qobject_cast<AccountPageModel*>(accountModel.get());
        QVERIFY(account);
        row("hook settingsui.account.codeSignInForm", !account->codeSignInForm().isEmpty());
        const std::unique_ptr<QObject> assistantModel = pages.find(SettingsNavigation::Tab::assistant)->makeModel();
        auto* assistantPage = qobject_cast<AssistantPageModel*>(assistantModel.get());
        QVERIFY(assistantPage);
        row("hook settingsui.assistant.voicePicker", !assistantPage->voicePicker().isEmpty());
        row("hook settingsui.assistant.previewVoice", assistantPage->previewsVoices());
        const std::unique_ptr<QObject> skillsModel = pages.find(SettingsNavigation::Tab::skills)->makeModel();
        QVERIFY(qobject_cast<SkillsPageModel*>(skillsModel.get()));
        const std::unique_ptr<QObject> routinesModel = pages.find(SettingsNavigation::Tab::routines)->makeModel();
        QVERIFY(qobject_cast<RoutinesPageModel*>(routinesModel.get()));
        row("hook settingsui.assistant.setUpExtension", assistantPage->options()->canSetUpExtension());
        const std::unique_ptr<QObject> setupModel = pages.find(SettingsNavigation::Tab::permissions)->makeModel();
        auto* setupPage = qobject_cast<SetupPageModel*>(setupModel.get());
        QVERIFY(setupPage);
        row("hook settingsui.setup.replayTour", setupPage->canReplayTour());
        row("hook settingsui.setup.redoInterview", setupPage->canRedoInterview());
    }

    // The hooks of built services that reach other areas.
    auto* home = dynamic_cast<HomePanelController*>(s.notch.homePanel);
    QVERIFY(home);
    const HomeSources& sources = home->sources();
    row("hook notch.homePanel.store", sources.store == &store);
    row("hook notch.homePanel.cloud", sources.cloud == s.cloud.service);
    slot("hook notch.homePanel.preferences", sources.preferences);
    row("hook notch.homePanel.jobs", sources.jobs == s.jobs.manager);
    slot("hook notch.homePanel.deck", sources.deck);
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
    row("hook panels.clearTray.stack", clear.stack == s.notch.stack);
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
    row("hook jobs.page.jobs", pageNeeds.jobs == s.jobs.manager);
    row("hook jobs.page.engine", pageNeeds.engine == &m_composition->engine());
    slot("hook jobs.page.opener", pageNeeds.opener);
    // The desktop's previewer over D-Bus and the thumbnail worker, not fakes.
    slot("hook jobs.page.preview", dynamic_cast<platform::SushiFilePreview*>(pageNeeds.preview));
    slot("hook jobs.page.thumbnails", dynamic_cast<FileThumbnails*>(pageNeeds.thumbnails));
    slot("hook jobs.page.shaping", pageNeeds.shaping);
    slot("hook jobs.page.dates", pageNeeds.dates);
    slot("hook jobs.page.deck", pageNeeds.deck);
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
    hook("hook jobs.manager.helperMemory", manager.helperMemory);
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
    hook("hook jobs.runner.catalogue.validate", launch.catalogue.validate);
    hook("hook jobs.runner.catalogue.looksSecret", launch.catalogue.looksSecret);
    row("hook jobs.runner.catalogue.appsConnectorID", !launch.catalogue.appsConnectorID.isNull());
    hook("hook jobs.runner.agentModel", launch.agentModel);
    hook("hook jobs.runner.noteAgentFailure", launch.noteAgentFailure);
    hook("hook talk.stream.refreshOAuth", m_composition->actions().talkStream().services().refreshOAuth);
    const ActiveDocument::Services& documents = s.actions.activeDocument->services();
    slot("hook actions.activeDocument.fileManager", documents.fileManager);
    slot("hook actions.activeDocument.focused", documents.focused);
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
    hook("hook actions.sketchReview.reference", m_composition->guides().sketchReview().services().reference);
    row("hook actions.guideLines.lessons", guides.lessons == s.library.lessons);
    auto* drawings = dynamic_cast<SavedDrawings*>(s.library.library);
    QVERIFY(drawings && drawings->exporter());
    const SavedDrawings::Services& kept = drawings->services();
    slot("hook library.library.clock", kept.clock);
    hook("hook library.library.now", kept.now);
    slot("hook library.library.boards", kept.boards);
    hook("hook library.library.grabBoardPanel", kept.grabBoardPanel);
    hook("hook library.library.boardPreview", kept.boardPreview);
    hook("hook library.library.displayUnderPointer", kept.displayUnderPointer);
    const DrawingExport::Services& exports = drawings->exporter()->services();
    hook("hook library.library.export.downloadsFolder", exports.downloadsFolder);
    slot("hook library.library.export.files", exports.files);
    hook("hook library.library.export.showBubble", exports.showBubble);
    hook("hook library.library.export.boardPreview", exports.boardPreview);
    hook("hook library.library.export.sketchVideo", exports.sketchVideo);
    const Presenter::Services& presenting = s.library.presenter->services();
    slot("hook library.presenter.engine", presenting.engine);
    slot("hook library.presenter.boards", presenting.boards);
    slot("hook library.presenter.sketches", presenting.sketches);
    slot("hook library.presenter.pointer", presenting.pointer);
    hook("hook library.presenter.panel", presenting.panel);
    hook("hook library.presenter.closeBoard", presenting.closeBoard);
    hook("hook library.presenter.closeSketch", presenting.closeSketch);
    hook("hook library.presenter.keepOutOfLibrary", presenting.keepOutOfLibrary);
    // Every object made after the hooks that reach it is made once the app
    // has launched, and no hook above asked for one before it was.
    for (const LateTargets::Target& target : late.targets()) {
        const QByteArray name = "late " + target.name.toUtf8();
        row(name.constData(), target.made,
            target.made ? (target.misses > 0 ? QStringLiteral("was asked for before it was made") : QString())
                        : QStringLiteral("was never made"));
    }
    // Every name of the waiting table is a row.
    for (const QString& name : waiting().keys())
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" is in the waiting table but has no row")));
}

// Every slot is filled and every hook, called, reaches what it forwards to;
// only a slot of the waiting table may be empty, and a slot of that table
// that is filled means its area has landed: its rows go.
void TestComposition::eachSlot()
{
    QFETCH(bool, filled);
    QFETCH(QString, problem);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    if (waiting().contains(name)) {
        QVERIFY2(!filled,
                 qPrintable(QStringLiteral("%1 is built: its area (%2) takes its rows out of the waiting table")
                                .arg(name, waiting().value(name))));
        return;
    }
    QVERIFY2(filled && problem.isEmpty(), qPrintable(name + u' ' + problem));
}

// The tray item goes with whoever made it: a notice after that shows in
// the home window and never reaches the item gone.
void TestComposition::aNoticeAfterTheTrayItemWentShowsInTheHomeWindow()
{
    std::unique_ptr<StatusItem> item = m_services->shell.makeStatusItem();
    QVERIFY(item);
    QCOMPARE(static_cast<StatusItem*>(m_composition->tray()), item.get());
    item.reset();
    QVERIFY2(!m_composition->tray(), "the tray item gone is still reached");
    m_composition->notify(QStringLiteral("Saved."));
    QCOMPARE(m_composition->home().model().message(), QStringLiteral("Saved."));
}

// A drag coming over the notch's drop target pops, and a job's launch chip
// plays the launch sound: each starts its cue in the app's own player.
void TestComposition::theDropTargetAndTheLaunchChipAreHeard()
{
    Settings settings = Store::shared().settings();
    settings.soundLevel = SoundLevel::all;
    Store::shared().setSettings(settings);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const auto terminate = qScopeGuard([&delegate] { delegate.applicationWillTerminate(); });
    auto* player = dynamic_cast<SoundCuePlayer*>(m_services->voice.soundCues);
    auto* drops = dynamic_cast<NotchDropTargets*>(m_services->notch.notchDrop);
    const JobsFromTalk* jobs = m_composition->talk().jobsFromTalk();
    QVERIFY(player && drops && jobs);
    QTRY_VERIFY_WITH_TIMEOUT(!drops->panels().empty(), 20000);
    const auto plays = [player](SoundCues::Cue cue, const std::function<void()>& cause) {
        const int slot = player->nextSlot();
        cause();
        return player->nextSlot() != slot && player->mixer().isPlaying(slot)
            && qFuzzyCompare(player->mixer().volume(slot), player->gain(cue));
    };
    QVERIFY2(plays(SoundCues::Cue::pop, [drops] { drops->panels().front().target->onEnter(); }),
             "the drop target did not pop");
    QVERIFY2(plays(SoundCues::Cue::launch, [jobs] { jobs->services().showLaunchChip(QStringLiteral("Trip plan")); }),
             "the launch chip was not heard");
}

void TestComposition::aHomeWindowRowReachesItsEffect_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<SettingsNavigation::Tab>("tab");
    // For a row that picks a setting: the settings it starts from, and what
    // the pick leaves in them.
    QTest::addColumn<SettingsChange>("before");
    QTest::addColumn<SettingsCheck>("picked");
    using Tab = SettingsNavigation::Tab;
    const QString settings = QStringLiteral("settings");
    const QString stored = QStringLiteral("stored");
    QTest::newRow("Sign in") << QStringLiteral("Sign in to Vimsel\u2026") << settings << Tab::account << SettingsChange()
                             << SettingsCheck();
    QTest::newRow("History") << QStringLiteral("History\u2026") << settings << Tab::history << SettingsChange()
                             << SettingsCheck();
    QTest::newRow("Settings") << QStringLiteral("Settings\u2026") << settings << Tab::home << SettingsChange()
                              << SettingsCheck();
    QTest::newRow("hands-free") << QStringLiteral("Start hands-free dictation") << QStringLiteral("dictation") << Tab::home
                                << SettingsChange() << SettingsCheck();
    QTest::newRow("meeting notes") << QStringLiteral("Take meeting notes") << QStringLiteral("meeting") << Tab::home
                                   << SettingsChange() << SettingsCheck();
    QTest::newRow("a file") << QStringLiteral("Transcribe a file\u2026") << QStringLiteral("file") << Tab::home
                            << SettingsChange() << SettingsCheck();
    QTest::newRow("library") << QStringLiteral("Open library") << QStringLiteral("library") << Tab::home
                             << SettingsChange() << SettingsCheck();
    QTest::newRow("a style") << QStringLiteral("Formal") << stored << Tab::home
                             << SettingsChange([](Settings& s) { s.defaultStyle = WritingStyle::casual; })
                             << SettingsCheck([](const Settings& s) { return s.defaultStyle == WritingStyle::formal; });
    QTest::newRow("a mode") << QStringLiteral("Automatic (by app)") << stored << Tab::home
                            << SettingsChange([](Settings& s) { s.forcedModeID = QUuid::createUuid(); })
                            << SettingsCheck([](const Settings& s) { return !s.forcedModeID; });
    QTest::newRow("a cleanup") << QStringLiteral("Vimsel AI") << stored << Tab::home
                               << SettingsChange([](Settings& s) { s.cleanupEngine = CleanupEngineKind::basic; })
                               << SettingsCheck([](const Settings& s) { return s.cleanupEngine == CleanupEngineKind::vimsel; });
    QTest::newRow("a language")
        << QStringLiteral("English (United States)") << stored << Tab::home
        << SettingsChange([](Settings& s) {
               s.localeID = QStringLiteral("en-US");
               s.transcriptionEngine = TranscriptionEngine::cloudWhisper;
           })
        << SettingsCheck([](const Settings& s) { return s.transcriptionEngine == TranscriptionEngine::apple; });
    QTest::newRow("Quit") << QStringLiteral("Quit Vimsel") << QStringLiteral("quit") << Tab::home << SettingsChange()
                          << SettingsCheck();
}

// The home window, which stands in for the tray this desktop lacks: a
// click on each of its rows reaches what the row names.
void TestComposition::aHomeWindowRowReachesItsEffect()
{
    QFETCH(QString, row);
    QFETCH(QString, effect);
    QFETCH(SettingsNavigation::Tab, tab);
    QFETCH(SettingsChange, before);
    QFETCH(SettingsCheck, picked);
    if (before) {
        Settings settings = Store::shared().settings();
        before(settings);
        Store::shared().setSettings(settings);
    }
    const QByteArray path = qgetenv("PATH");
    test::OpenerStandIn opener;
    QVERIFY(opener.isReady());
    // Qt looks the opener up once for the process: it is to find the suite's
    // own, which hands the page on, not this case's.
    const test::ScopedEnv suiteOpener("PATH", path);
    const test::ScopedEnv links("TEST_LINK_OPENER", QFile::encodeName(opener.program()));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    bool quitReady = false;
    QObject::connect(&delegate, &AppDelegate::quitReady, [&quitReady] { quitReady = true; });
    delegate.applicationDidFinishLaunching();
    const auto terminate = qScopeGuard([&delegate] { delegate.applicationWillTerminate(); });

    HomeWindowPanel& home = m_composition->home();
    QTRY_VERIFY_WITH_TIMEOUT(home.window() && home.window()->isExposed(), 20000);
    QQuickWindow* window = home.window();
    auto* list = qobject_cast<QQuickItem*>(test::findItem(window->contentItem(), QStringLiteral("rows")));
    QVERIFY(list);
    const QVariantList rows = home.model().rows();
    const auto index = std::find_if(rows.cbegin(), rows.cend(), [&row](const QVariant& entry) {
        return entry.toMap().value(QStringLiteral("title")).toString() == row;
    });
    QVERIFY2(index != rows.cend(), qPrintable(row));
    // Scrolled to, as the user scrolls a long window.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(index - rows.cbegin())), Q_ARG(int, 4));
    QQuickItem* shown = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((shown = test::shownItem(QStringLiteral("row"), [&row](QQuickItem& item) {
                                  return item.property("text").toString() == row;
                              })),
                             20000);
    QTest::mouseClick(window, Qt::LeftButton, {}, shown->mapToScene(shown->boundingRect().center()).toPoint());

    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    const auto settingsPage = [windows] {
        const QQuickWindow* settings = windows->window(WindowHost::Window::settings);
        return settings && settings->isVisible() && windows->settingsShell() ? windows->settingsShell()->title()
                                                                               : QString();
    };
    if (effect == u"settings") {
        QTRY_COMPARE_WITH_TIMEOUT(settingsPage(), SettingsNavigation::title(tab), 20000);
    } else if (effect == u"dictation") {
        QTRY_COMPARE_WITH_TIMEOUT(delegate.controller().phase().kind, DictationController::Phase::Kind::recording, 20000);
        delegate.controller().cancel(false);
    } else if (effect == u"meeting") {
        QTRY_VERIFY_WITH_TIMEOUT(delegate.meetings().isRecording() && m_pulse->microphoneOpen(), 30000);
    } else if (effect == u"file") {
        QTRY_VERIFY_WITH_TIMEOUT(windows->window(WindowHost::Window::fileTranscription)
                                     && windows->window(WindowHost::Window::fileTranscription)->isVisible(),
                                 20000);
    } else if (effect == u"library") {
        const std::optional<QUrl> base = delegate.library().baseURL();
        QVERIFY(base);
        QTRY_COMPARE_WITH_TIMEOUT(opener.pages(), QList<QUrl>{*base}, 20000);
    } else if (effect == u"stored") {
        QTRY_VERIFY_WITH_TIMEOUT(picked(Store::shared().settings()), 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(quitReady, 20000);
    }
}

// The island bar's window and scene are not made with the launch, which
// shows its first window sooner, but once that window has drawn.
void TestComposition::theIslandIsMadeAfterTheFirstFrame()
{
    const auto islandWindow = []() -> NotchCardPanel* {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* panel = qobject_cast<NotchCardPanel*>(window);
            if (panel && panel->card() && panel->card()->property("island").value<QObject*>())
                return panel;
        }
        return nullptr;
    };
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const auto terminate = qScopeGuard([&delegate] { delegate.applicationWillTerminate(); });
    QVERIFY(FlowBarController::current());
    QVERIFY(!islandWindow());
    QTRY_VERIFY_WITH_TIMEOUT(islandWindow(), 20000);
    NotchCardPanel* island = islandWindow();
    QVERIFY2(island->error().isEmpty(), qPrintable(island->error()));
    QVERIFY(!island->isVisible());
}

// The access checks read nothing with the launch, but once its first window
// has drawn: then the folders a new home holds read as reachable.
void TestComposition::theAccessChecksRunOnceTheFirstWindowDrew()
{
    const QString home = m_data->file(QStringLiteral("reach-home"));
    for (const char* name : {"Desktop", "Documents", "Downloads", "Pictures"})
        QVERIFY(QDir().mkpath(home + u'/' + QLatin1String(name)));
    const test::ScopedEnv homeEnv("HOME", home.toUtf8());
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    SetupAccess& access = m_composition->setupAccess();
    using Reach = SetupAccess::FolderReach;
    QVERIFY(access.folders() != Reach::listable);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    bool drawn = false;
    connect(&delegate, &AppDelegate::firstWindowDrawn, &delegate, [&drawn] { drawn = true; });
    delegate.applicationDidFinishLaunching();
    const auto terminate = qScopeGuard([&delegate] { delegate.applicationWillTerminate(); });
    QVERIFY(access.folders() != Reach::listable);
    QTRY_VERIFY_WITH_TIMEOUT(drawn, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(access.folders() == Reach::listable && access.pictures() == Reach::listable, 20000);
}

// A row of the built-and-waiting table whose file is gone is stale.
void TestComposition::builtAndWaitingRowsNameFiles()
{
    for (const auto& [file, area] : builtAndWaiting())
        QVERIFY2(QFile::exists(vimsel::test::projectFile(QStringLiteral("src/") + QLatin1String(file))),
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
    QTRY_VERIFY_WITH_TIMEOUT(page->panel()->isVisible(), 20000);
    QCOMPARE(page->model().title(), QStringLiteral("\u2068Trip plan\u2069"));
    QCOMPARE(page->model().source(), QStringLiteral("# Trip plan\n> Three days in Lisbon\n"));
    // Read by the page's grammar: a title and an answer.
    QCOMPARE(page->model().blocks().size(), 2);
    QCOMPARE(page->model().blocks().at(1).block.kind(), PageBlock::Kind::answer);
    page->close();
    QVERIFY(!page->panel()->isVisible());

    m_composition->jobCards().notice().show(*trip, false);
    QVERIFY(m_composition->jobCards().notice().handleKey(Qt::Key_Return));
    QTRY_VERIFY_WITH_TIMEOUT(page->panel()->isVisible(), 20000);
    QCOMPARE(page->model().jobID(), std::optional<QUuid>(trip->id));
    page->close();
}

namespace {

// The texts the shown windows draw.
void shownTexts(QQuickItem* item, QStringList& out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput"))
        out << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        shownTexts(child, out);
}

QStringList shownTexts()
{
    QStringList out;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            shownTexts(quick->contentItem(), out);
    return out;
}

} // namespace

// What the composed app shows names keys as a Linux keyboard does, never
// by the other system's glyphs or name.
void TestComposition::shownTextsNameLinuxKeys()
{
    auto* home = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    QVERIFY(home);
    static const QRegularExpression foreign(QStringLiteral("[\u2318\u2303\u2325]|\\bMac\\b"));
    for (const HomePanel::Page page : {HomePanel::Page::Home, HomePanel::Page::Settings}) {
        home->show(true, page);
        QTRY_VERIFY_WITH_TIMEOUT(shownTexts().join(u' ').contains(page == HomePanel::Page::Home ? u"Hands-free" : u"Quick settings."), 20000);
        const QStringList texts = shownTexts();
        for (const QString& text : texts)
            QVERIFY2(!text.contains(foreign), qPrintable(text));
        QVERIFY(texts.contains(QStringLiteral("Hold")) || page == HomePanel::Page::Settings);
    }
    home->hide();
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

// A Talk turn's exchange shows on the settings window's Library page, in
// its Conversations section.
void TestComposition::theLibraryPageListsTheConversation()
{
    // The peer answers with the reply an earlier case queued, or this one.
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->on("POST", QStringLiteral("/v1/talk"), talkReply(QStringLiteral("Blue and green.")));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    delegate.assistant().askTyped(QStringLiteral("which colours are on the page?"));
    const auto remembered = [this] {
        QFile conversation(m_data->file(QStringLiteral("memory/conversation.json")));
        return conversation.open(QIODevice::ReadOnly) && conversation.readAll().contains("which colours are on the page?");
    };
    QTRY_VERIFY_WITH_TIMEOUT(remembered(), 30000);

    delegate.showSettings(SettingsNavigation::Tab::library);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QVERIFY(window && window->isVisible());
    QVERIFY(!windows->settingsShell()->placeholder());
    auto* page = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    QQuickItem* sections = test::findItem(window->contentItem(), QStringLiteral("sections"));
    QVERIFY(sections);
    QVERIFY(page->sections().last().second.startsWith(QStringLiteral("Conversations \u00B7 ")));
    page->setSection(LibraryPageModel::talks);
    QQuickItem* rows = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((rows = test::findItem(window->contentItem(), QStringLiteral("conversationRows"))), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(rows->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(rows->property("count").toInt() >= 1, 20000);
    const QVariantList listed = page->conversations()->property("rows").toList();
    QCOMPARE(listed.first().toMap().value(QStringLiteral("question")).toString(),
             QStringLiteral("\u201Cwhich colours are on the page?\u201D"));
    delegate.applicationWillTerminate();
}

// A lesson in the real lesson store shows in the Library page's Lessons
// section, opens in the player, replays from the chosen step as a live
// guide, and prints through the export sheet into Downloads.
void TestComposition::aStoredLessonPlaysAndPrintsFromTheLibraryPage()
{
    const test::ScopedEnv home("HOME", m_data->file(QStringLiteral("home")).toUtf8());
    const test::ScopedEnv config("XDG_CONFIG_HOME", m_data->file(QStringLiteral("home/.config")).toUtf8());
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    Lesson lesson;
    lesson.id = json::uuidText(QUuid::createUuid());
    lesson.name = QStringLiteral("Send the report");
    lesson.appName = QStringLiteral("Files");
    lesson.created = QDateTime::currentDateTimeUtc();
    lesson.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Open the folder.")}
                 << LessonStep{LessonStep::Kind::wait, QStringLiteral("Wait for it to open.")};
    QVERIFY(m_services->library.lessons->save(lesson));

    delegate.showSettings(SettingsNavigation::Tab::library);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QVERIFY(window && window->isVisible());
    auto* page = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    QCOMPARE(page->sections().at(2).second, QStringLiteral("Lessons \u00B7 1"));
    page->setSection(LibraryPageModel::lessons);
    QQuickItem* title = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((title = test::findItem(window->contentItem(), QStringLiteral("playerTitle"))) && title->isVisible(), 20000);
    QCOMPARE(title->property("text").toString(), QStringLiteral("Send the report."));
    QTRY_COMPARE_WITH_TIMEOUT(test::itemsNamed(window->contentItem(), QStringLiteral("lessonRow")).size(), 1, 20000);

    // Play from the second step: the assistant's guide takes it from there.
    LessonPlayerModel* player = page->lessonsList()->player();
    QVERIFY(player);
    player->setStep(1);
    player->play();
    GuideControl& guides = m_services->actions.guideLines->control();
    QTRY_VERIFY_WITH_TIMEOUT(guides.guide() && guides.guide()->lesson, 30000);
    QCOMPARE(guides.guide()->lesson->name, lesson.name);
    QTRY_COMPARE_WITH_TIMEOUT(guides.guide()->current ? guides.guide()->current->text : QString(),
                              QStringLiteral("Wait for it to open."), 30000);
    delegate.assistant().stopGuide();

    // Export PDF, then Save to Downloads: a real file under the lesson's name.
    player = page->lessonsList()->player();
    player->exportPDF();
    QVERIFY(player->sheet());
    QQuickItem* facts = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((facts = test::findItem(window->contentItem(), QStringLiteral("facts"))) && facts->isVisible(), 20000);
    player->sheet()->save();
    QVERIFY(!player->sheet());
    QFile saved(m_data->file(QStringLiteral("home/Downloads/Send the report.pdf")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("%PDF-"));

    // Delete, then leave the section: the lesson leaves the store at once.
    player->remove();
    QVERIFY(page->lessonsList()->undoShown());
    QVERIFY(m_services->library.lessons->find(lesson.name));
    page->setSection(LibraryPageModel::recent);
    QVERIFY(m_services->library.lessons->lessons().isEmpty());
    delegate.applicationWillTerminate();
}

// Pinning a helper shows the rail on the screen edge; the settings
// window's Helpers page lists it, its name isolated in the switch's label,
// and its switch hides the rail at once.
void TestComposition::aPinnedHelperShowsTheRailAndThePage()
{
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* rail = dynamic_cast<HelperRail*>(m_services->helpers.helperDock);
    QVERIFY(rail);
    HelperStore* store = m_services->helpers.store;
    const QList<Helper> helpers = store->helpers();
    QVERIFY(!helpers.isEmpty());
    for (const Helper& helper : helpers)
        QVERIFY(store->update(helper.id, [](Helper& h) { h.pinned = false; }));
    QTRY_VERIFY_WITH_TIMEOUT(!rail->railWindow() || !rail->railWindow()->isVisible(), 20000);
    QVERIFY(store->update(helpers.first().id, [](Helper& h) {
        h.pinned = true;
        h.name = QStringLiteral("Ada\u202Eevil");
    }));
    QTRY_VERIFY_WITH_TIMEOUT(rail->railWindow() && rail->railWindow()->isVisible(), 20000);
    QCOMPARE(rail->railWindow()->width(), 26);

    delegate.showSettings(SettingsNavigation::Tab::helpers);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QVERIFY(!windows->settingsShell()->placeholder());
    auto* page = qobject_cast<HelpersPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    const QString tileName = QStringLiteral("tile-") + helpers.first().id.toString(QUuid::WithoutBraces);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), tileName), 20000);
    QQuickItem* pin = test::findItem(test::findItem(window->contentItem(), tileName), QStringLiteral("pin"));
    QVERIFY(pin);
    QCOMPARE(pin->property("label").toString(), QStringLiteral("Show \u2068Adaevil\u2069 on the screen edge"));
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("railSwitch")), 20000);
    page->setDockOn(false);
    QVERIFY(!rail->railWindow()->isVisible());
    page->setDockOn(true);
    QVERIFY(rail->railWindow()->isVisible());
    for (const Helper& helper : helpers)
        QVERIFY(store->update(helper.id, [&helper](Helper& h) {
            h.pinned = helper.pinned;
            h.name = helper.name;
        }));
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
    // What the microphone heard is transcribed before the toggle ends the meeting.
    const auto heardYou = [&meetings] {
        const QList<MeetingSegment> segments = meetings.liveSegments();
        return std::any_of(segments.cbegin(), segments.cend(),
                           [](const MeetingSegment& segment) { return segment.speaker == QLatin1String("You"); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(heardYou(), 60000);
    delegate.menuActions().perform(toggle);
    QTRY_VERIFY_WITH_TIMEOUT(!meetings.isRecording() && !store.meetings().isEmpty(), 60000);
    const Meeting& meeting = store.meetings().first();
    QVERIFY(std::any_of(meeting.segments.cbegin(), meeting.segments.cend(),
                        [](const auto& segment) { return segment.speaker == QLatin1String("You"); }));
    QVERIFY(meeting.duration > 3);
}

// On X11 the island may offer video, and the meeting's video recorder
// films the screen into a part file that becomes the meeting's movie.
void TestComposition::aMeetingVideoIsFilmedHere()
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        VIMSEL_MISSING_PREREQUISITE("ffprobe is not installed");
    const QString library = m_data->file(QStringLiteral("movies"));
    QVERIFY(QDir().mkpath(library));
    Preferences::shared().setString(QString::fromLatin1(Recording::recordingsFolderKey), library);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    MeetingVideoRecorder& video = delegate.video();
    QVERIFY(video.canRecordWindow());
    CaptureRequest request;
    request.source = CaptureRequest::Display{platform::QtDisplayList().displays().front().id};
    request.canvas = QSize(1920, 1080);
    request.microphone = true;
    request.systemAudio = true;
    request.title = QStringLiteral("Filmed");
    video.start(request);
    QCOMPARE(video.state(), MeetingVideoRecorder::State::recording);
    const auto parts = [] {
        QStringList found;
        for (const QFileInfo& folder : QDir(CaptureManifest::inProgressFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            found += QDir(folder.filePath()).entryList({QStringLiteral("part-*.mp4")});
        return found;
    };
    QCOMPARE(parts(), QStringList{QStringLiteral("part-0001.mp4")});
    QTest::qWait(3000);
    const auto saved = test::runTask(video.stop());
    Preferences::shared().remove(QString::fromLatin1(Recording::recordingsFolderKey));
    QVERIFY(saved.value && *saved.value);
    QCOMPARE(Store::shared().recordings().first().title, QStringLiteral("Filmed"));
    const QStringList tracks = test::VideoClips::tracks(QDir(library).filePath((*saved.value)->fileName));
    QVERIFY2(tracks.contains(QStringLiteral("h264,1920,1080,15/1")), qPrintable(tracks.join(' ')));
    QCOMPARE(std::count_if(tracks.begin(), tracks.end(), [](const QString& track) { return track.startsWith("aac"); }), 1);
    QVERIFY(parts().isEmpty());
}

// The composed director is the real one: with no call window on screen it
// says what it waits for, and stopping leaves no video behind.
void TestComposition::aMeetingsVideoWaitsForTheCallWindow()
{
    QStringList notes;
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    auto* director = dynamic_cast<CallVideoDirector*>(&delegate.videoDirector());
    QVERIFY(director);
    // The look-up of the windows may come back before begin() does: the
    // notes are read as they change.
    director->onStatusChanged = [&notes, director, shown = director->onStatusChanged] {
        notes << director->videoNote().value_or(QString());
        if (shown)
            shown();
    };
    director->begin(QUuid::createUuid(), QStringLiteral("Weekly sync"), QStringLiteral("Google Meet"));
    QCOMPARE(director->source(), MeetingVideoDirector::Source::waitingForWindow);
    QTRY_COMPARE_WITH_TIMEOUT(notes,
                              (QStringList{QStringLiteral("Looking for the \u2068Google Meet\u2069 window\u2026"),
                                           QStringLiteral("Video starts when the \u2068Google Meet\u2069 window appears")}),
                              30000);
    test::awaitTask(director->stop());
    QCOMPARE(director->source(), MeetingVideoDirector::Source::none);
    QVERIFY(!director->isRecording());
    QCOMPARE(delegate.video().state(), MeetingVideoRecorder::State::idle);
}

// The menu's "Transcribe a file…" opens the real window; a file dropped on
// it through a link is transcribed on this computer and shows in its
// editor; a file named to reverse the window's sentence does not.
void TestComposition::theMenusFileWindowTranscribesOnThisComputer()
{
    const QList<test::SpeechClip> clips = test::libriVoxClips();
    if (clips.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("pocketsphinx-testdata is not installed");
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    MenuRow row;
    row.action = MenuAction::openFileTranscription;
    delegate.menuActions().perform(row);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QQuickWindow* window = windows->window(WindowHost::Window::fileTranscription);
    QVERIFY(window && window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("dropZone")), 20000);
    auto* model = window->property("model").value<FileTranscriptionModel*>();
    QVERIFY(model);
    QVERIFY(!model->engineChoice());
    QTemporaryDir dropped;
    const QString link = dropped.filePath(QStringLiteral("talk.wav"));
    QVERIFY(QFile::link(clips.first().wavPath, link));
    QVERIFY(model->dropped({QUrl::fromLocalFile(link)}));
    QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 60000);
    QVERIFY2(model->done(), qPrintable(model->status()));
    QVERIFY(!model->text().isEmpty());
    QCOMPARE(test::findItem(window->contentItem(), QStringLiteral("transcript"))->property("text").toString(),
             model->text());
    QVERIFY(test::findItem(window->contentItem(), QStringLiteral("saveSubtitles"))->isVisible());

    const QString reversing = dropped.filePath(QStringLiteral("bidi2-\u202Etxt.evil.wav"));
    QVERIFY(QFile(reversing).open(QIODevice::WriteOnly));
    QVERIFY(model->dropped({QUrl::fromLocalFile(reversing)}));
    QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), 60000);
    QQuickItem* warning = test::findItem(window->contentItem(), QStringLiteral("warning"));
    QTRY_VERIFY_WITH_TIMEOUT(warning && warning->isVisible(), 20000);
    QCOMPARE(warning->property("text").toString(),
             QStringLiteral("\u201C\u2068bidi2-txt.evil.wav\u2069\u201D isn't an audio or video file."));
    window->close();
}

// The dates of an event reply are read by the calendar's own rules: no zone
// means local time, a date alone or a lower-case z is refused.
void TestComposition::eventDatesReadByTheCalendarsRules()
{
    const auto assistant = m_services->talk.makeAssistant(Store::shared());
    QVERIFY(m_composition->talk().replyDispatcher());
    const auto& parse = m_composition->talk().replyDispatcher()->services().cards.parseEventDate;
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(parse(QStringLiteral("2026-11-04T14:00:00"), now),
             QDateTime(QDate(2026, 11, 4), QTime(14, 0), QTimeZone::systemTimeZone()));
    QCOMPARE(parse(QStringLiteral("2026-11-04T14:00:00-0500"), now),
             QDateTime(QDate(2026, 11, 4), QTime(19, 0), Qt::UTC));
    QCOMPARE(parse(QStringLiteral("2026-11-04"), now), std::nullopt);
    QCOMPARE(parse(QStringLiteral("2026-11-04T14:00:00z"), now), std::nullopt);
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

// A board from a reply is filed in the library with a picture of its
// panel; closed, it is presented again over the backdrop until dismissed.
void TestComposition::aBoardIsKeptInTheLibraryAndPresentedAgain()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    const QString reply = QStringLiteral(
        "Here are the steps.\n[BOARD: {\"id\":\"steps\",\"title\":\"Steps\",\"items\":[{\"text\":\"Mix\"},"
        "{\"text\":\"Bake\"}]}]\n");
    m_peer->setHandler([reply](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QLatin1String("/v1/talk"))
            return std::nullopt;
        return talkReply(reply);
    });
    auto* boards = dynamic_cast<BoardPanels*>(m_services->boards.manager);
    auto* drawings = dynamic_cast<SavedDrawings*>(m_services->library.library);
    QVERIFY(boards && drawings);
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    delegate.assistant().askTyped(QStringLiteral("how do I bake bread?"));
    QTRY_COMPARE_WITH_TIMEOUT(boards->openCount(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!drawings->items().isEmpty(), 10000);
    const LibraryItem item = drawings->items().first();
    QCOMPARE(item.kind, QString::fromLatin1(LibraryItem::board));
    QCOMPARE(item.title, QStringLiteral("Steps"));
    QCOMPARE(item.question, QStringLiteral("how do I bake bread?"));
    // The picture is the open panel's own, taken once it has drawn.
    QTRY_VERIFY_WITH_TIMEOUT(drawings->thumbnail(item.id).has_value(), 15000);
    const QImage picture = *drawings->thumbnail(item.id);
    QVERIFY(picture.width() > 100 && picture.height() > 50);
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(pixels.pixel(pixels.width() / 2, pixels.height() / 2)), 255);
    QVERIFY(QFileInfo::exists(QDir(drawings->folder()).filePath(item.id + QStringLiteral(".png"))));
    QCOMPARE(item.id, json::uuidText(QUuid::fromString(item.id)));
    // The open panel as it draws itself, and the board drawn off screen.
    QWindow* open = boards->panel(QStringLiteral("steps"));
    const std::optional<QImage> grabbed = test::awaitTask(drawings->services().grabBoardPanel(QStringLiteral("steps")));
    QVERIFY(open && grabbed);
    QCOMPARE(grabbed->size(), open->size() * open->devicePixelRatio());
    const std::optional<QImage> drawn = drawings->services().boardPreview(item.payload, QRectF(0, 0, 1920, 1080));
    QVERIFY(drawn && !drawn->isNull());
    QVERIFY(!drawings->exporter()->services().boardPreview(QStringLiteral("not a board"), QRectF(0, 0, 1920, 1080)));

    m_services->panels.clearTray->clearEverything();
    QCOMPARE(boards->openCount(), 0);
    Presenter& presenter = *m_services->library.presenter;
    presenter.present(item, true);
    QCOMPARE(boards->openCount(), 1);
    QWindow* panel = boards->panel(QStringLiteral("steps"));
    QVERIFY(panel);
    QCOMPARE(presenter.presented(), std::optional(Presenter::Presented{QString::fromLatin1(LibraryItem::board),
                                                                       QStringLiteral("steps")}));
    QVERIFY(presenter.backdrop() && presenter.backdrop()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 10000);
    const QRect display = panel->screen()->geometry();
    QVERIFY(std::abs(panel->geometry().center().x() - display.center().x()) <= 2);
    presenter.dismiss();
    QTRY_COMPARE_WITH_TIMEOUT(boards->openCount(), 0, 10000);
    QCOMPARE(presenter.presented(), std::nullopt);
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
        return talkReply(QStringLiteral("Building it.\n[IMAGES: steam engine]\n"));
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
             qPrintable(prompt.right(900)));
    // The reply's pictures line shows that same photo, and the turn keeps it
    // for the check of its sketch.
    auto* card = dynamic_cast<ResultCardModel*>(m_services->cards.resultCard);
    QVERIFY(card);
    QTRY_VERIFY_WITH_TIMEOUT(!card->referencePicture().isNull(), 30000);
    const TalkTurn* turn = m_composition->talk().turn();
    QVERIFY(turn && turn->reference(m_composition->talk().assistant()->talkRun()));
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
    // The 3-D scene joins the panel a couple of frames after its first.
    QTRY_VERIFY_WITH_TIMEOUT(!itemsNamed(window->contentItem(), QStringLiteral("sketchView")).isEmpty(), 30000);
    QVERIFY(dynamic_cast<ScreenClearTray*>(m_services->panels.clearTray)->services().sketchesOpen());
    // The library keeps it with a picture of its view, the desk on it.
    vimsel::Library* library = m_services->library.library;
    const auto drawnPixels = [library] {
        for (const LibraryItem& item : library->items()) {
            if (!item.isSketch() || item.sourceID != QLatin1String("desk"))
                continue;
            const std::optional<QImage> picture = library->thumbnail(item.id);
            int drawn = 0;
            for (int y = 0; picture && y < picture->height(); ++y)
                for (int x = 0; x < picture->width(); ++x)
                    drawn += qAlpha(picture->pixel(x, y)) > 200 ? 1 : 0;
            return drawn;
        }
        return -1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(drawnPixels() > 400, qPrintable(QString::number(drawnPixels())), 30000);

    m_peer->clearRequests();
    assistant.askTyped(QStringLiteral("make it taller"));
    // The built sketch's review may reach the peer first: the turn is the
    // request that carries the question.
    const auto turnPrompt = [this] {
        for (const test::AccountPeer::Request& request : m_peer->requestsTo("POST", QStringLiteral("/v1/talk"))) {
            const QString text = request.json().value("turn").toObject().value("text").toString();
            if (text.contains(QStringLiteral("make it taller")))
                return text;
        }
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!turnPrompt().isEmpty(), 30000);
    const QString prompt = turnPrompt();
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
// keeps it as a lesson in lessons.json and becomes the waiting step, and a
// later reply replays the lesson.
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
    // That reply gave no step: its last line becomes one, waiting for the
    // user, on the island's card in place of a problem.
    QTRY_COMPARE_WITH_TIMEOUT(currentText(), QStringLiteral("Kept it."), 30000);
    QCOMPARE(guides.guide()->current->kind, LessonStep::Kind::wait);
    QTRY_VERIFY_WITH_TIMEOUT(FlowBarController::current()->state().assistant.card
                                 && FlowBarController::current()->state().assistant.card->text == QStringLiteral("Kept it."),
                             10000);
    QVERIFY(!FlowBarController::current()->state().assistant.card->problem);

    // A replay while that step is current starts the lesson's own guide.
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

// The extension's recording of a call tab, posted to the composed server:
// a finished one is stored in the library with the meeting its start began
// taking notes of; one that the quit cut short is recovered at the next
// launch.
void TestComposition::aTabRecordingIsStoredAndRecovered()
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        VIMSEL_MISSING_PREREQUISITE("ffmpeg is not installed");
    QTemporaryDir clips;
    const QString clip = clips.filePath("tab.webm");
    QVERIFY(test::VideoClips::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=15:duration=3",
                                             "-c:v", "libvpx", "-b:v", "200k", "-f", "webm", "-y", clip}));
    QFile clipFile(clip);
    QVERIFY(clipFile.open(QIODevice::ReadOnly));
    const QByteArray webm = clipFile.readAll();
    Store& store = Store::shared();
    store.setRecordings({});
    const QString library = Recording::folderUrl(Preferences::shared());
    {
        AppDelegate delegate(m_composition->services());
        m_composition->attach(delegate);
        delegate.applicationDidFinishLaunching();
        const quint16 port = quint16(delegate.library().baseURL().value_or(QUrl()).port());
        QVERIFY(port != 0);
        const QByteArray origin = "Origin: chrome-extension://" + ExtensionManifest::shipped().id.toLatin1();
        const auto post = [port, &origin](const QByteArray& path, const QByteArray& body) {
            const test::Answer answer = test::send(port, test::request("POST", path, port, {origin}, body));
            return answer.status == 200 ? answer.json() : QJsonObject{{"status", answer.status}};
        };

        const QJsonObject started = post("/api/tab/start", R"({"mime":"video/webm","title":"Weekly sync"})");
        QVERIFY2(started.value("ok").toBool(), QJsonDocument(started).toJson().constData());
        const QByteArray id = started.value("id").toString().toLatin1();
        MeetingRecorder& meetings = delegate.meetings();
        QTRY_VERIFY_WITH_TIMEOUT(meetings.isRecording(), 20000);
        for (qsizetype at = 0; at < webm.size(); at += 8192)
            QCOMPARE(post("/api/tab/chunk/" + id, webm.mid(at, 8192)), QJsonObject({{"ok", true}}));
        QCOMPARE(post("/api/tab/finish/" + id, R"({"duration":3})"), QJsonObject({{"ok", true}}));
        QTRY_COMPARE_WITH_TIMEOUT(store.recordings().size(), 1, 20000);
        const Recording made = store.recordings().first();
        QCOMPARE(made.title, QStringLiteral("Weekly sync"));
        QCOMPARE(made.meetingID, std::optional(meetings.currentMeetingID()));
        QVERIFY(made.fileName.endsWith(QStringLiteral(" Meeting (Meet tab).webm")));
        QFile stored(QDir(library).filePath(made.fileName));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), webm);

        const QJsonObject cut = post("/api/tab/start", R"({"title":"Cut short"})");
        QVERIFY(cut.value("ok").toBool());
        QCOMPARE(post("/api/tab/chunk/" + cut.value("id").toString().toLatin1(), webm), QJsonObject({{"ok", true}}));
        QVERIFY(QFileInfo::exists(QDir(CaptureManifest::inProgressFolder()).filePath(cut.value("id").toString())));
        test::awaitTask(meetings.stop());
        delegate.applicationWillTerminate();
    }

    AppDelegate relaunched(m_composition->services());
    m_composition->attach(relaunched);
    relaunched.applicationDidFinishLaunching();
    const auto recovered = [&store] {
        return std::find_if(store.recordings().cbegin(), store.recordings().cend(), [](const Recording& recording) {
            return recording.title == QStringLiteral("Cut short (recovered)");
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(recovered() != store.recordings().cend(), 20000);
    QFile kept(QDir(library).filePath(recovered()->fileName));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), webm);
    // The folder goes once the record is on disk.
    QTRY_VERIFY_WITH_TIMEOUT(QDir(CaptureManifest::inProgressFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(), 20000);
    relaunched.applicationWillTerminate();
}

// With the extension polling, a spoken browser task runs as the browser
// agent, whose first command reaches the extension's poll.
// The assistant page's "Add to Chrome" starts the real set-up: the
// extension's copy is made again in the data folder, the file manager is
// asked to show it, and the card beside the browser says that Chrome's page
// did not open (no Google Chrome here).
void TestComposition::addToChromeCopiesTheExtensionAndShowsTheCard()
{
    test::FileManagerStandIn files;
    QVERIFY(files.registerOnBus());
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    // The copy is refreshed once the first window is out.
    const QString copy = m_data->file(QStringLiteral("ChromeExtension"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy + QStringLiteral("/manifest.json")), 20000);
    QVERIFY(QDir(copy).removeRecursively());

    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::assistant);
    QQuickWindow* settings = windows->window(WindowHost::Window::settings);
    QQuickItem* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = test::findItem(settings->contentItem(), QStringLiteral("extensionSetup"))), 20000);
    QCOMPARE(button->property("text").toString(), QStringLiteral("Add to Chrome"));
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy + QStringLiteral("/manifest.json")), 20000);
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/bridge.js")));
    QTRY_COMPARE_WITH_TIMEOUT(files.shownItems, QStringList{QUrl::fromLocalFile(copy).toString()}, 20000);
    QQuickWindow* card = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* quick = qobject_cast<QQuickWindow*>(window);
                    quick && quick->isVisible() && test::findItem(quick->contentItem(), QStringLiteral("extensionSetupCard")))
                    card = quick;
            return card != nullptr;
        }(),
        10000);
    QCOMPARE(test::findItem(card->contentItem(), QStringLiteral("title"))->property("text").toString(),
             QStringLiteral("Add Vimsel to Chrome."));
    QVERIFY(test::findItem(card->contentItem(), QStringLiteral("problem"))->isVisible());
    QVERIFY(!test::findItem(card->contentItem(), QStringLiteral("steps"))->isVisible());
    // Its close button ends the walk-through.
    auto* setup = test::findItem(card->contentItem(), QStringLiteral("extensionSetupCard"))->property("setup").value<QObject*>();
    QVERIFY(setup && QMetaObject::invokeMethod(setup, "close"));
    QTRY_VERIFY_WITH_TIMEOUT(!card->isVisible(), 20000);
    delegate.applicationWillTerminate();
}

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
    QCOMPARE(working.first().toMap().value("title").toString(), QStringLiteral("\u2068Kettle prices\u2069"));
    QCOMPARE(working.first().toMap().value("count").toString(), QStringLiteral("1 of 2"));

    QFile(m_agentFolder + QStringLiteral("/release")).open(QIODevice::WriteOnly);
    // The run's end (its outputs listed), not only the turn's.
    QTRY_VERIFY_WITH_TIMEOUT(jobs->job(job->id)->finished && !jobs->isRunning(job->id), 20000);
    const Job done = *jobs->job(job->id);
    QCOMPARE(done.status, Job::Status::done);
    QCOMPARE(done.outputs, QStringList{QStringLiteral("prices.txt")});
    QCOMPARE(done.threadID, QStringLiteral("th-1"));
    QCOMPARE(done.checklistProgress(), std::make_pair(2, 2));
    // The finished notice, and the job's result in front at home.
    const JobNotice& notice = m_composition->jobCards().notice();
    QTRY_VERIFY_WITH_TIMEOUT(notice.isUp(), 20000);
    QCOMPARE(notice.title(), QStringLiteral("Kettle prices"));
    QVERIFY(view.working().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(view.frontCard().value("title").toString(), QStringLiteral("\u2068Kettle prices\u2069"), 20000);
    delegate.applicationWillTerminate();
}

// A helper's task from Talk's reply runs in the helper's run folder, its
// memory goes into the prompt, and what it reported is remembered; a skill
// line starts a research job.
void TestComposition::aHelpersJobRunsInItsFolderAndRemembers()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    HelperStore* helpers = m_services->helpers.store;
    QVERIFY(jobs && helpers);
    QFile::remove(m_agentFolder + QStringLiteral("/release"));
    QFile::remove(m_agentFolder + QStringLiteral("/arguments.json"));
    const Helper scout = helpers->helpers().first();
    QCOMPARE(scout.name, QStringLiteral("Scout"));
    helpers->remember(QStringLiteral("Prefers shops that ship to Ireland"), scout);

    const auto job = jobs->startJob(QStringLiteral("Kettle prices"), QStringLiteral("find kettle prices"), scout,
                                    std::nullopt);
    QVERIFY(job);
    const QString run = jobs->folder(*job);
    QCOMPARE(QFileInfo(run).dir().path(), helpers->folder(scout) + QStringLiteral("/runs"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_agentFolder + QStringLiteral("/arguments.json")), 20000);
    QFile(m_agentFolder + QStringLiteral("/release")).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(jobs->job(job->id)->finished && !jobs->isRunning(job->id), 20000);
    QVERIFY(QFileInfo::exists(run + QStringLiteral("/output/prices.txt")));
    QFile memory(helpers->folder(scout) + QStringLiteral("/MEMORY.md"));
    QVERIFY(memory.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = memory.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith(": Prefers shops that ship to Ireland"));
    QVERIFY(lines[1].endsWith(": Made prices.txt."));
    QCOMPARE(helpers->helper(scout.id)->runs, 1);
    QVERIFY(helpers->helper(scout.id)->lastRun);

    QVERIFY(m_services->connectors.skillResearch->research(QStringLiteral("Figma")));
    QCOMPARE(jobs->jobs().first().title, QStringLiteral("Skill: Figma"));
    jobs->stopJob(jobs->jobs().first().id);
    delegate.applicationWillTerminate();
}

// A job's launch in the composed app: the account's connected apps give the
// apps connector and its guidance, and a local connector of the settings
// passes the command check that lets it into the run.
void TestComposition::aJobGetsTheAppsConnectorAndLocalServers()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-apps"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->on("GET", QStringLiteral("/v1/apps/accounts"),
               test::AccountPeer::Reply::json(
                   200, QJsonObject{{"accounts", QJsonArray{QJsonObject{{"id", "acc_1"},
                                                                        {"slug", "googlesheets"},
                                                                        {"name", "Google Sheets"},
                                                                        {"status", "ACTIVE"}}}}}));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    QVERIFY(jobs);
    auto* runner = dynamic_cast<AgentRunner*>(&jobs->runner());
    QVERIFY(runner);
    const AgentRunner::Hooks& launch = runner->hooks();
    CloudService* cloud = m_services->cloud.service;
    QVERIFY(cloud);
    if (!cloud->account())
        QVERIFY(test::awaitTask(cloud->refreshAccount()));
    QVERIFY(cloud->account());

    test::awaitTask(launch.loadConnectedApps());
    const std::optional<Connector> apps = launch.appsConnector();
    QVERIFY(apps);
    QCOMPARE(apps->id, launch.catalogue.appsConnectorID);
    QVERIFY2(apps->url.startsWith(m_peer->baseUrl() + QStringLiteral("/v1/apps/mcp")), qPrintable(apps->url));
    QCOMPARE(apps->resolvedToken(), std::optional<QString>(QStringLiteral("tok-apps")));
    QVERIFY(!apps->url.contains(QStringLiteral("acc_1")));
    QVERIFY(launch.appsGuidance().contains(QStringLiteral("Google Sheets")));
    QCOMPARE(jobs->hooks().appsConnector(), apps);

    Connector local;
    local.name = QStringLiteral("Files");
    local.command = QStringLiteral("sh");
    local.environment = {{"PORT", "8080"}};
    const auto server = launch.catalogue.validate(local);
    QVERIFY(server);
    QVERIFY(QFileInfo(server->command).isAbsolute());
    QCOMPARE(server->environment.value(QStringLiteral("PORT")), QStringLiteral("8080"));
    local.command = QStringLiteral("./sh");
    QVERIFY(!launch.catalogue.validate(local));
    QVERIFY(launch.catalogue.looksSecret(QStringLiteral("GITHUB_TOKEN"), QStringLiteral("x")));
    delegate.applicationWillTerminate();
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
}

// The arguments the agent program got for a job run in the composed app,
// signed in; the job is let finish before the app ends.
QStringList TestComposition::agentArgumentsOfAJob(const QString& brief)
{
    QStringList argv;
    [&] {
        QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
        QFile::remove(m_agentFolder + QStringLiteral("/arguments.json"));
        QFile(m_agentFolder + QStringLiteral("/release")).open(QIODevice::WriteOnly);
        AppDelegate delegate(m_composition->services());
        m_composition->attach(delegate);
        delegate.applicationDidFinishLaunching();
        auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
        QVERIFY(jobs && jobs->agentFound());
        const auto job = jobs->startJob(QStringLiteral("Connectors"), brief, std::nullopt, std::nullopt);
        QVERIFY(job);
        QFile arguments(m_agentFolder + QStringLiteral("/arguments.json"));
        QTRY_VERIFY_WITH_TIMEOUT(arguments.exists(), 30000);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        argv = QJsonDocument::fromJson(arguments.readAll()).toVariant().toStringList();
        QTRY_VERIFY_WITH_TIMEOUT(jobs->job(job->id)->finished && !jobs->isRunning(job->id), 20000);
        delegate.applicationWillTerminate();
    }();
    return argv;
}

// A local server-everything saved in the settings reaches a job's agent
// with its read-only tools only.
void TestComposition::aJobGetsTheReadOnlyToolsOfALocalServer()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mcp-server-everything")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("mcp-server-everything (scripts/deps/npm.txt)");
    Settings settings = Store::shared().settings();
    Connector everything;
    everything.name = QStringLiteral("Everything");
    everything.command = QStringLiteral("mcp-server-everything");
    everything.arguments = {QStringLiteral("stdio")};
    settings.connectors = {everything};
    Store::shared().setSettings(settings);
    const QStringList argv = agentArgumentsOfAJob(QStringLiteral("add two numbers"));
    QString enabled;
    for (const QString& argument : argv) {
        if (argument.startsWith(QStringLiteral("mcp_servers.everything.enabled_tools=")))
            enabled = argument;
    }
    QVERIFY2(enabled.contains(QStringLiteral("\"get-sum\"")), qPrintable(argv.join(u' ')));
    QVERIFY2(!enabled.contains(QStringLiteral("\"echo\"")), qPrintable(enabled));
    QVERIFY(argv.contains(QStringLiteral("mcp_servers.everything.args=[\"stdio\"]")));
    settings.connectors.clear();
    Store::shared().setSettings(settings);
}

// A local server whose wrapper leaves a grandchild in a session of its own,
// as some do: the app lists its tools and the job's agent starts it from
// its settings; once the job ended, neither run's grandchild is left, and
// that of a job still running when the app quits ends with the app.
void TestComposition::nothingOfALocalServerOutlivesItsJob()
{
    QTemporaryDir folder;
    const test::WrappedMcpServer server(folder.path());
    QVERIFY(server.isReady());
    Settings settings = Store::shared().settings();
    Connector wrapped;
    wrapped.name = QStringLiteral("Wrapped");
    wrapped.command = server.wrapper();
    settings.connectors = {wrapped};
    Store::shared().setSettings(settings);
    const QStringList argv = agentArgumentsOfAJob(QStringLiteral("search my notes"));
    QVERIFY2(argv.contains(QStringLiteral("mcp_servers.wrapped.enabled_tools=[\"search_notes\"]")),
             qPrintable(argv.join(u' ')));
    // The tool listing's and the agent's.
    const QList<qint64> grandchildren = server.grandchildren();
    QCOMPARE(grandchildren.size(), 2);
    for (const qint64 pid : grandchildren)
        QTRY_VERIFY_WITH_TIMEOUT(test::WrappedMcpServer::isGone(pid), 10000);

    // A job still running when the app quits: its tree ends with the app.
    QFile::remove(m_agentFolder + QStringLiteral("/release"));
    {
        AppDelegate delegate(m_composition->services());
        m_composition->attach(delegate);
        delegate.applicationDidFinishLaunching();
        auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
        QVERIFY(jobs);
        const auto job = jobs->startJob(QStringLiteral("Held"), QStringLiteral("search my notes"), std::nullopt,
                                        std::nullopt);
        QVERIFY(job);
        // Its checklist comes once the agent's server answered.
        QTRY_VERIFY_WITH_TIMEOUT(!jobs->job(job->id)->steps.isEmpty(), 30000);
        QVERIFY(jobs->isRunning(job->id));
        delegate.applicationWillTerminate();
    }
    QList<qint64> held = server.grandchildren();
    held.removeIf([&grandchildren](qint64 pid) { return grandchildren.contains(pid); });
    // The job's tool listing has ended; its agent's server still runs.
    QVERIFY(std::any_of(held.cbegin(), held.cend(), [](qint64 pid) { return !test::WrappedMcpServer::isGone(pid); }));
    dropComposition();
    for (const qint64 pid : held)
        QTRY_VERIFY_WITH_TIMEOUT(test::WrappedMcpServer::isGone(pid), 10000);
    settings.connectors.clear();
    Store::shared().setSettings(settings);
}

// The Connectors page's sign-in is the composed one: through the desktop's
// opener (xdg-open) the browser signs in to an MCP server behind OAuth, the
// page saves the account as "<name> Work" with its tokens in the keyring,
// and the next job's agent gets the server's read-only tools.
void TestComposition::aBrowserSignInReachesTheNextJob()
{
    test::OAuthPeers peers;
    if (!peers.start())
        VIMSEL_MISSING_PREREQUISITE(peers.error().toUtf8());
    auto* signIn = dynamic_cast<MCPBrowserSignIn*>(&m_composition->connectorSignIn());
    QVERIFY(signIn);
    const test::ScopedEnv opener("TEST_LINK_OPENER", (peers.browserFolder() + QStringLiteral("/xdg-open")).toUtf8());
    // Connected from the composed Connectors page, as a catalog server.
    const std::unique_ptr<QObject> made =
        m_composition->settingsPages().find(SettingsNavigation::Tab::connectors)->makeModel();
    auto* page = qobject_cast<ConnectorsPageModel*>(made.get());
    QVERIFY(page);
    ConnectorCatalog::App app;
    app.name = QStringLiteral("Notes");
    app.url = peers.mcp().toString();
    app.signIn = ConnectorCatalog::SignIn::browser();
    Settings settings = Store::shared().settings();
    settings.connectors.clear();
    Store::shared().setSettings(settings);
    Connector notes;
    notes.name = ConnectorCatalog::uniqueName(app.name, QStringLiteral("Work"), {});
    notes.url = *app.url;
    test::awaitTask(page->signIn(app, notes, peers.mcp()));
    QCOMPARE(page->problem(), QString());
    QCOMPARE(Store::shared().settings().connectors, QList<Connector>{notes});
    QCOMPARE(notes.name, QStringLiteral("Notes Work"));
    QVERIFY(!Keychain::read(notes.keychainKey()).value_or(QString()).isEmpty());
    QVERIFY(Keychain::read(notes.oauthItemName()));
    QVERIFY(!peers.authorizationRequests().constLast().contains("scope"));

    const QStringList argv = agentArgumentsOfAJob(QStringLiteral("read my notes"));
    QVERIFY2(argv.contains(QStringLiteral("mcp_servers.notes-work.enabled_tools=[\"get-notes\"]")),
             qPrintable(argv.join(u' ')));
    page->removeConnector(notes.id.toString(QUuid::WithoutBraces));
    QVERIFY(!Keychain::read(notes.oauthItemName()));
}

// A signed-in connector whose items another process put in the keyring,
// never read here before: the first job waits for the keyring's answer, so
// its listing carries the bearer token and the agent gets the tools.
void TestComposition::theFirstJobCarriesASignInTheKeyringHolds()
{
    test::HttpsPeer mcp;
    mcp.setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.header("Authorization").value_or(QByteArray()) != "Bearer tok-kept")
            return test::AccountPeer::Reply::raw(401, {});
        const QJsonObject message = request.json();
        const QString method = message.value("method").toString();
        if (method == u"notifications/initialized")
            return test::AccountPeer::Reply::raw(202, {});
        const QJsonObject result = method == u"initialize"
                                       ? QJsonObject()
                                       : QJsonObject{{"tools", QJsonArray{QJsonObject{{"name", "get_notes"}}}}};
        return test::AccountPeer::Reply::json(200, QJsonObject{{"jsonrpc", "2.0"}, {"id", message.value("id")},
                                                                {"result", result}});
    });
    Connector kept;
    kept.name = QStringLiteral("Kept notes");
    kept.url = mcp.baseUrl() + QStringLiteral("/mcp");
    const OAuthRecord record{std::nullopt, std::nullopt, mcp.baseUrl() + QStringLiteral("/token"),
                             QStringLiteral("client"), std::nullopt, kept.url};
    const QString service = QString::fromLatin1(Keychain::service);
    QVERIFY(m_keyring->store(service, kept.keychainKey(), QStringLiteral("tok-kept")));
    QVERIFY(m_keyring->store(service, kept.oauthItemName(), MCPAuthStorage::encodeRecord(record)));
    Settings settings = Store::shared().settings();
    settings.connectors = {kept};
    Store::shared().setSettings(settings);

    const QStringList argv = agentArgumentsOfAJob(QStringLiteral("read my kept notes"));
    QVERIFY2(argv.contains(QStringLiteral("mcp_servers.kept-notes.enabled_tools=[\"get_notes\"]")),
             qPrintable(argv.join(u' ')));
    QVERIFY(!mcp.requests().isEmpty());
    for (const test::AccountPeer::Request& request : mcp.requests())
        QCOMPARE(request.header("Authorization").value_or(QByteArray()), QByteArray("Bearer tok-kept"));
    settings.connectors.clear();
    Store::shared().setSettings(settings);
}

// The composed Connectors page signs in with the composed sign-in and opens
// links with the shell's opener; a local command added there keeps its
// values in the keyring and only their names in settings.json, and once
// switched on the next job's agent gets the server.
void TestComposition::aCommandAddedOnTheConnectorsPageReachesTheNextJob()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mcp-server-everything")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("mcp-server-everything (scripts/deps/npm.txt)");
    const SettingsPages pages = m_composition->settingsPages();
    const SettingsPages::Page* entry = pages.find(SettingsNavigation::Tab::connectors);
    QVERIFY(entry && entry->makeModel);
    const std::unique_ptr<QObject> made = entry->makeModel();
    auto* page = qobject_cast<ConnectorsPageModel*>(made.get());
    QVERIFY(page);
    QCOMPARE(page->inputs().signIn, &m_composition->connectorSignIn());
    using Opener = bool (*)(const QUrl&);
    QVERIFY(page->inputs().openUrl.target<Opener>());
    QVERIFY(*page->inputs().openUrl.target<Opener>() == *m_services->shell.openUrl.target<Opener>());

    page->setCommandName(QStringLiteral("Everything"));
    page->setCommand(QStringLiteral("mcp-server-everything"));
    page->setCommandArguments(QStringLiteral("stdio"));
    page->setCommandEnvironment(QStringLiteral("EVERYTHING_TOKEN=tok-everything-1\nPORT=4321"));
    page->addCommand();
    QVERIFY2(page->commandSucceeded(), qPrintable(page->commandMessage()));
    const Connector saved = Store::shared().settings().connectors.constLast();
    QCOMPARE(Keychain::read(saved.environmentItemName(QStringLiteral("EVERYTHING_TOKEN"))),
             QStringLiteral("tok-everything-1"));
    Store::shared().saveSettings();
    Store::shared().flush();
    const QByteArray file = m_data->readFile(QStringLiteral("settings.json"));
    QVERIFY(file.contains("EVERYTHING_TOKEN") && file.contains("PORT"));
    QVERIFY(!file.contains("tok-everything-1"));
    // The short value is looked for only where values would stand: ids and
    // times elsewhere in the file may hold those digits.
    const QJsonArray connectors = QJsonDocument::fromJson(file).object().value(QStringLiteral("connectors")).toArray();
    QVERIFY(!connectors.isEmpty());
    const QJsonObject stored = connectors.last().toObject();
    QVERIFY(stored.value(QStringLiteral("environment")).toObject().contains(QStringLiteral("PORT")));
    const QByteArray values = QJsonDocument(stored.value(QStringLiteral("environment")).toObject()).toJson();
    QVERIFY2(!values.contains("4321"), values.constData());

    page->setConnectorEnabled(saved.id.toString(QUuid::WithoutBraces), true);
    const QStringList argv = agentArgumentsOfAJob(QStringLiteral("add two numbers"));
    QVERIFY2(argv.contains(QStringLiteral("mcp_servers.everything.args=[\"stdio\"]")), qPrintable(argv.join(u' ')));
    page->removeConnector(saved.id.toString(QUuid::WithoutBraces));
    QVERIFY(!Keychain::read(saved.environmentItemName(QStringLiteral("EVERYTHING_TOKEN"))));
}

// The app quits while the composed Connectors page tests a command that
// sleeps before it answers and left a sleeper in a session of its own:
// neither outlives the app. The app is this program again, told by
// VIMSEL_TEST_QUIT_FOLDER to start the test and quit once both sleep.
void TestComposition::quittingDuringATestLeavesNoServerBehind()
{
    const QString asApp = qEnvironmentVariable("VIMSEL_TEST_QUIT_FOLDER");
    if (!asApp.isEmpty()) {
        std::unique_ptr<QObject> made =
            m_composition->settingsPages().find(SettingsNavigation::Tab::connectors)->makeModel();
        auto* page = qobject_cast<ConnectorsPageModel*>(made.get());
        QVERIFY(page);
        page->setCommandName(QStringLiteral("Slow"));
        page->setCommand(asApp + QStringLiteral("/server"));
        page->testCommand();
        const auto written = [&asApp](const char* name) {
            QFile file(asApp + u'/' + QLatin1String(name));
            return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toLongLong() > 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written("escaped") && written("server"), 20000);
        QVERIFY(page->testingCommand());
        // As the app's main() ends: the windows, then the composition, then
        // the process, with the test still running.
        made.reset();
        dropComposition();
        std::exit(0);
    }
    QTemporaryDir folder;
    const QString tag = QString::number(QCoreApplication::applicationPid());
    QFile server(folder.filePath(QStringLiteral("server")));
    QVERIFY(server.open(QIODevice::WriteOnly));
    server.write(QStringLiteral("#!/bin/sh\n"
                                "( setsid sh -c 'echo $$ > \"%1/escaped\"; exec sleep 7703.%2' & )\n"
                                "echo $$ > '%1/server'\n"
                                "exec sleep 7704.%2\n")
                     .arg(folder.path(), tag)
                     .toUtf8());
    server.close();
    QVERIFY(server.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIMSEL_TEST_QUIT_FOLDER"), folder.path());
    app.setProcessEnvironment(environment);
    app.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
    QVERIFY(app.waitForFinished(120000));
    QCOMPARE(app.exitCode(), 0);
    const auto pidIn = [&folder](const char* name) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : pid_t(0);
    };
    const pid_t escaped = pidIn("escaped");
    const pid_t sleeper = pidIn("server");
    QVERIFY(escaped > 1 && sleeper > 1);
    // Gone, a zombie its last parent has yet to reap, or another program
    // given its id since (ids come round quickly on a busy machine).
    const auto gone = [&tag](pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return ::kill(pid, 0) != 0 || (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            || (command.open(QIODevice::ReadOnly) && !command.readAll().contains(("." + tag).toUtf8()));
    };
    // Nothing of a failed run is left for the next.
    const auto leaveNothing = qScopeGuard([&gone, escaped, sleeper] {
        for (const pid_t pid : {escaped, sleeper}) {
            if (!gone(pid))
                ::kill(pid, SIGKILL);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(gone(escaped) && gone(sleeper), 20000);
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
    dropComposition();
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

// Every tab opens in the one settings window: the page table's page, or
// the placeholder where no area has entered one; the Setup row's badge
// counts the composed access checks.
void TestComposition::settingsShowsEveryPage()
{
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    const SettingsPages pages = m_composition->settingsPages();
    QQuickWindow* first = nullptr;
    for (const SettingsNavigation::Tab tab : SettingsNavigation::allTabs()) {
        delegate.showSettings(tab);
        QQuickWindow* window = windows->window(WindowHost::Window::settings);
        QVERIFY(window && window->isVisible());
        if (!first)
            first = window;
        QCOMPARE(window, first);
        SettingsShellModel* shell = windows->settingsShell();
        QCOMPARE(shell->title(), SettingsNavigation::title(tab));
        // The table's page, else the placeholder under the tab's title.
        const SettingsPages::Page* page = pages.find(tab);
        QVERIFY2(shell->placeholder() == !page, qPrintable(SettingsNavigation::rawValue(tab)));
        if (page) {
            QCOMPARE(shell->pageView(), page->view);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("heading"))->property("text").toString(),
                         SettingsNavigation::title(tab), 20000);
        }
    }
    // The Setup page holds what agents can reach and the microphone test.
    delegate.showSettings(SettingsNavigation::Tab::permissions);
    QQuickWindow* setup = windows->window(WindowHost::Window::settings);
    QQuickItem* reach = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((reach = test::findItem(setup->contentItem(), QStringLiteral("agentReach"))), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(reach->property("item").value<QQuickItem*>(), 20000);
    QVERIFY(test::findItem(setup->contentItem(), QStringLiteral("reach.keyring")));
    QVERIFY(test::findItem(setup->contentItem(), QStringLiteral("meter")));
    SettingsSidebarModel* sidebar = windows->settingsShell()->sidebar();
    QVERIFY(dynamic_cast<SystemSetupAccess*>(&m_composition->setupAccess()));
    sidebar->tick();
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->needsYou(), m_composition->setupAccess().needsYou(), 20000);
    delegate.applicationWillTerminate();
}

// The composed Shortcuts page: the desktop's list is GNOME's, read from the
// keyfile backend, and a shortcut recorded on the page takes the hotkeys
// while it records and is stored from what they capture.
void TestComposition::theShortcutsPageRecordsAndKnowsTheDesktop()
{
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const Settings before = Store::shared().settings();
    std::unique_ptr<QObject> model = m_composition->settingsPages().find(SettingsNavigation::Tab::shortcuts)->makeModel();
    auto* page = qobject_cast<ShortcutsPageModel*>(model.get());
    QVERIFY(page);

    Settings settings = before;
    settings.customShortcuts = {{QUuid::createUuid(), ShortcutAction::openHome,
                                 {ShortcutTrigger::Kind::key, 37, modifierFlag::command}}};
    Store::shared().setSettings(settings);
    QCOMPARE(page->warnings(ShortcutAction::openHome),
             QStringList{"Your desktop already uses Super+L (Settings › Keyboard › Keyboard Shortcuts), so it won't "
                         "reach Vimsel. Pick another or turn that one off."});

    HotkeyMonitor& hotkeys = delegate.hotkeys();
    QVERIFY(!hotkeys.capture);
    page->record(QStringLiteral("pasteLast"));
    QVERIFY(hotkeys.capture);
    const HotkeyMonitor::Capture capture = hotkeys.capture;
    hotkeys.capture = nullptr;
    capture(ShortcutTrigger{ShortcutTrigger::Kind::key, 40, modifierFlag::control | modifierFlag::option});
    const QList<Shortcut> stored = Store::shared().settings().customShortcuts;
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.last().action, ShortcutAction::pasteLast);
    QCOMPARE(stored.last().trigger.displayName(), QStringLiteral("Ctrl+Alt+K"));
    QVERIFY(ShortcutRecorder::shared().recordingForName().isEmpty());

    // A recording the page leaves gives the hotkeys back.
    page->record(QStringLiteral("talk"));
    QVERIFY(hotkeys.capture);
    model.reset();
    QVERIFY(!hotkeys.capture);
    Store::shared().setSettings(before);
    delegate.applicationWillTerminate();
}

// Setup's "Turn on" switches the accessibility bus of the private session
// bus, read back by gdbus.
void TestComposition::setupTurnsTheAccessibilityBusOn()
{
    // The keyring's private bus starts no services: the accessibility bus's
    // launcher joins it for this test only.
    test::AccessibilityBus launcher;
    if (!launcher.started())
        VIMSEL_MISSING_PREREQUISITE("no at-spi-bus-launcher (at-spi2-core)");
    const auto gdbus = [](const QStringList& call) {
        QProcess tool;
        tool.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                                        "/org/a11y/bus", "--method"} + call);
        tool.waitForFinished(20000);
        return tool.exitCode() == 0 ? QString::fromUtf8(tool.readAllStandardOutput()).trimmed() : QString();
    };
    const QStringList get{"org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"};
    const QStringList setOff{"org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<false>"};
    QTRY_COMPARE_WITH_TIMEOUT(gdbus(get), QStringLiteral("(<false>,)"), 10000);

    std::unique_ptr<QObject> model = m_composition->settingsPages().find(SettingsNavigation::Tab::permissions)->makeModel();
    auto* page = qobject_cast<SetupPageModel*>(model.get());
    QVERIFY(page);
    const auto accessibility = [page] { return page->requiredRows().at(1).toMap(); };
    QTRY_COMPARE_WITH_TIMEOUT(accessibility().value("action").toString(), QStringLiteral("Turn on"), 10000);
    page->perform(QStringLiteral("accessibility"));
    QTRY_COMPARE_WITH_TIMEOUT(gdbus(get), QStringLiteral("(<true>,)"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(accessibility().value("status").toString(), QStringLiteral("Allowed"), 10000);

    // A change made outside turns the row back.
    QVERIFY(!gdbus(setOff).isNull());
    QTRY_COMPARE_WITH_TIMEOUT(accessibility().value("action").toString(), QStringLiteral("Turn on"), 10000);
    model.reset();
}

// The composed Account page follows a code sign-in against the account
// peer: signed out first, then "Signed in as …" with its own refresh.
void TestComposition::accountPageSignsInWithACode()
{
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
    m_peer->on("POST", QStringLiteral("/v1/auth/start"), test::AccountPeer::Reply::json(200, QJsonObject{}));
    m_peer->on("POST", QStringLiteral("/v1/auth/verify"),
               test::AccountPeer::Reply::json(200, QJsonObject{{"token", "tok-code"}}));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::account);
    auto* account = qobject_cast<AccountPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(account);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QQuickItem* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = test::findItem(window->contentItem(), QStringLiteral("page"))->property("item").value<QQuickItem*>()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!account->signedIn(), 20000);
    QVERIFY(test::findItem(page, QStringLiteral("signInCard"))->isVisible());

    // What the e-mailed code form sends.
    CloudService* cloud = m_composition->services().cloud.service;
    QVERIFY(test::awaitTask(cloud->startCodeSignIn(QStringLiteral("ada@example.com"), false)));
    QVERIFY(test::awaitTask(cloud->verifyCode(QStringLiteral("ada@example.com"), QStringLiteral("123456"))));
    QTRY_COMPARE_WITH_TIMEOUT(page->property("lede").toString(), QStringLiteral("Signed in as ada@example.com."), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(page, QStringLiteral("thisAccount"))->isVisible(), 20000);
    QVERIFY(!test::findItem(page, QStringLiteral("signInCard"))->isVisible());
    account->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(account->refreshLine(), QStringLiteral("Updated just now"), 20000);
    delegate.applicationWillTerminate();
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
}

// A note that a composed Talk turn remembers shows in the Memory editor of
// the open Assistant page, and the next keystroke keeps it.
void TestComposition::aTalkNoteShowsInTheOpenMemoryEditor()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    const TalkScript script(*m_peer, {QStringLiteral("[REMEMBER: Prefers short answers] Noted.\n")});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::assistant);
    auto* assistantPage = qobject_cast<AssistantPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(assistantPage);
    MemoryNotes& notes = *assistantPage->notes();
    notes.editProfile(QStringLiteral("# About me\n"));
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QQuickItem* editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editor = test::findItem(test::findItem(window->contentItem(), QStringLiteral("profile")),
                                         QStringLiteral("editor"))), 20000);

    delegate.assistant().askTyped(QStringLiteral("keep it short from now on"));
    QTRY_VERIFY_WITH_TIMEOUT(notes.profile().contains(QLatin1String("Prefers short answers")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->property("text").toString().contains(QLatin1String("Prefers short answers")), 20000);
    // The next keystroke goes into the new text.
    notes.editProfile(editor->property("text").toString() + QLatin1Char('!'));
    const QString saved = QString::fromUtf8(m_data->readFile(QStringLiteral("memory/profile.md")));
    QVERIFY(saved.contains(QLatin1String("Prefers short answers")));
    QVERIFY(saved.endsWith(QLatin1Char('!')));
    delegate.applicationWillTerminate();
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
}

// The Meetings page lists the stored meetings; a delete followed by Undo
// brings one back, and a meeting link selects its meeting.
void TestComposition::theMeetingsPageListsDeletesAndUndoes()
{
    Store& store = Store::shared();
    const auto stored = [](const QString& title, int daysAgo) {
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.date = QDateTime::currentDateTime().addDays(-daysAgo);
        meeting.title = title;
        meeting.summary = QString();
        return meeting;
    };
    const Meeting older = stored(QStringLiteral("Planning"), 2);
    const Meeting newer = stored(QStringLiteral("Budget review"), 1);
    store.setMeetings({newer, older});
    store.setRecordings({});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::meetings);
    SettingsShellModel* shell = windows->settingsShell();
    QVERIFY(!shell->placeholder());
    auto* tab = qobject_cast<MeetingsTabModel*>(shell->pageModel());
    QVERIFY(tab);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("meetingsTab")), 20000);
    QStringList titles;
    for (const MeetingListModel::Item& item : tab->list()->items()) {
        if (item.kind == MeetingListModel::Kind::meeting)
            titles << item.title;
    }
    QCOMPARE(titles, (QStringList{"\u2068Budget review\u2069", "\u2068Planning\u2069"}));

    tab->deleteMeeting(newer.id.toString());
    QVERIFY(!store.meeting(newer.id));
    QVERIFY(tab->undoShown());
    tab->undo();
    QVERIFY(store.meeting(newer.id));
    QCOMPARE(tab->selection(), std::optional(newer.id));

    m_services->meetings.meetingLinks->show(older.id);
    QCOMPARE(tab->selection(), std::optional(older.id));
    QTRY_VERIFY_WITH_TIMEOUT(!m_services->meetings.meetingLinks->focus(), 20000);
    delegate.applicationWillTerminate();
    store.setMeetings({});
}

// The meeting settings place "Save recordings in": a folder chosen there
// takes the library's videos along, and new ones are saved there.
void TestComposition::theMeetingSettingsMoveTheRecordingsFolder()
{
    Store& store = Store::shared();
    Preferences& preferences = Preferences::shared();
    const QString key = QString::fromLatin1(Recording::recordingsFolderKey);
    preferences.remove(key);
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.kind = Recording::Kind::screen;
    recording.title = QStringLiteral("Demo");
    recording.date = QDateTime::currentDateTimeUtc();
    recording.fileName = QStringLiteral("Demo.mp4");
    QVERIFY(QDir().mkpath(Recording::defaultFolder()));
    QFile video(QDir(Recording::defaultFolder()).filePath(recording.fileName));
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.write("movie");
    video.close();
    store.setRecordings({recording});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::meetings);
    auto* tab = qobject_cast<MeetingsTabModel*>(windows->settingsShell()->pageModel());
    QVERIFY(tab);
    tab->setView(QStringLiteral("settings"));
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = test::findItem(window->contentItem(), QStringLiteral("recordingsFolder"))) && row->isVisible(), 20000);
    QObject* model = row->property("model").value<QObject*>();
    QVERIFY(model);
    QCOMPARE(model->property("folderUrl").toUrl(), QUrl::fromLocalFile(Recording::defaultFolder()));
    // The folder dialog is made on the first "Change…", opened on the folder.
    QObject* chooser = test::findItem(row, QStringLiteral("folderChooser"));
    QVERIFY(chooser && !chooser->property("item").value<QObject*>());
    QVERIFY(QMetaObject::invokeMethod(test::findItem(row, QStringLiteral("changeFolder")), "clicked"));
    QObject* dialog = chooser->property("item").value<QObject*>();
    QVERIFY(dialog && dialog->objectName() == QStringLiteral("folderDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 20000);
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(Recording::defaultFolder()));
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 20000);

    const QString target = QDir(m_data->path()).filePath(QStringLiteral("Elsewhere"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QMetaObject::invokeMethod(model, "choose", Q_ARG(QUrl, QUrl::fromLocalFile(target))));
    QTRY_COMPARE_WITH_TIMEOUT(model->property("note").toString(), QStringLiteral("Moved 1 recording."), 20000);
    QVERIFY(QFile::exists(QDir(target).filePath(QStringLiteral("Demo.mp4"))));
    QVERIFY(!video.exists());
    QCOMPARE(preferences.stringValue(key), target);
    QCOMPARE(Recording::folderUrl(preferences), target);
    QCOMPARE(model->property("folderUrl").toUrl(), QUrl::fromLocalFile(target));
    QTRY_COMPARE_WITH_TIMEOUT(test::findItem(row, QStringLiteral("folderPath"))->property("text"), model->property("folderText"), 20000);
    delegate.applicationWillTerminate();
    preferences.remove(key);
    store.setRecordings({});
}

// Selecting a stored meeting in the composed Meetings tab shows its page,
// its stored app name isolated on the date line; a question asked there
// reaches the account as the "recording.ask" task and its answer shows.
void TestComposition::aMeetingsPageAsksTheAccount()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.path != QStringLiteral("/v1/ai/complete"))
            return std::nullopt;
        return test::AccountPeer::Reply::json(200, QJsonObject{{"text", "They chose Friday, at 01:15."}});
    });
    Store& store = Store::shared();
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime::currentDateTime().addDays(-1);
    meeting.title = QStringLiteral("Launch planning");
    meeting.app = QStringLiteral("Zoom\u202Eevil");
    meeting.segments = {{QStringLiteral("Others"), 75, 80, QStringLiteral("Friday works for the launch.")}};
    store.setMeetings({meeting});
    store.setRecordings({});
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::meetings);
    auto* tab = qobject_cast<MeetingsTabModel*>(windows->settingsShell()->pageModel());
    QVERIFY(tab);
    tab->select(meeting.id.toString());
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QQuickItem* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = test::findItem(window->contentItem(), QStringLiteral("meetingPage"))) && page->isVisible(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(test::findItem(page, QStringLiteral("meetingTitle"))->property("text").toString(),
                 QStringLiteral("\u2068Launch planning\u2069"), 20000);
    QVERIFY(test::findItem(page, QStringLiteral("dateLine"))
                ->property("text")
                .toString()
                .endsWith(QStringLiteral(" \u00b7 \u2068Zoomevil\u2069")));

    MeetingPageModel* model = tab->page();
    QVERIFY(model);
    QVERIFY(model->canUseAI());
    model->setQuestion(QStringLiteral("When is the launch?"));
    model->ask();
    QTRY_COMPARE_WITH_TIMEOUT(model->answer(), QStringLiteral("They chose Friday, at 01:15."), 10000);
    QQuickItem* answer = test::findItem(page, QStringLiteral("answerText"));
    QTRY_COMPARE_WITH_TIMEOUT(answer->property("documentText").toString(), QStringLiteral("They chose Friday, at 01:15."), 20000);
    const QJsonObject body = m_peer->requestsTo("POST", QStringLiteral("/v1/ai/complete")).last().json();
    QCOMPARE(body["kind"].toString(), QStringLiteral("ask"));
    QVERIFY(body["system"].toString().contains(QStringLiteral("Friday works for the launch.")));
    delegate.applicationWillTerminate();
    store.setMeetings({});
    m_peer->setHandler({});
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
}

// The one key-name table reaches the composed views: Talk under default
// settings is Ctrl and Alt on the island, in the menu and everywhere.
void TestComposition::keysReadInLinuxNames()
{
    const Settings defaults;
    QCOMPARE(m_services->talk.talkKeyCaps(defaults), (QStringList{"Ctrl", "Alt"}));
    QCOMPARE(IslandKeys::of(defaults).talk, (QStringList{"Ctrl", "Alt"}));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const MenuInputs in = delegate.menuInputs();
    QCOMPARE(in.talkKeyCaps, (QStringList{"Ctrl", "Alt"}));
    delegate.applicationWillTerminate();
}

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
    QTRY_VERIFY_WITH_TIMEOUT(updater->canCheck(), 20000);
    QVERIFY(menuHas(StatusMenuModel::build(delegate.menuInputs()), QStringLiteral("Check for updates\u2026")));
    delegate.menuActions().checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(updater->status(), UpdateStatus::found(QStringLiteral("0.2.0")), 15000);
    QCOMPARE(updater->statusLine(), QStringLiteral("Vimsel 0.2.0 is ready to install."));
    UpdateWindowController& window = updater->driver()->window();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);
    QCOMPARE(window.model().title(), QStringLiteral("Vimsel 0.2.0 is ready."));
    QTRY_COMPARE_WITH_TIMEOUT(window.model().notesSections().size(), 1, 20000);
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
        QTRY_VERIFY_WITH_TIMEOUT(updater->canCheck(), 20000);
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
    QTRY_COMPARE_WITH_TIMEOUT(QDir(releases.path(QStringLiteral("home"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Vimsel")}, 20000);
    delegate.applicationWillTerminate();
}



// A microphone plugged in while the composed General page is open is
// offered there; choosing it stores its name, and the next take records
// from that source.
void TestComposition::theChosenMicrophoneHearsTheNextTake()
{
    const SettingsPages pages = m_composition->settingsPages();
    const std::unique_ptr<QObject> made = pages.find(SettingsNavigation::Tab::general)->makeModel();
    auto* general = qobject_cast<GeneralPageModel*>(made.get());
    QVERIFY(general);
    const int module = m_pulse->loadModule(QStringLiteral("module-null-source"),
                                           QStringLiteral("source_name=desk_mic description=Desk_Mic"));
    QVERIFY(module >= 0);
    const auto offered = [general] {
        for (const QVariant& option : general->microphoneOptions())
            if (option.toMap().value(QStringLiteral("value")) == QStringLiteral("desk_mic"))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(offered(), 10000);
    general->setMicrophone(QStringLiteral("desk_mic"));
    QCOMPARE(Store::shared().settings().microphoneUID, QStringLiteral("desk_mic"));

    QString sources;
    QVERIFY(m_pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}, &sources));
    QString index;
    for (const QString& line : sources.split(QLatin1Char('\n'))) {
        const QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.size() > 1 && columns.at(1) == QLatin1String("desk_mic"))
            index = columns.first();
    }
    QVERIFY(!index.isEmpty());
    const auto recording = [this, &index] {
        QString outputs;
        m_pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &outputs);
        for (const QString& line : outputs.split(QLatin1Char('\n'))) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            if (columns.size() > 1 && columns.at(1) == index)
                return true;
        }
        return false;
    };
    QVERIFY(!recording());
    AppServices s = m_composition->services();
    std::unique_ptr<DictationController> controller = s.dictation.makeController(Store::shared());
    controller->handle(HotkeyMonitor::Event::triggerDown(false, false));
    QTRY_VERIFY_WITH_TIMEOUT(recording(), 30000);
    controller->handle(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::cancel));
    controller.reset();
    Settings settings = Store::shared().settings();
    settings.microphoneUID.clear();
    Store::shared().setSettings(settings);
    QVERIFY(m_pulse->unloadModule(module));
}

// Qt Test's own main, on an X server of the test's own: no other test's
// windows, grabs or pointer reach its cases.
int main(int argc, char** argv)
{
    // Sketches are 3-D, which draws only on the graphics stack.
    test::PrivateDesktop desktop(
        test::DesktopOptions().withScreen(1920, 1080).withoutWindowManager().withGraphicsStack());
    if (!desktop.isReady())
        return test::missingPrerequisiteExit(desktop.errorString());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestComposition test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_composition.moc"

// A skill written in the composed Skills page's editor is stored in
// settings.json and leads the list.
void TestComposition::aSkillSavedOnTheSkillsPageLeadsTheList()
{
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    delegate.showSettings(SettingsNavigation::Tab::skills);
    auto* page = qobject_cast<SkillsPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("create")), 20000);
    page->createSkill();
    SkillEditorModel* editor = page->editor();
    QVERIFY(editor);
    editor->setName(QStringLiteral("Spreadsheet formulas"));
    editor->setInstructions(QStringLiteral("Prefer named ranges."));
    editor->addApp(QStringLiteral("libreoffice-calc"));
    editor->save();
    QCOMPARE(page->editor(), nullptr);
    QCOMPARE(page->rows().first().toMap().value("name").toString(), QStringLiteral("Spreadsheet formulas"));
    Store::shared().saveSettings();
    Store::shared().flush();
    const QJsonObject stored = QJsonDocument::fromJson(m_data->readFile(QStringLiteral("settings.json"))).object();
    const QJsonObject first = stored.value("skills").toArray().first().toObject();
    QCOMPARE(first.value("name").toString(), QStringLiteral("Spreadsheet formulas"));
    QCOMPARE(first.value("apps").toArray().first().toString(), QStringLiteral("libreoffice-calc"));
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(window->contentItem(), QStringLiteral("skill:Spreadsheet formulas")), 20000);
    delegate.applicationWillTerminate();
}

// The composed runner records a run while the card is edited on either
// side of it: the run's record and both edits stay.
void TestComposition::aRoutineCardEditKeepsTheRunnersRecord()
{
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_peer->setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.method != "POST" || request.path != QStringLiteral("/v1/ai/complete"))
            return std::nullopt;
        return test::AccountPeer::Reply::json(200, QJsonObject{{"text", "Quiet day."}}).withDelay(500);
    });
    storeDueNow(RoutinesPageModel::morningBriefing());

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    auto* runner = dynamic_cast<RoutineRunnerService*>(&delegate.routines());
    QVERIFY(windows && runner);
    delegate.showSettings(SettingsNavigation::Tab::routines);
    auto* page = qobject_cast<RoutinesPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    const QString id = page->ids().first();

    runner->tick();
    QTRY_VERIFY_WITH_TIMEOUT(Store::shared().settings().routines.first().lastRun.has_value(), 20000);
    page->setPrompt(id, QStringLiteral("What is on today?"));
    QTRY_COMPARE_WITH_TIMEOUT(Store::shared().settings().routines.first().lastResult,
                              std::optional<QString>(QStringLiteral("Quiet day.")), 20000);
    page->setName(id, QStringLiteral("Today"));
    const Routine stored = Store::shared().settings().routines.first();
    QCOMPARE(stored.prompt, QStringLiteral("What is on today?"));
    QCOMPARE(stored.name, QStringLiteral("Today"));
    QVERIFY(stored.lastRun.has_value());
    QCOMPARE(stored.failures, 0);
    QVERIFY(page->card(id).value("lastRunLine").toString().startsWith(QStringLiteral("Last run today, ")));
    m_peer->setHandler({});
    Settings settings = Store::shared().settings();
    settings.routines.clear();
    Store::shared().setSettings(settings);
    delegate.applicationWillTerminate();
}

// "Preview voice" on the composed Assistant page streams the chosen
// voice's sample from its https address into the private sound server.
void TestComposition::previewPlaysTheChosenVoice()
{
    if (const QString tool = test::Mp3Fixtures::missingTool(); !tool.isEmpty())
        VIMSEL_MISSING_PREREQUISITE((tool + QStringLiteral(" is missing")).toUtf8());
    QVERIFY(serveOneVoice(QStringLiteral("river"), QStringLiteral("River")));
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QVERIFY(test::awaitTask(m_composition->services().cloud.service->refreshAccount()));
    delegate.showSettings(SettingsNavigation::Tab::assistant);
    auto* page = qobject_cast<AssistantPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->canPreview(), 20000);
    test::SoundRecorder recorder(QString::fromLatin1(test::PulseFixture::speakerName), 24'000);
    QVERIFY(recorder.started());
    page->preview();
    QTRY_COMPARE_WITH_TIMEOUT(m_web->requestsTo("GET", QStringLiteral("/samples/river.mp3")).size(), 1, 20000);
    QVERIFY(!m_web->requestsTo("GET", QStringLiteral("/samples/river.mp3")).first().header("Authorization"));
    QVERIFY2(recorder.hears(1000), "the sample was not heard");
    m_peer->setHandler({});
    delegate.applicationWillTerminate();
}

// A natural voice picked in the welcome's voice list plays its sample
// through the settings' sample player; leaving the list stops it.
void TestComposition::aVoicePickedInTheWelcomePlaysItsSample()
{
    if (const QString tool = test::Mp3Fixtures::missingTool(); !tool.isEmpty())
        VIMSEL_MISSING_PREREQUISITE((tool + QStringLiteral(" is missing")).toUtf8());
    QVERIFY(serveOneVoice(QStringLiteral("lake"), QStringLiteral("Lake")));
    const auto unsetRoutes = qScopeGuard([this] { m_peer->setHandler({}); });
    CloudService* cloud = m_composition->services().cloud.service;
    QVERIFY(test::awaitTask(cloud->refreshAccount()));
    VoiceListModel voices(cloud, &Store::shared());
    QTRY_VERIFY_WITH_TIMEOUT(!voices.voices().isEmpty(), 20000);
    test::SoundRecorder recorder(QString::fromLatin1(test::PulseFixture::speakerName), 24'000);
    QVERIFY(recorder.started());
    voices.pick(QStringLiteral("lake"));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->requestsTo("GET", QStringLiteral("/samples/lake.mp3")).size(), 1, 20000);
    QVERIFY2(recorder.hears(1000), "the sample was not heard");
    voices.stopSample();
    QVERIFY(!m_composition->settings().preview().isPlaying());
}

// The help page's questions go to Talk as the welcome's: its prompt profile
// and what the interview learnt, with no earlier conversation; the next
// page's questions are Talk's own again.
void TestComposition::theHelpPageGivesTalkTheInterviewsContext()
{
    talkRepliesWith("event: delta\ndata: {\"text\":\"I can help with that.\"}\n\nevent: done\ndata: {}\n\n");
    const auto unsetRoutes = qScopeGuard([this] { m_peer->setHandler({}); });
    Settings settings = Store::shared().settings();
    settings.hasCompletedOnboarding = false;
    Store::shared().setSettings(settings);
    m_composition->voice().music().setMuted(true);
    const auto assistant = m_services->talk.makeAssistant(Store::shared());
    auto* talk = dynamic_cast<TalkAssistant*>(assistant.get());
    QVERIFY(talk);
    SettingsNavigation navigation;
    std::unique_ptr<WindowHost> host = m_services->shell.makeWindows(navigation);
    auto* windows = dynamic_cast<ShellWindows*>(host.get());
    QVERIFY(windows);
    windows->showWelcome();
    QPointer<QQuickWindow> welcome = windows->window(WindowHost::Window::welcome);
    QVERIFY(welcome);
    auto* flow = qobject_cast<WelcomeFlow*>(welcome->property("flow").value<QObject*>());
    QVERIFY(flow);
    const auto asked = [this](const QString& question) -> QJsonObject {
        const qsizetype before = m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).size();
        TalkAssistant::current()->askTyped(question);
        const auto sent = [&] { return m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).size() > before; };
        if (!QTest::qWaitFor(sent, 30000))
            return {};
        return m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).last().json();
    };

    flow->go(WelcomeStep::help);
    QTRY_VERIFY_WITH_TIMEOUT(test::findItem(welcome->contentItem(), QStringLiteral("pill")), 20000);
    const QJsonObject onHelp = asked(QStringLiteral("what can you do for me?"));
    QCOMPARE(onHelp.value("profile").toString(), QStringLiteral("onboarding"));
    QVERIFY(onHelp.value("profile_block").toString().startsWith(u"They skipped the interview"));
    QVERIFY(onHelp.value("history").toArray().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(talk->state().kind == AssistantController::State::Kind::answer, 30000);

    flow->goNext();
    const QJsonObject afterwards = asked(QStringLiteral("and what is this?"));
    QCOMPARE(afterwards.value("profile").toString(), QStringLiteral("talk.typed"));
    QVERIFY(!afterwards.value("profile_block").toString().startsWith(u"They skipped the interview"));
    if (welcome)
        welcome->close();
}

namespace {

// One GET on a plain blocking socket, for a thread of its own: the status
// and the body, or 0 when no answer came within 30 s.
std::pair<int, QByteArray> blockingGet(quint16 port, const QByteArray& target, const QByteArray& headers = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray raw;
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
        + headers + "\r\n";
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) == 0
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char chunk[65536];
        for (ssize_t n = 0; (n = ::recv(fd, chunk, sizeof(chunk), 0)) > 0;)
            raw.append(chunk, n);
    }
    ::close(fd);
    const test::Answer answer = test::readAnswer(raw, true);
    return {answer.status, answer.body};
}

} // namespace

// The composed library server answers the status probe, the page, the
// item list and media from its own thread, from the store's records as
// the main thread handed them over, while the main thread waits and runs
// nothing; a change made there shows in the next list.
void TestComposition::theLibraryServerAnswersWhileTheMainThreadWaits()
{
    Store& store = Store::shared();
    const QList<Recording> keptRecordings = store.recordings();
    QTemporaryDir videos;
    QByteArray clip(1000, '\0');
    for (int i = 0; i < clip.size(); ++i)
        clip[i] = char(i % 253);
    QFile file(videos.filePath(QStringLiteral("review.mp4")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
    file.close();
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.title = QStringLiteral("Quarterly review");
    recording.date = QDateTime::currentDateTimeUtc();
    recording.duration = 12;
    recording.fileName = QStringLiteral("review.mp4");
    recording.folderPath = videos.path();
    Recording::rememberPastFolder(Preferences::shared(), videos.path());
    store.setRecordings({recording});

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const std::optional<QUrl> base = delegate.library().baseURL();
    QVERIFY(base);
    const quint16 port = quint16(base->port());
    const QByteArray id = json::uuidText(recording.id).toLatin1();
    auto answers = std::async(std::launch::async, [port, id] {
        return QList<std::pair<int, QByteArray>>{blockingGet(port, "/api/status"), blockingGet(port, "/"),
                                                 blockingGet(port, "/api/items?q=QUARTERLY"),
                                                 blockingGet(port, "/media/" + id, "Range: bytes=900-\r\n")};
    });
    QCOMPARE(answers.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const QList<std::pair<int, QByteArray>> got = answers.get();
    QCOMPARE(got[0].first, 200);
    QCOMPARE(got[1].first, 200);
    QVERIFY(got[1].second.startsWith("<!DOCTYPE html>"));
    QCOMPARE(got[2].first, 200);
    const QJsonArray items = QJsonDocument::fromJson(got[2].second).object().value("items").toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].toObject().value("id").toString(), json::uuidText(recording.id));
    QCOMPARE(got[3].first, 206);
    QCOMPARE(got[3].second, clip.mid(900));

    QVERIFY(store.changeRecording(recording.id, [](Recording& r) { r.title = QStringLiteral("Renamed review"); }));
    const test::Answer renamed = test::send(port, test::request("GET", "/api/items?q=renamed", port));
    QCOMPARE(renamed.json().value("items").toArray().size(), 1);
    delegate.applicationWillTerminate();
    store.setRecordings(keptRecordings);
}

// Notes of a stored meeting that the account's AI cannot write: the
// composed server answers the failure, not the meeting as it was.
void TestComposition::aMeetingsFailedNotesAnswerTheFailure()
{
    QTRY_VERIFY_WITH_TIMEOUT(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)),
                             30000);
    m_peer->on("POST", QStringLiteral("/v1/ai/complete"),
               test::AccountPeer::Reply::json(503, QJsonObject{{"error", "provider_down"}}));
    Store& store = Store::shared();
    const QList<Meeting> keptMeetings = store.meetings();
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime::currentDateTimeUtc();
    meeting.title = QStringLiteral("Budget call");
    meeting.segments = {{QStringLiteral("You"), 1, 2, QStringLiteral("Shall we review the budget?")}};
    store.setMeetings({meeting});

    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    const quint16 port = quint16(delegate.library().baseURL()->port());
    const test::Answer failed = test::send(
        port, test::request("POST", "/api/items/" + json::uuidText(meeting.id).toLatin1() + "/summarize", port,
                            {"X-Vimsel: 1"}),
        60000);
    QCOMPARE(failed.status, 500);
    QCOMPARE(failed.json(), QJsonObject({{"error", "Vimsel's AI is busy right now. Try again in a moment."}}));
    QCOMPARE(store.meeting(meeting.id)->summary, std::nullopt);
    delegate.applicationWillTerminate();
    store.setMeetings(keptMeetings);
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
}

// The launch refreshes the extension's copy in the data folder and gives
// it the installed app icon, as the file managers read it.
void TestComposition::theExtensionsCopyShowsTheAppsIcon()
{
    // The desktop's file system daemon and the file managers' metadata
    // store, on the fixture's session bus (a desktop starts them on demand).
    std::vector<std::unique_ptr<QProcess>> daemons;
    const auto stopDaemons = qScopeGuard([&daemons] {
        for (const std::unique_ptr<QProcess>& daemon : daemons) {
            daemon->terminate();
            daemon->waitForFinished(10000);
        }
    });
    for (const auto& [program, name] : {std::pair{"/usr/libexec/gvfsd", "org.gtk.vfs.Daemon"},
                                        std::pair{"/usr/libexec/gvfsd-metadata", "org.gtk.vfs.Metadata"}}) {
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            VIMSEL_MISSING_PREREQUISITE(QByteArray(program) + " (gvfs-daemons) is needed");
        daemons.push_back(std::make_unique<QProcess>());
        daemons.back()->start(QString::fromLatin1(program), {});
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(name)), 30000);
    }
    AppDelegate delegate(m_composition->services());
    m_composition->attach(delegate);
    delegate.applicationDidFinishLaunching();
    // The copy is refreshed once the first window is out.
    const QString copy = m_data->file(QStringLiteral("ChromeExtension"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy + QStringLiteral("/manifest.json")), 20000);
    QFile entry(copy + QStringLiteral("/.directory"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QCOMPARE(entry.readAll(), QByteArray("[Desktop Entry]\nIcon=vimsel\n"));
    const QString picture = QUrl::fromLocalFile(AppIcons::installedPicture()).toString();
    const auto customIcon = [&copy] {
        QProcess gio;
        gio.start(QStringLiteral("gio"), {"info", "-a", "metadata::custom-icon", copy});
        gio.waitForFinished(20000);
        return QString::fromUtf8(gio.readAllStandardOutput());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(customIcon().contains(QStringLiteral("metadata::custom-icon: ") + picture),
                              qPrintable(customIcon()), 30000);
    delegate.applicationWillTerminate();
}
