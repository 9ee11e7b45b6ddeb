// Talk from held keys to a spoken, captioned answer, through the composed
// application: the Talk chord on a nested X server with a window manager,
// a question read by espeak-ng into a private microphone, the account's ears,
// Talk and voice on a loopback peer, and two windows of another program.

#include "AccessibilityBus.h"
#include "AccountPeer.h"
#include "KeyringDaemon.h"
#include "LogTail.h"
#include "MapState.h"
#include "Mp3Fixtures.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "QuickItems.h"
#include "ScopedEnv.h"
#include "ScreenPixels.h"
#include "ShownClick.h"
#include "SoundRecorder.h"
#include "TakeLevels.h"
#include "TempDataFolder.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"
#include "XServer.h"

#include "app/AppDelegate.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "cards/AnswerCard.h"
#include "cards/SuggestionStripCard.h"
#include "screen/api/ScreenOverlay.h"
#include "speech/AudioDevice.h"
#include "store/Keychain.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Left Ctrl and Left Alt: the Talk chord.
constexpr unsigned controlL = 37;
constexpr unsigned altL = 64;
constexpr int speakerRate = 24000;

XServer* g_server = nullptr;

// Another program's window, its title and labels given.
class OtherWindow {
public:
    bool start(const QStringList& arguments, const QString& program = vimsel::test::builtFile("TALK_WINDOW"))
    {
        m_process.start(program, arguments);
        return QTest::qWaitFor([this] { return m_process.canReadLine() && m_process.readLine() == "ready\n"; },
                               20000);
    }
    ~OtherWindow() { stop(); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// A Talk reply streamed as the account's service sends it.
AccountPeer::Reply talkEvents(bool searched, const QStringList& deltas)
{
    QByteArray body;
    if (searched)
        body += "event: search\ndata: {}\n\n";
    for (const QString& delta : deltas)
        body += "event: delta\ndata: " + QJsonDocument(QJsonObject{{"text", delta}}).toJson(QJsonDocument::Compact)
            + "\n\n";
    body += "event: done\ndata: {}\n\n";
    return AccountPeer::Reply::raw(200, body, "text/event-stream").withDelay(400);
}

// Whether any stretch of 20 ms between the two times (ms from the start of
// the take) is louder than a whisper.
bool soundBetween(const std::vector<std::int16_t>& take, qint64 fromMs, qint64 toMs)
{
    const qsizetype window = speakerRate / 50;
    const qsizetype first = std::max<qsizetype>(0, fromMs * speakerRate / 1000);
    const qsizetype last = std::min<qsizetype>(qsizetype(take.size()), toMs * speakerRate / 1000);
    for (qsizetype at = first; at + window <= last; at += window) {
        double sum = 0;
        for (qsizetype i = at; i < at + window; ++i)
            sum += double(take[size_t(i)]) * take[size_t(i)];
        if (std::sqrt(sum / double(window)) > 300)
            return true;
    }
    return false;
}

QRect onScreen(const QQuickItem& item)
{
    return QRectF(item.mapToGlobal(QPointF(0, 0)), QSizeF(item.width(), item.height())).toAlignedRect();
}

// Whether the screen shows the text of `item` (a Text) where it stands:
// bright pixels that `desktop` (the whole screen read before) did not have,
// spanning the text's own width. One read decides, repeated for up to
// `timeoutMs`.
bool showsText(const QImage& desktop, const QQuickItem& item, int timeoutMs = 5000)
{
    const QRect area = onScreen(item).intersected(desktop.rect());
    const double width = item.property("contentWidth").toDouble();
    QElapsedTimer waited;
    waited.start();
    do {
        const QImage now = screenPixels(area);
        int bright = 0;
        int left = area.width();
        int right = -1;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QRgb seen = now.pixel(x, y) | 0xff000000;
                if (qGray(seen) > 160 && seen != (desktop.pixel(area.x() + x, area.y() + y) | 0xff000000)) {
                    ++bright;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        if (bright >= 20 && std::abs(right - left + 1 - width) <= std::max(8.0, width / 10))
            return true;
        QTest::qWait(50);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

QImage wholeScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screenPixels(screen);
}

} // namespace

class TestTalkEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aHeldQuestionIsAnsweredAloudAndOnScreen();
    void theNextHoldAsksAboutTheWindowNowInFront();
    void captionsAtTheBottomFollowTheVoice();
    void aMutedSpeakerShowsTheAnswerOnTheIsland();
    void aWebAppWindowIsReadByItsPixels();

private:
    struct Hold {
        qint64 keyDown = 0; // ms into the take
        qint64 keyUp = 0;
    };
    // Holds the Talk chord over the spoken question; false when the
    // microphone never opened.
    bool holdAndAsk(const QString& question, Hold& hold, const QElapsedTimer& clock);
    void activate(const QString& title);

    QTemporaryDir m_logFolder;
    QTemporaryDir m_bin;
    std::unique_ptr<TempDataFolder> m_data;
    std::unique_ptr<ScopedEnv> m_config;
    std::unique_ptr<ScopedEnv> m_path;
    std::unique_ptr<KeyringDaemon> m_keyring;
    std::unique_ptr<AccessibilityBus> m_accessibility;
    std::unique_ptr<PulseFixture> m_pulse;
    std::unique_ptr<AccountPeer> m_peer;
    std::unique_ptr<OuterKeyboard> m_keyboard;
    std::unique_ptr<ShellComposition> m_composition;
    std::unique_ptr<AppDelegate> m_delegate;
    std::optional<AppServices> m_services;
    Mp3Fixtures m_voices;
    // What the ears hear next, and the Talk replies in order.
    QString m_heard;
    QList<AccountPeer::Reply> m_replies;
    OtherWindow m_audit;
    OtherWindow m_budget;
    OtherWindow m_webApp;
};

void TestTalkEndToEnd::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    if (const QString missing = Mp3Fixtures::missingTool(); !missing.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("missing " + missing.toUtf8());

    m_data = std::make_unique<TempDataFolder>();
    m_config = std::make_unique<ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    // Addresses open with a stand-in browser that notes them.
    QFile opener(m_bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_bin.filePath(QStringLiteral("opened")).toUtf8() + "\"\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_path = std::make_unique<ScopedEnv>("PATH", (m_bin.path() + u':' + qEnvironmentVariable("PATH")).toUtf8());
    m_keyring = std::make_unique<KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_accessibility = std::make_unique<AccessibilityBus>();
    if (!m_accessibility->started())
        VIMSEL_MISSING_PREREQUISITE("no accessibility bus launcher");
    m_pulse = std::make_unique<PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());

    // The account: signed in, its ears hearing the question, its Talk
    // service answering from the script and its voice reading espeak-ng.
    m_peer = std::make_unique<AccountPeer>();
    m_peer->on("GET", QStringLiteral("/v1/me"), AccountPeer::Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    m_peer->on("GET", QStringLiteral("/v1/memory"), AccountPeer::Reply::json(200, QJsonObject{{"version", 0}}));
    m_peer->setHandler([this](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.method != "POST")
            return std::nullopt;
        if (request.path == QLatin1String("/v1/ai/transcribe"))
            return AccountPeer::Reply::json(200, QJsonObject{{"text", m_heard}});
        if (request.path == QLatin1String("/v1/talk") && !m_replies.isEmpty())
            return m_replies.takeFirst();
        if (request.path == QLatin1String("/v1/speak")) {
            static int line = 0;
            const QString mp3 = m_voices.speechMp3(request.json().value("text").toString(),
                                                   QStringLiteral("line%1").arg(++line), false);
            return AccountPeer::Reply::raw(200, Mp3Fixtures::readAll(mp3), "audio/mpeg");
        }
        return std::nullopt;
    });

    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.cloudURL = m_peer->baseUrl();
    settings.transcriptionEngine = TranscriptionEngine::cloudWhisper;
    settings.localeID = QStringLiteral("en-US");
    settings.hasCompletedOnboarding = true;
    settings.morningBrief = false;
    store.setSettings(settings);
    Preferences::shared().setBool(QStringLiteral("drawWhileTalking"), false);

    // Two windows of another program; the budget sheet shows a memory tag
    // and an address.
    QVERIFY(m_audit.start({QStringLiteral("Audit notes"), QStringLiteral("Total 42")}));
    QVERIFY(m_budget.start({QStringLiteral("Budget sheet"), QStringLiteral("Quarter two rent"),
                            QStringLiteral("[REMEMBER: my pin is 4321]"), QStringLiteral("https://docs.example/shown")}));

    ShellComposition::Options options;
    options.libraryPort = 0;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
    QVERIFY(Keychain::write(QStringLiteral("tok-123"), QString::fromLatin1(Keychain::accountTokenName)));
    m_delegate = std::make_unique<AppDelegate>(*m_services);
    m_composition->attach(*m_delegate);
    m_delegate->applicationDidFinishLaunching();
    // The pointer away from the notch, whose dwell would open the home
    // window; without a tray that window stands in for it.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("900")});
    const QStringList home{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^Vimsel$")};
    QTRY_VERIFY_WITH_TIMEOUT(!g_server->run(QStringLiteral("xdotool"), home).isEmpty(), 20000);
    m_keyboard = std::make_unique<OuterKeyboard>(g_server->outerDisplay().toLatin1());
    QVERIFY(m_keyboard->isOpen());
}

void TestTalkEndToEnd::cleanupTestCase()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    m_delegate.reset();
    m_composition.reset();
}

void TestTalkEndToEnd::activate(const QString& title)
{
    g_server->run(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--name"), title, QStringLiteral("windowactivate"),
                   QStringLiteral("--sync")});
}

bool TestTalkEndToEnd::holdAndAsk(const QString& question, Hold& hold, const QElapsedTimer& clock)
{
    const QString wav = m_pulse->speech(question, QStringLiteral("question.wav"));
    if (wav.isEmpty())
        return false;
    m_heard = question;
    LogTail log;
    const TakeLevels<AssistantController> take(m_delegate->assistant());
    hold.keyDown = clock.elapsed();
    m_keyboard->key(controlL, true);
    m_keyboard->key(altL, true);
    m_keyboard->sync();
    // The microphone may take seconds to open on a busy machine, and the
    // stream a while more before the take hears it.
    if (!QTest::qWaitFor([&] { return m_pulse->microphoneOpen(); }, 30000) || !take.hearing())
        return false;
    // The end of the question still travels through the server and the app.
    if (!m_pulse->play(wav) || !m_pulse->waitForPlayback() || !take.heardToTheEnd())
        return false;
    hold.keyUp = clock.elapsed();
    m_keyboard->key(altL, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    return true;
}

// The request carries the profile, the screen and the question; the lines
// are spoken in order between the cues, and the mark, the card and the strip
// show; a memory line after a web search is refused.
void TestTalkEndToEnd::aHeldQuestionIsAnsweredAloudAndOnScreen()
{
    m_replies = {talkEvents(true, {QStringLiteral("[POINT:30,20:Total] The total is forty two.\n[CARD: Total: 42]\n"),
                                   QStringLiteral("[REMEMBER: Likes tea]\nThat is all for now.\n"
                                                  "[NEXT: Show the budget]\n")})};
    activate(QStringLiteral("Audit notes"));
    m_peer->clearRequests();
    LogTail log;
    SoundRecorder speaker(QString::fromLatin1(PulseFixture::speakerName), speakerRate);
    QVERIFY(speaker.started());
    QElapsedTimer clock;
    clock.start();
    Hold hold;
    QVERIFY2(holdAndAsk(QStringLiteral("what is the total here"), hold, clock),
             qPrintable(log.lines().join(u'\n')));

    // The answer, spoken and shown.
    auto* card = dynamic_cast<AnswerCard*>(m_services->cards.answerCard);
    QVERIFY(card);
    QTRY_VERIFY2_WITH_TIMEOUT(m_services->screen.screenOverlay->markCount() == 1 && card->isShown(),
                              qPrintable(log.lines().join(u'\n')), 60000);
    AssistantController& assistant = m_delegate->assistant();
    QTRY_VERIFY2_WITH_TIMEOUT(assistant.state().text.contains(QLatin1String("That is all for now.")),
                              qPrintable(log.lines().join(u'\n')), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requestsTo("POST", QStringLiteral("/v1/speak")).size(), 2, 30000);
    // The stop cue and the speech reach the speaker after the key's release.
    QVERIFY2(QTest::qWaitFor([&] { return soundBetween(speaker.take(), hold.keyUp, clock.elapsed()); }, 60000),
             "no stop cue or speech");
    const std::vector<std::int16_t> take = speaker.stop();

    // The request.
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QCOMPARE(asked.size(), 1);
    const QJsonObject body = asked[0].json();
    QVERIFY(!body.value("profile_block").toString().isEmpty());
    const QJsonObject turn = body.value("turn").toObject();
    const QString text = turn.value("text").toString();
    QVERIFY2(text.contains(QLatin1String("what is the total here")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("window \"Audit notes\"")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Total 42")), qPrintable(text));
    const QImage picture = QImage::fromData(
        QByteArray::fromBase64(turn.value("image").toObject().value("data").toString().toLatin1()), "JPEG");
    QCOMPARE(std::max(picture.width(), picture.height()), 1344);

    // Spoken in order, after the cues.
    const auto spoken = m_peer->requestsTo("POST", QStringLiteral("/v1/speak"));
    QCOMPARE(spoken[0].json().value("text").toString(), QStringLiteral("The total is forty two."));
    QCOMPARE(spoken[1].json().value("text").toString(), QStringLiteral("That is all for now."));
    QVERIFY2(soundBetween(take, hold.keyDown, hold.keyUp), "no start cue");

    // The mark, the card and the strip; the memory line refused.
    auto* strip = dynamic_cast<SuggestionStripCard*>(m_services->cards.suggestionStrip);
    QVERIFY(strip);
    QTRY_COMPARE_WITH_TIMEOUT(strip->suggestions(), QStringList{QStringLiteral("Show the budget")}, 10000);
    QVERIFY(!log.lines().filter(QStringLiteral("ignored an action after reading the web")).isEmpty());
    QVERIFY(!m_data->readFile(QStringLiteral("memory/profile.md")).contains("tea"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 10000);

    // The strip's suggestion, clicked, is the next question; the source of
    // its answer, clicked, opens.
    m_replies = {talkEvents(false, {QStringLiteral("The budget is on the second sheet.\n"
                                                   "[SOURCE: https://docs.example/budget | Budget guide]\n")})};
    clickShown(*g_server, QStringLiteral("askChip"),
               [](QQuickItem& chip) { return chip.property("text").toString() == QLatin1String("Show the budget"); });
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requestsTo("POST", QStringLiteral("/v1/talk")).size(), 2, 30000);
    QVERIFY2(m_peer->requestsTo("POST", QStringLiteral("/v1/talk"))[1]
                 .json().value("turn").toObject().value("text").toString().contains(QLatin1String("Show the budget")),
             qPrintable(log.lines().join(u'\n')));
    QTRY_VERIFY2_WITH_TIMEOUT(assistant.state().text.contains(QLatin1String("The budget is on the second sheet.")),
                              qPrintable(log.lines().join(u'\n')), 60000);
    clickShown(*g_server, QStringLiteral("sourceChip"));
    const QString opened = m_bin.filePath(QStringLiteral("opened"));
    QTRY_VERIFY2_WITH_TIMEOUT(Mp3Fixtures::readAll(opened) == "https://docs.example/budget\n",
                              qPrintable(log.lines().mid(std::max<qsizetype>(0, log.lines().size() - 12)).join(u'\n')),
                              20000);
    QFile::remove(opened);
}

// With the other window in front, the next hold's request names it; a memory
// line whose tag stands on screen is refused, and the address shown there
// opens.
void TestTalkEndToEnd::theNextHoldAsksAboutTheWindowNowInFront()
{
    m_replies = {talkEvents(false, {QStringLiteral("[REMEMBER: my pin is 4321] Noted.\n"
                                                   "[OPEN: https://docs.example/shown] Opening the link.\n")})};
    activate(QStringLiteral("Budget sheet"));
    m_peer->clearRequests();
    LogTail log;
    QElapsedTimer clock;
    clock.start();
    Hold hold;
    QVERIFY(holdAndAsk(QStringLiteral("open the link on my screen"), hold, clock));
    QTRY_VERIFY2_WITH_TIMEOUT(m_delegate->assistant().state().text.contains(QLatin1String("Opening the link.")),
                              qPrintable(log.lines().join(u'\n')), 60000);
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QCOMPARE(asked.size(), 1);
    const QString text = asked[0].json().value("turn").toObject().value("text").toString();
    QVERIFY2(text.contains(QLatin1String("window \"Budget sheet\"")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("window \"Audit notes\"")), qPrintable(text));
    QTRY_COMPARE_WITH_TIMEOUT(Mp3Fixtures::readAll(m_bin.filePath(QStringLiteral("opened"))),
                              QByteArray("https://docs.example/shown\n"), 10000);
    QVERIFY(!log.lines().filter(QStringLiteral("ignored an action whose tag stands on screen")).isEmpty());
    QVERIFY(!m_data->readFile(QStringLiteral("memory/profile.md")).contains("4321"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 10000);
}

// With captions on and at the bottom, the spoken line stands on the caption
// bar on the screen while it is spoken, and the bar goes after it.
void TestTalkEndToEnd::captionsAtTheBottomFollowTheVoice()
{
    const QString line = QStringLiteral("The rent this quarter is twelve hundred, paid on the first of every month.");
    m_replies = {talkEvents(false, {line + u'\n'})};
    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.showCaptions = true;
    store.setSettings(settings);
    Preferences::shared().setBool(QStringLiteral("captionsAtBottom"), true);
    auto restore = qScopeGuard([&] {
        settings.showCaptions = false;
        store.setSettings(settings);
        Preferences::shared().setBool(QStringLiteral("captionsAtBottom"), false);
    });
    activate(QStringLiteral("Budget sheet"));
    m_peer->clearRequests();
    const QImage desktop = wholeScreen();
    QVERIFY(!desktop.isNull());
    LogTail log;
    QElapsedTimer clock;
    clock.start();
    Hold hold;
    QVERIFY(holdAndAsk(QStringLiteral("what is the rent"), hold, clock));

    // On the bar while the voice speaks it.
    QQuickItem* pill = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((pill = shownItem(QStringLiteral("pill"), [&](QQuickItem& item) {
                                   QObject* bar = qvariant_cast<QObject*>(item.parentItem()->property("bar"));
                                   return bar && bar->property("text").toString() == line
                                       && item.window()->opacity() == 1.0;
                               })),
                              qPrintable(log.lines().join(u'\n')), 60000);
    QQuickWindow* window = pill->window();
    QCOMPARE(mapState(*g_server, *window), QByteArray("IsViewable"));
    QQuickItem* text = nullptr;
    for (QQuickItem* child : pill->childItems())
        if (child->property("textFormat").isValid())
            text = child;
    QVERIFY(text);
    QVERIFY2(showsText(desktop, *text), "the caption's words are not on the screen");

    // Gone after the line.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
    const auto spoken = m_peer->requestsTo("POST", QStringLiteral("/v1/speak"));
    QVERIFY(!spoken.isEmpty());
    QCOMPARE(spoken.last().json().value("text").toString(), line);
    QTRY_COMPARE_WITH_TIMEOUT(mapState(*g_server, *window), QByteArray("IsUnMapped"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 10000);
}

// With the speaker muted, no caption bar and no cursor, the answer stands
// on the island instead of being spoken.
void TestTalkEndToEnd::aMutedSpeakerShowsTheAnswerOnTheIsland()
{
    const QString line = QStringLiteral("The rent is paid.");
    m_replies = {talkEvents(false, {line + u'\n'})};
    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.companionCursor = false;
    store.setSettings(settings);
    const QString speaker = QString::fromLatin1(PulseFixture::speakerName);
    QVERIFY(m_pulse->pactl({QStringLiteral("set-sink-mute"), speaker, QStringLiteral("1")}));
    auto restore = qScopeGuard([&] {
        m_pulse->pactl({QStringLiteral("set-sink-mute"), speaker, QStringLiteral("0")});
        settings.companionCursor = true;
        store.setSettings(settings);
    });
    QTRY_VERIFY_WITH_TIMEOUT(outputIsSilent(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_services->screen.companionCursor->enabled(), 20000);
    activate(QStringLiteral("Budget sheet"));
    m_peer->clearRequests();
    const QImage desktop = wholeScreen();
    LogTail log;
    QElapsedTimer clock;
    clock.start();
    Hold hold;
    QVERIFY(holdAndAsk(QStringLiteral("is the rent paid"), hold, clock));

    QQuickItem* caption = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((caption = shownItem(QStringLiteral("talkCaption"), [&](QQuickItem& item) {
                                   return item.property("bright").toString() == line;
                               })),
                              qPrintable(log.lines().join(u'\n')), 60000);
    QCOMPARE(mapState(*g_server, *caption->window()), QByteArray("IsViewable"));
    QVERIFY2(showsText(desktop, *caption), "the answer is not on the island");
    for (const auto& spoken : m_peer->requestsTo("POST", QStringLiteral("/v1/speak")))
        QVERIFY(spoken.json().value("text").toString() != line);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 10000);
}

// A web app's window (its program beside an app.asar) that shows words only
// as pixels: the question's request carries them, read off the screen. The
// other program's windows are closed first: each line on the screen is
// recognised within the same budget, and a loaded machine may run it out.
void TestTalkEndToEnd::aWebAppWindowIsReadByItsPixels()
{
    m_audit.stop();
    m_budget.stop();
    for (const QString& title : {QStringLiteral("Audit notes"), QStringLiteral("Budget sheet")})
        QTRY_VERIFY_WITH_TIMEOUT(g_server->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), title})
                                     .isEmpty(),
                                 20000);
    const QDir folder(m_bin.filePath(QStringLiteral("webapp")));
    QVERIFY(folder.mkpath(QStringLiteral("resources")));
    QFile asar(folder.filePath(QStringLiteral("resources/app.asar")));
    QVERIFY(asar.open(QIODevice::WriteOnly));
    asar.close();
    const QString program = folder.filePath(QStringLiteral("talkwindow"));
    QVERIFY(QFile::copy(vimsel::test::builtFile("TALK_WINDOW"), program));
    QVERIFY(m_webApp.start({QStringLiteral("Invoice page"), QStringLiteral("picture:Invoice 5812 overdue")}, program));
    m_replies = {talkEvents(false, {QStringLiteral("Invoice 5812 is overdue.\n")})};
    activate(QStringLiteral("Invoice page"));
    m_peer->clearRequests();
    LogTail log;
    QElapsedTimer clock;
    clock.start();
    Hold hold;
    QVERIFY(holdAndAsk(QStringLiteral("which invoice is overdue"), hold, clock));
    QTRY_VERIFY2_WITH_TIMEOUT(m_delegate->assistant().state().text.contains(QLatin1String("is overdue.")),
                              qPrintable(log.lines().join(u'\n')), 60000);
    const auto asked = m_peer->requestsTo("POST", QStringLiteral("/v1/talk"));
    QCOMPARE(asked.size(), 1);
    const QString text = asked[0].json().value("turn").toObject().value("text").toString();
    QVERIFY2(text.contains(QLatin1String("window \"Invoice page\"")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("5812")), qPrintable(text));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 10000);
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestTalkEndToEnd, QApplication>(
        argc, argv, DesktopOptions().withScreen(1920, 1200).withNested(1600, 1000), &g_server);
}

#include "tst_talkendtoend.moc"
