// Dictation from a held key to text in another program's window, through
// the composed application as a new user first meets it (a fresh home, the
// welcome window open): a real key on a nested X server with a window
// manager, read speech played into a private microphone the moment the take
// starts, the on-device recogniser, the rule-based tidy-up and the paste.

#include "GtkField.h"
#include "KeyringDaemon.h"
#include "LogTail.h"
#include "OtherProgramField.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "TakeLevels.h"
#include "PulseFixture.h"
#include "ScopedEnv.h"
#include "SpeechClips.h"
#include "TempDataFolder.h"
#include "PrivateDesktop.h"
#include "RawKeyTimes.h"
#include "TestPaths.h"
#include "XClip.h"
#include "XServer.h"

#include "app/AppDelegate.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "app/views/ShellWindows.h"
#include "dictation/LiveDictationController.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "settingsui/SetupPageModel.h"
#include "settingsui/api/SettingsPages.h"
#include "store/Store.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <memory>

using namespace vimsel;
using namespace vimsel::test;

namespace {

constexpr unsigned controlR = 105;
constexpr unsigned controlL = 37;
constexpr unsigned superL = 133;
constexpr unsigned keyV = 55;
const char* const clipID = "0890";

XServer* g_server = nullptr;

// Whether this process maps a file of the recogniser's models, as a loaded
// decoder does (its acoustic model's tables).
bool recognizerModelMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray root = QFile::encodeName(platform::PocketSphinxRecognitionService::defaultModelRoot()) + '/';
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains(' ' + root))
            return true;
    return false;
}

} // namespace

class TestDictationEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void heldKeyDictatesIntoTheFocusedWindow();
    void aTargetGoneBeforeDeliveryIsReported();
    void pasteLastWithItsChordHeld_data();
    void pasteLastWithItsChordHeld();
    void quickTapsOfThePasteChord();

private:
    // Holds Right Ctrl and plays the clip the moment the take has started,
    // as a user speaks at once; lets go once it has all been heard.
    bool dictateTheClip(const std::function<void()>& afterRelease = {});
    DictationController& controller() { return m_delegate->controller(); }
    // No take of a case before is still going (it would swallow the next,
    // or add to the history late).
    bool settled()
    {
        using Kind = DictationController::Phase::Kind;
        return QTest::qWaitFor([this] { return phase().kind != Kind::recording && phase().kind != Kind::processing; },
                               60000);
    }
    DictationController::Phase phase() { return controller().phase(); }
    // The text of a take dictated into another program's field, dictated
    // the first time it is asked for; empty when that failed.
    QString lastTake();

    QTemporaryDir m_logFolder;
    std::unique_ptr<TempDataFolder> m_data;
    std::unique_ptr<ScopedEnv> m_config;
    std::unique_ptr<KeyringDaemon> m_keyring;
    std::unique_ptr<PulseFixture> m_pulse;
    std::unique_ptr<OuterKeyboard> m_keyboard;
    std::unique_ptr<ShellComposition> m_composition;
    std::unique_ptr<AppDelegate> m_delegate;
    SpeechClip m_clip;
    QString m_lastTake;
};

void TestDictationEndToEnd::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    for (const SpeechClip& clip : libriVoxClips()) {
        if (clip.id.endsWith(QLatin1String(clipID)))
            m_clip = clip;
    }
    if (m_clip.wavPath.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("the LibriVox clips of pocketsphinx-testdata are missing");

    m_data = std::make_unique<TempDataFolder>();
    m_config = std::make_unique<ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    m_keyring = std::make_unique<KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_pulse = std::make_unique<PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());

    // A fresh home: the default keys, onboarding not finished; on-device
    // recognition and the rule-based tidy-up, which need no account.
    Store& store = Store::shared();
    Settings settings = store.settings();
    QVERIFY(!settings.hasCompletedOnboarding);
    settings.transcriptionEngine = TranscriptionEngine::apple;
    settings.cleanupEngine = CleanupEngineKind::basic;
    settings.restoreClipboard = true;
    settings.localeID = QStringLiteral("en-US");
    store.setSettings(settings);

    LogTail log;
    ShellComposition::Options options;
    options.libraryPort = 0;
    m_composition = std::make_unique<ShellComposition>(options);
    m_delegate = std::make_unique<AppDelegate>(m_composition->services());
    m_composition->attach(*m_delegate);
    m_delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(!log.lines().filter(QStringLiteral("welcome: window shown")).isEmpty(), 30000);
    // The welcome has come up and taken the focus, and the home window that
    // stands in for the missing tray is out, before the other program's
    // windows open and take it.
    auto* windows = dynamic_cast<ShellWindows*>(&m_delegate->windows());
    QVERIFY(windows && windows->window(WindowHost::Window::welcome));
    QVERIFY(QTest::qWaitForWindowActive(windows->window(WindowHost::Window::welcome), 30000));
    const QStringList home{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^Vimsel$")};
    QTRY_VERIFY_WITH_TIMEOUT(!g_server->run(QStringLiteral("xdotool"), home).isEmpty(), 30000);
    QVERIFY(!log.lines().filter(QStringLiteral("hotkey tap started |")).isEmpty());
    m_keyboard = std::make_unique<OuterKeyboard>(g_server->outerDisplay().toLatin1());
    QVERIFY(m_keyboard->isOpen());

    // The Setup page finds the model there without loading it.
    const std::unique_ptr<QObject> setup =
        m_composition->settingsPages().find(SettingsNavigation::Tab::permissions)->makeModel();
    auto* setupPage = qobject_cast<SetupPageModel*>(setup.get());
    QVERIFY(setupPage);
    QTRY_COMPARE_WITH_TIMEOUT(setupPage->speechStatus(), QStringLiteral("Ready"), 30000);
}

void TestDictationEndToEnd::cleanupTestCase()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    m_delegate.reset();
    m_composition.reset();
}

bool TestDictationEndToEnd::dictateTheClip(const std::function<void()>& afterRelease)
{
    if (!settled())
        return false;
    LogTail log;
    const TakeLevels<DictationController> take(controller());
    m_keyboard->key(controlR, true);
    m_keyboard->sync();
    bool held = true;
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            m_keyboard->key(controlR, false);
            m_keyboard->sync();
        }
    };
    const auto guard = qScopeGuard(letGo);
    const auto failed = [&](const char* step) {
        qWarning("the take failed %s:\n%s", step, qPrintable(log.lines().join(QLatin1Char('\n'))));
        return false;
    };
    // The microphone may take seconds to open on a busy machine; the user
    // speaks as soon as it has.
    if (!QTest::qWaitFor([&] { return log.lines().contains(QStringLiteral("recording started")); }, 30000))
        return failed("to start");
    // The end of the clip's sound still travels through the server and the app.
    if (!m_pulse->play(m_clip.wavPath) || !m_pulse->waitForPlayback())
        return failed("to play");
    if (!take.heardToTheEnd())
        return failed("to hear the clip to its end");
    // Other sound is lowered during the take, never what the microphone
    // hears (the fixture's silence has played into it since before the take).
    const QStringList feed = m_pulse->feedVolumes();
    if (feed.isEmpty() || feed.count(QStringLiteral("100%")) != feed.size())
        return failed(qPrintable(QStringLiteral("with the microphone's feed at ") + feed.join(u' ')));
    letGo();
    if (afterRelease)
        afterRelease();
    return true;
}

void TestDictationEndToEnd::heldKeyDictatesIntoTheFocusedWindow()
{
    OtherProgramField target(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(target.start());
    xclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}, "copied before");
    const int historyBefore = int(Store::shared().history().size());
    LogTail log;

    // The first take after launch loads the recogniser while it is spoken,
    // and still hears the clip in full.
    QVERIFY2(!recognizerModelMapped(), "the recogniser's model was loaded before the first take");
    QVERIFY(dictateTheClip());
    QString typed;
    const bool landed = QTest::qWaitFor(
        [&] {
            typed = target.text();
            return !typed.isEmpty();
        },
        60000);
    QVERIFY2(landed, qPrintable(log.lines().join(QLatin1Char('\n'))));
    QVERIFY(recognizerModelMapped());

    const double rate = wordErrorRate({m_clip.transcript}, {typed});
    const QString reference = referenceDecoderText(m_clip.wavPath);
    const double referenceRate = wordErrorRate({m_clip.transcript}, {reference});
    qInfo("typed: word error rate %.1f%%, pocketsphinx_continuous %.1f%%", rate * 100, referenceRate * 100);
    QVERIFY2(rate <= referenceRate + 0.05, qPrintable(typed + QLatin1Char('\n') + log.lines().join(QLatin1Char('\n'))));

    // The other program's clipboard is back once the paste was read.
    QTRY_COMPARE_WITH_TIMEOUT(xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}),
                              QByteArray("copied before"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Store::shared().history().size()), historyBefore + 1, 20000);
    QCOMPARE(Store::shared().history().first().text, typed);

    // Nothing the user said reaches the log.
    DiagnosticLog::shared().flush();
    const QString logged = LogTail::all().join(QLatin1Char('\n')).toLower();
    const QStringList words = normalizedWords(typed);
    for (int i = 0; i + 2 < words.size(); ++i) {
        const QString run = words.mid(i, 3).join(QLatin1Char(' '));
        QVERIFY2(!logged.contains(run), qPrintable(run));
    }
    QVERIFY(!log.lines().filter(QStringLiteral("inserted")).isEmpty());
}

// The target closes before its words arrive and the welcome window comes
// to the front: the words are kept in the history and put on the
// clipboard, and the island says so.
void TestDictationEndToEnd::aTargetGoneBeforeDeliveryIsReported()
{
    auto target = std::make_unique<OtherProgramField>(vimsel::test::builtFile("FIELD_HELPER"));
    QVERIFY(target->start());
    QVERIFY(settled());
    const int historyBefore = int(Store::shared().history().size());
    xclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}, "copied before");
    LogTail log;

    QVERIFY(dictateTheClip([&] { target->close(); }));
    QTRY_COMPARE_WITH_TIMEOUT(phase(), DictationController::Phase::message(LiveDictationController::notInsertedMessage()),
                              60000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Store::shared().history().size()), historyBefore + 1, 20000);
    const QString kept = Store::shared().history().first().text;
    QVERIFY(!kept.isEmpty());
    QCOMPARE(QString::fromUtf8(xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")})).trimmed(), kept);
    QVERIFY(!log.lines().filter(QStringLiteral("not inserted")).isEmpty());
}

QString TestDictationEndToEnd::lastTake()
{
    if (!m_lastTake.isEmpty())
        return m_lastTake;
    OtherProgramField target(vimsel::test::builtFile("FIELD_HELPER"));
    if (!target.start())
        return {};
    LogTail log;
    if (!dictateTheClip())
        return {};
    QString typed;
    if (!QTest::qWaitFor(
            [&] {
                typed = target.text();
                return !typed.isEmpty();
            },
            60000)) {
        qWarning("the take never reached the field:\n%s", qPrintable(log.lines().join(QLatin1Char('\n'))));
        return {};
    }
    if (!QTest::qWaitFor([this] { return phase() == DictationController::Phase::idle(); }, 30000))
        return {};
    return m_lastTake = typed;
}

void TestDictationEndToEnd::pasteLastWithItsChordHeld_data()
{
    QTest::addColumn<bool>("outerRepeats");
    QTest::newRow("V repeated by the nested server") << false;
    QTest::newRow("V repeated by the outer server, as releases and presses") << true;
}

// Over a second program's field, with the welcome still open: Ctrl, Super
// and V held for a second (V repeating) paste the last take once, and the
// field is never given the chord, though the app's main thread is busy as
// the chord goes down (as with a window drawing on a loaded machine).
void TestDictationEndToEnd::pasteLastWithItsChordHeld()
{
    QFETCH(bool, outerRepeats);
    const QString typed = lastTake();
    QVERIFY(!typed.isEmpty());
    m_keyboard->setOuterRepeat(outerRepeats);
    const auto repeatBack = qScopeGuard([this] { m_keyboard->setOuterRepeat(false); });
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    LogTail log;

    GtkField second;
    QVERIFY(second.start());
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->key(keyV, true);
    m_keyboard->sync();
    bool held = true;
    // Whatever fails, the chord is let go for the cases after this one.
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            m_keyboard->key(keyV, false);
            m_keyboard->key(superL, false);
            m_keyboard->key(controlL, false);
            m_keyboard->sync();
        }
    };
    const auto guard = qScopeGuard(letGo);
    QThread::msleep(400);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("hotkey pasteLast phase=idle")), 30000);
    QTest::qWait(1000);
    letGo();
    QTRY_COMPARE_WITH_TIMEOUT(second.text(), typed, 15000);
    QCOMPARE(log.lines().filter(QStringLiteral("hotkey pasteLast")).size(), 1);
    // The one V the field was given is the paste's own Ctrl+V.
    QCOMPARE(second.keys().filter(QRegularExpression(QStringLiteral("^[vV] "))), QStringList{QStringLiteral("v ctrl")});
    QVERIFY(phase().kind != DictationController::Phase::Kind::message);
    // The outer server's repeats did come as releases and presses.
    QCOMPARE(stamps.count(keyV) > 2, outerRepeats);
}

// Ctrl and Super held, V tapped five times at 10 Hz over a GTK field on a
// desktop that passes on the outer server's repeats: five pastes, each
// after the one before, none reported failed, and no V of the user's
// reaches the field, though the pastes lift the modifiers around their own
// Ctrl+V while the taps go on.
void TestDictationEndToEnd::quickTapsOfThePasteChord()
{
    const QString typed = lastTake();
    QVERIFY(!typed.isEmpty());
    m_keyboard->setOuterRepeat(true);
    const auto repeatBack = qScopeGuard([this] { m_keyboard->setOuterRepeat(false); });
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    LogTail log;

    GtkField field;
    QVERIFY(field.start());
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->sync();
    bool held = true;
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            m_keyboard->key(superL, false);
            m_keyboard->key(controlL, false);
            m_keyboard->sync();
        }
    };
    const auto guard = qScopeGuard(letGo);
    QVERIFY(m_keyboard->taps(keyV, 5, std::chrono::milliseconds(100), stamps));
    letGo();
    QTRY_COMPARE_WITH_TIMEOUT(field.text(), typed.repeated(5), 30000);
    QCOMPARE(log.lines().filter(QStringLiteral("hotkey pasteLast")).size(), 5);
    QCOMPARE(field.keys().filter(QRegularExpression(QStringLiteral("^[vV] "))), QStringList(5, QStringLiteral("v ctrl")));
    QVERIFY2(phase().kind != DictationController::Phase::Kind::message, qPrintable(log.lines().join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestDictationEndToEnd, QApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withNested(1024, 700), &g_server);
}

#include "tst_dictationendtoend.moc"
