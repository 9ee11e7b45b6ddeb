// The composed application: every slot of the delegate's services is the
// real service where its area is built, and a stand-in only where it is not.
// Runs the real composition root against a private keyring, a private sound
// server, a loopback account peer and a real X server.

#include "AccountPeer.h"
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
#include "notch/HomePanelController.h"
#include "platform/InputAccess.h"
#include "speech/AudioDevice.h"
#include "store/KeyNames.h"
#include "store/Keychain.h"
#include "store/QuietPolicy.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)

using namespace vimsel;

namespace {

template <typename T> bool isStandIn(T* service)
{
    return dynamic_cast<unavailable::StandIn*>(service) != nullptr;
}

template <typename T> bool isStandIn(const std::unique_ptr<T>& service)
{
    return isStandIn(service.get());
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
    QTest::addColumn<bool>("standIn");
    QTest::addColumn<bool>("expectedStandIn");
    if (!m_services)
        return;
    const AppServices& s = *m_services;
    Store& store = Store::shared();
    auto row = [](const char* name, bool standIn, bool expected) {
        QTest::newRow(name) << standIn << expected;
    };
    // Built areas: the real services.
    row("shell.store", s.shell.store != &store, false);
    row("shell.preferences", s.shell.preferences == nullptr, false);
    row("shell.inputAccess", s.shell.inputAccess == nullptr || isStandIn(s.shell.inputAccess), false);
    row("cloud.service", s.cloud.service == nullptr || isStandIn(s.cloud.service), false);
    row("cloud.pullMemory", !s.cloud.pullMemory, false);
    row("notch.stack", s.notch.stack == nullptr || isStandIn(s.notch.stack), false);
    row("notch.homePanel", s.notch.homePanel == nullptr || isStandIn(s.notch.homePanel), false);
    row("notch.homePanel is the notch's", dynamic_cast<HomePanelController*>(s.notch.homePanel) == nullptr, false);
    row("notch.virtualNotch", isStandIn(s.notch.virtualNotch), false);
    row("notch.notchDrop", isStandIn(s.notch.notchDrop), false);
    row("island.makeFlowBar", !s.island.makeFlowBar, false);
    row("dictation.makeHotkeys", isStandIn(s.dictation.makeHotkeys()), false);
    row("talk.makeAssistant", isStandIn(s.talk.makeAssistant(store)), false);
    row("dictation.makeController", isStandIn(s.dictation.makeController(store)), false);
    row("voice.tourMusic", s.voice.tourMusic == nullptr || isStandIn(s.voice.tourMusic), false);
    row("voice.soundCues", s.voice.soundCues == nullptr, false);
    row("voice.naturalVoice", s.voice.naturalVoice == nullptr, false);
    row("screen.textPrompt", isStandIn(s.screen.textPrompt), false);
    row("screen.companionCursor", isStandIn(s.screen.companionCursor), false);
    row("screen.drawingBoard", isStandIn(s.screen.drawingBoard), false);
    row("actions.talkAI", s.actions.talkAI == nullptr || isStandIn(s.actions.talkAI), false);
    row("screen.reading", s.screen.reading == nullptr, false);
    row("panels.stickyCards", s.panels.stickyCards == nullptr || isStandIn(s.panels.stickyCards), false);
    row("panels.handOff", s.panels.handOff == nullptr || isStandIn(s.panels.handOff), false);
    row("actions.activeDocument", s.actions.activeDocument == nullptr, false);
    row("actions.activeDocument.fileManager", !s.actions.activeDocument->services().fileManager, false);
    row("actions.activeDocument.focused", !s.actions.activeDocument->services().focused, false);
    row("actions.activeDocument.recognizeText", !s.actions.activeDocument->services().recognizeText, false);
    row("actions.guideLines", s.actions.guideLines == nullptr, false);
    row("actions.sketchLines", s.actions.sketchLines == nullptr, false);
    row("actions.lessonPlayer", s.actions.lessonPlayer == nullptr, false);
    row("cards.answerCard", s.cards.answerCard == nullptr, false);
    row("cards.resultCard", s.cards.resultCard == nullptr || isStandIn(s.cards.resultCard), false);
    row("cards.webLookups", s.cards.webLookups == nullptr, false);

    // Areas not built yet: stand-ins.
    row("screen.screenOverlay", isStandIn(s.screen.screenOverlay), false);
    row("cards.suggestionStrip", isStandIn(s.cards.suggestionStrip), false);
    row("panels.peepPrompt", isStandIn(s.panels.peepPrompt), false);
    row("panels.clearTray", isStandIn(s.panels.clearTray), false);
    row("jobs.manager", isStandIn(s.jobs.manager), false);
    row("results.daySuggestions", isStandIn(s.results.daySuggestions), true);
    row("results.suggestionOffer", isStandIn(s.results.suggestionOffer), true);
    row("connectors.connectorSuggestions", isStandIn(s.connectors.connectorSuggestions), true);
    row("connectors.skillResearch", isStandIn(s.connectors.skillResearch), true);
    row("helpers.helperDock", isStandIn(s.helpers.helperDock), true);
    auto recorder = s.meetings.makeRecorder(store);
    auto video = s.meetings.makeVideoRecorder(store);
    row("meetings.makeRecorder", isStandIn(recorder), true);
    row("meetings.makeVideoRecorder", isStandIn(video), true);
    row("meetings.makeDetector", isStandIn(s.meetings.makeDetector(store, *recorder)), true);
    row("meetings.makeVideoDirector", isStandIn(s.meetings.makeVideoDirector(*video)), true);
    row("meetings.makeTabReceiver", isStandIn(s.meetings.makeTabReceiver(store)), true);
    row("meetings.meetingCountdown", isStandIn(s.meetings.meetingCountdown), true);
    row("meetings.meetingLinks", isStandIn(s.meetings.meetingLinks), true);
    row("meetings.meetingRecovery", isStandIn(s.meetings.meetingRecovery), true);
    auto pipeline = s.recordings.makePipeline(store);
    row("recordings.makePipeline", isStandIn(pipeline), true);
    row("recordings.recordingRecovery", isStandIn(s.recordings.recordingRecovery), true);
    row("recordings.notesExport", isStandIn(s.recordings.notesExport), true);
    row("server.makeLibraryServer", isStandIn(s.server.makeLibraryServer(store, *pipeline)), true);
    row("server.browserSetup", isStandIn(s.server.browserSetup), true);
    row("server.browserBridge", isStandIn(s.server.browserBridge), true);
    row("updates.updater", isStandIn(s.updates.updater), true);
    row("updates.whatsNew", isStandIn(s.updates.whatsNew), true);
}

void TestComposition::eachSlot()
{
    QFETCH(bool, standIn);
    QFETCH(bool, expectedStandIn);
    QCOMPARE(standIn, expectedStandIn);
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

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
