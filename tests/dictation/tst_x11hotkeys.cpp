#include "AwaitTask.h"
#include "LogTail.h"
#include "OuterKeyboard.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "RawKeyTimes.h"
#include "ScopedEnv.h"
#include "XServer.h"
#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/SteadyHotkeyClock.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/X11KeyWatch.h"
#include "platform/input/XTestKeyPoster.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>


using namespace vimsel;
using namespace vimsel::test;
using Grab = platform::KeyWatch::Grab;

namespace {

// X keycodes of the servers' evdev keymap.
constexpr unsigned controlL = 37;
constexpr unsigned controlR = 105;
constexpr unsigned superL = 133;
constexpr unsigned keyV = 55;
constexpr unsigned keyX = 53;
constexpr unsigned escape = 9;

XServer* g_server = nullptr;

// Where a held key's repeats are made: by the nested server (more
// presses), or by the outer one (releases and presses the nested server
// passes on).
void addRepeatRows()
{
    QTest::addColumn<bool>("outerRepeats");
    QTest::newRow("repeated by the nested server") << false;
    QTest::newRow("repeated by the outer server") << true;
}

// A window of the test that notes the keys it is given.
class KeyWindow : public QRasterWindow {
public:
    QList<int> pressed;
    // The modifiers held with each key pressed.
    QList<Qt::KeyboardModifiers> held;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        pressed.append(event->key());
        held.append(event->modifiers());
    }
};

// Whether some client holds the whole keyboard of the server.
bool keyboardTaken(const QByteArray& display)
{
    Display* probe = XOpenDisplay(display.constData());
    if (!probe)
        return false;
    const int status = XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess)
        XUngrabKeyboard(probe, CurrentTime);
    XCloseDisplay(probe);
    return status == AlreadyGrabbed;
}

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnDisplay = std::unique_ptr<Display, CloseDisplay>;

// The key presses the server delivers to a window, read on a connection
// of their own, so that they are seen while the main thread is kept busy.
class DeliveredKeys {
public:
    DeliveredKeys(const QByteArray& display, WId window)
        : m_display(XOpenDisplay(display.constData()))
    {
        if (!m_display)
            return;
        XSelectInput(m_display.get(), Window(window), KeyPressMask);
        XSync(m_display.get(), False);
    }
    bool isOpen() const { return bool(m_display); }

    // Blocks the calling thread, running no event loop, until a press of
    // `keycode` has reached the window; false if none came within the limit.
    bool awaitPress(unsigned keycode)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            while (XPending(m_display.get())) {
                XEvent event;
                XNextEvent(m_display.get(), &event);
                if (event.type == KeyPress && event.xkey.keycode == keycode)
                    return true;
            }
            pollfd readable{ConnectionNumber(m_display.get()), POLLIN, 0};
            ::poll(&readable, 1, 100);
        }
        return false;
    }

private:
    OwnDisplay m_display;
};

} // namespace

class TestX11Hotkeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void grabSwallowsControlSuperV();
    void chordsGoOutWithoutTheUsersModifiers();
    void chordsWaitForAKeyPressedMeanwhile();
    void recordingTakesTheWholeKeyboard();
    void unansweredEscapeIsReplayed();
    void aHeldKeyThatPassedStaysWithTheWindow();
    void pasteChordHeldWhileTheAppIsBusy_data();
    void pasteChordHeldWhileTheAppIsBusy();
    void escapeHeldCancelsOnce_data();
    void escapeHeldCancelsOnce();
    void theChordKeyIsKeptWhileOurKeysLiftTheModifiers();
    void aModifierLetGoWhileTheChordKeyIsHeld();
    void otherProgramsKeysPassUnlogged();
    void rightControlHeldAndTapped();
    void rightControlReleaseIsToldWhileTheAppIsBusy();
    void doubleTapOfRightControl();
    void failedStartSaysWhetherToRetry_data();
    void failedStartSaysWhetherToRetry();

private:
    // Waits until the window has the marker key: everything typed before it
    // has been delivered.
    bool settle();
    // Waits until the monitor has handled every key typed so far: a tap of
    // its trigger, typed last, reaches the handler.
    bool handledAll();
    // The same, then forgets what was logged.
    bool drained();
    bool grabbed(const Grab& grab) const;
    // The user presses Ctrl and Super and holds them; true once the window
    // has them, its keys then forgotten.
    bool holdThePasteModifiers();

    QTemporaryDir m_logFolder;
    std::unique_ptr<KeyWindow> m_window;
    std::unique_ptr<OuterKeyboard> m_keyboard;
    platform::PostedKeys m_posted;
    std::unique_ptr<LiveHotkeyMonitor> m_monitor;
    platform::KeyWatch* m_watch = nullptr;
    QStringList m_log;
    bool m_active = false;
};

void TestX11Hotkeys::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));

    m_keyboard = std::make_unique<OuterKeyboard>(g_server->outerDisplay().toLatin1());
    QVERIFY(m_keyboard->isOpen());
    m_window = std::make_unique<KeyWindow>();
    m_window->resize(400, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 30000));
    // A new window sometimes is left without focus: ask again.
    for (int attempt = 0; attempt < 20 && !m_window->isActive(); ++attempt) {
        m_window->requestActivate();
        if (QTest::qWaitForWindowActive(m_window.get(), 500))
            break;
    }
    QVERIFY(m_window->isActive());

    auto watch = std::make_unique<platform::X11KeyWatch>(&m_posted, g_server->display().toLatin1());
    m_watch = watch.get();
    m_monitor = std::make_unique<LiveHotkeyMonitor>(std::make_unique<SteadyHotkeyClock>(), std::move(watch));
    m_monitor->triggers = {TriggerKey::rightControl};
    m_monitor->handler = [this](const HotkeyMonitor::Event& event) {
        using Kind = HotkeyMonitor::Event::Kind;
        switch (event.kind) {
        case Kind::triggerDown:
            m_log.append(QStringLiteral("down"));
            break;
        case Kind::triggerUp:
            m_log.append(QStringLiteral("up %1").arg(event.heldFor, 0, 'f', 3));
            break;
        case Kind::pasteLast:
            m_log.append(QStringLiteral("pasteLast"));
            break;
        case Kind::cancel:
            m_log.append(QStringLiteral("cancel"));
            break;
        default:
            m_log.append(QStringLiteral("other %1").arg(int(event.kind)));
        }
    };
    m_monitor->shortcutHandler = [this](ShortcutAction action, bool down, double) {
        m_log.append((down ? QStringLiteral("press ") : QStringLiteral("release ")) + rawValue(action));
    };
    m_monitor->isActive = [this] { return m_active; };
    QVERIFY2(m_monitor->start(), qPrintable(m_monitor->startError()));
    QTRY_VERIFY_WITH_TIMEOUT(grabbed({Grab::Kind::key, 9, 0x140000}), 20000);
}

void TestX11Hotkeys::init()
{
    m_log.clear();
    m_active = false;
    m_monitor->shortcuts.clear();
    m_monitor->refresh();
    QVERIFY(settle());
    m_window->pressed.clear();
    m_window->held.clear();
}

void TestX11Hotkeys::cleanupTestCase()
{
    m_monitor.reset();
    m_window.reset();
}

bool TestX11Hotkeys::settle()
{
    m_window->pressed.removeAll(Qt::Key_X);
    m_keyboard->tap(keyX);
    m_keyboard->sync();
    if (!QTest::qWaitFor([this] { return m_window->pressed.contains(Qt::Key_X); }, 10000))
        return false;
    m_window->pressed.removeAll(Qt::Key_X);
    return true;
}

bool TestX11Hotkeys::handledAll()
{
    m_keyboard->tap(controlR);
    m_keyboard->sync();
    return QTest::qWaitFor([this] { return !m_log.isEmpty() && m_log.constLast().startsWith(u"up"); }, 10000);
}

bool TestX11Hotkeys::drained()
{
    if (!handledAll())
        return false;
    m_log.clear();
    return true;
}

bool TestX11Hotkeys::grabbed(const Grab& grab) const
{
    return m_watch->activeGrabs().contains(grab);
}

bool TestX11Hotkeys::holdThePasteModifiers()
{
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->sync();
    if (!QTest::qWaitFor([this] { return m_window->pressed.size() >= 2; }, 10000))
        return false;
    m_window->pressed.clear();
    m_window->held.clear();
    return true;
}

void TestX11Hotkeys::grabSwallowsControlSuperV()
{
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->tap(keyV);
    m_keyboard->key(superL, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);
    QVERIFY(settle());
    // The modifiers reached the window; the V did not.
    QVERIFY(m_window->pressed.contains(Qt::Key_Control));
    QVERIFY(!m_window->pressed.contains(Qt::Key_V));
}

void TestX11Hotkeys::unansweredEscapeIsReplayed()
{
    m_active = true;
    m_monitor->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(grabbed({Grab::Kind::key, 53, 0}), 20000);
    LogTail log;
    DeliveredKeys delivered(g_server->display().toLatin1(), m_window->winId());
    QVERIFY(delivered.isOpen());
    m_keyboard->tap(escape);
    m_keyboard->sync();
    // The main thread is busy until the press has reached the window.
    QVERIFY(delivered.awaitPress(escape));
    QVERIFY(settle());
    QVERIFY(m_window->pressed.contains(Qt::Key_Escape));
    // Caught up: the main thread has handled what the watch told since.
    QVERIFY(handledAll());
    QVERIFY2(!m_log.contains(QStringLiteral("cancel")), qPrintable(m_log.join(u',')));
    QVERIFY(log.lines().contains(QStringLiteral("hotkey: the app was busy, key events passed through untouched")));
    // The gate opened again: the next Escape is decided.
    m_log.clear();
    m_window->pressed.clear();
    m_keyboard->tap(escape);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"cancel"}, 20000);
    QVERIFY(settle());
    QVERIFY(!m_window->pressed.contains(Qt::Key_Escape));
}

// Escape held while the main thread is busy reaches the window, and so
// does the rest of the hold once the app has caught up: its repeats are
// not taken from the window halfway, nor read as a cancel.
void TestX11Hotkeys::aHeldKeyThatPassedStaysWithTheWindow()
{
    m_active = true;
    m_monitor->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(grabbed({Grab::Kind::key, 53, 0}), 20000);
    DeliveredKeys delivered(g_server->display().toLatin1(), m_window->winId());
    QVERIFY(delivered.isOpen());
    m_keyboard->key(escape, true);
    m_keyboard->sync();
    bool held = true;
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            m_keyboard->key(escape, false);
            m_keyboard->sync();
        }
    };
    const auto guard = qScopeGuard(letGo);
    // Busy until the press has reached the window.
    QVERIFY(delivered.awaitPress(escape));
    const auto escapes = [this] { return m_window->pressed.count(Qt::Key_Escape); };
    QTRY_VERIFY_WITH_TIMEOUT(escapes() > 0, 20000);
    const qsizetype caughtUp = escapes();
    QTRY_VERIFY_WITH_TIMEOUT(escapes() >= caughtUp + 5, 20000);
    letGo();
    QVERIFY(handledAll());
    QVERIFY2(!m_log.contains(QStringLiteral("cancel")), qPrintable(m_log.join(u',')));
}

void TestX11Hotkeys::pasteChordHeldWhileTheAppIsBusy_data()
{
    addRepeatRows();
}

// Ctrl+Super+V held while the main thread is busy, V repeating: no V
// reaches the window, and the take is pasted once.
void TestX11Hotkeys::pasteChordHeldWhileTheAppIsBusy()
{
    QFETCH(bool, outerRepeats);
    m_keyboard->setOuterRepeat(outerRepeats);
    const auto repeatBack = qScopeGuard([this] { m_keyboard->setOuterRepeat(false); });
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->key(keyV, true);
    m_keyboard->sync();
    bool held = true;
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            m_keyboard->key(keyV, false);
            m_keyboard->key(superL, false);
            m_keyboard->key(controlL, false);
            m_keyboard->sync();
        }
    };
    const auto guard = qScopeGuard(letGo);
    QThread::msleep(1500);
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);
    letGo();
    QVERIFY(settle());
    QCOMPARE(m_log, QStringList{"pasteLast"});
    QVERIFY(!m_window->pressed.contains(Qt::Key_V));
    // The outer server's repeats did come as releases and presses.
    QCOMPARE(stamps.count(keyV) > 2, outerRepeats);
}

void TestX11Hotkeys::escapeHeldCancelsOnce_data()
{
    addRepeatRows();
}

// Escape held for a second while something is under way cancels it once,
// and the window gets none of it.
void TestX11Hotkeys::escapeHeldCancelsOnce()
{
    QFETCH(bool, outerRepeats);
    m_keyboard->setOuterRepeat(outerRepeats);
    const auto repeatBack = qScopeGuard([this] { m_keyboard->setOuterRepeat(false); });
    m_active = true;
    m_monitor->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(grabbed({Grab::Kind::key, 53, 0}), 20000);
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    m_keyboard->key(escape, true);
    m_keyboard->sync();
    QTest::qWait(1500);
    m_keyboard->key(escape, false);
    m_keyboard->sync();
    QVERIFY(handledAll());
    QCOMPARE(m_log.filter(QStringLiteral("cancel")), QStringList{"cancel"});
    QVERIFY(settle());
    QVERIFY(!m_window->pressed.contains(Qt::Key_Escape));
    QCOMPARE(stamps.count(escape) > 2, outerRepeats);
}

// Our own keys lift the user's modifiers for a moment (as a paste's Ctrl+V
// does while the user still holds the paste chord): the chord's key pressed
// meanwhile reaches no window as a bare letter and is the chord the user
// holds, and our own keys still reach the window.
void TestX11Hotkeys::theChordKeyIsKeptWhileOurKeysLiftTheModifiers()
{
    OwnDisplay ours(XOpenDisplay(g_server->display().toLatin1().constData()));
    QVERIFY(ours);
    const auto post = [&](unsigned keycode, bool press) {
        m_posted.note(keycode, press);
        XTestFakeKeyEvent(ours.get(), keycode, press, CurrentTime);
        XSync(ours.get(), False);
    };
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);

    post(superL, false);
    post(controlL, false);
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, (QStringList{"pasteLast", "pasteLast"}), 20000);
    post(controlL, true);
    post(keyV, true);
    post(keyV, false);
    post(controlL, false);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pressed.contains(Qt::Key_V), 20000);
    QCOMPARE(m_window->held.at(m_window->pressed.indexOf(Qt::Key_V)), Qt::KeyboardModifiers(Qt::ControlModifier));
    post(controlL, true);
    post(superL, true);
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, (QStringList{"pasteLast", "pasteLast", "pasteLast"}), 20000);

    m_keyboard->key(superL, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    post(superL, false);
    post(controlL, false);
    QVERIFY(settle());
    // Let go, the key is the user's own again.
    m_window->pressed.clear();
    m_window->held.clear();
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->pressed, QList<int>{Qt::Key_V}, 20000);
    QCOMPARE(m_window->held, QList<Qt::KeyboardModifiers>{Qt::NoModifier});
    QCOMPARE(m_log.size(), 3);
}

// Super let go while V is still held: the next V, under Ctrl alone, is the
// user's own Ctrl+V.
void TestX11Hotkeys::aModifierLetGoWhileTheChordKeyIsHeld()
{
    m_keyboard->key(controlL, true);
    m_keyboard->key(superL, true);
    m_keyboard->key(keyV, true);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);
    m_keyboard->key(superL, false);
    m_keyboard->key(keyV, false);
    m_keyboard->sync();
    m_window->pressed.clear();
    m_window->held.clear();
    // A press of its own, well after the release.
    m_keyboard->key(keyV, true, 100);
    m_keyboard->key(keyV, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pressed.contains(Qt::Key_V), 20000);
    QCOMPARE(m_window->held.at(m_window->pressed.indexOf(Qt::Key_V)), Qt::KeyboardModifiers(Qt::ControlModifier));
    QVERIFY(settle());
    QCOMPARE(m_log, QStringList{"pasteLast"});
}

void TestX11Hotkeys::otherProgramsKeysPassUnlogged()
{
    LogTail log;
    int exitCode = -1;
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+super+v")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(settle());
    QVERIFY(m_window->pressed.contains(Qt::Key_V));
    // The window has its keys before the watch's thread may have told them.
    QVERIFY(handledAll());
    QVERIFY2(m_log.size() == 2, qPrintable(m_log.join(u',')));
    const QStringList lines = log.lines().filter(QStringLiteral("software event"));
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        QVERIFY2(!line.contains(QStringLiteral("key")), qPrintable(line));
}

void TestX11Hotkeys::rightControlHeldAndTapped()
{
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    m_keyboard->key(controlR, true);
    m_keyboard->key(controlR, false, 400);
    m_keyboard->tap(controlR);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log.size(), 4, 20000);
    QCOMPARE(m_log.at(0), QStringLiteral("down"));
    QCOMPARE(m_log.at(2), QStringLiteral("down"));
    // Held times are the spans between the server's own time stamps, which
    // a loaded machine does not stretch or shrink on their way to us.
    const QList<unsigned long> times = stamps.take(controlR, 4);
    QVERIFY2(times.size() == 4, "the server never reported the four key events");
    const auto span = [&](int from) {
        return QStringLiteral("up %1").arg(double(times.at(from + 1) - times.at(from)) / 1000, 0, 'f', 3);
    };
    QCOMPARE(m_log.at(1), span(0));
    QCOMPARE(m_log.at(3), span(2));
    QVERIFY(settle());
}

// The release of a held Right Ctrl is told on the watch's thread while the
// main thread is busy; the main thread gets its trigger-up as always once
// it is free.
void TestX11Hotkeys::rightControlReleaseIsToldWhileTheAppIsBusy()
{
    std::atomic<int> told = 0;
    m_monitor->triggerReleased = [&told] { ++told; };
    m_monitor->refresh();
    const auto forget = qScopeGuard([this] {
        m_monitor->triggerReleased = nullptr;
        m_monitor->refresh();
    });
    m_keyboard->key(controlR, true);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"down"}, 20000);
    m_keyboard->key(controlR, false);
    m_keyboard->sync();
    // Busy: nothing here lets the main thread's event loop run.
    QElapsedTimer busy;
    busy.start();
    while (told == 0 && busy.elapsed() < 30000)
        QThread::msleep(1);
    QCOMPARE(told.load(), 1);
    QCOMPARE(m_log, QStringList{"down"});
    QTRY_COMPARE_WITH_TIMEOUT(m_log.size(), 2, 20000);
    QVERIFY(m_log.at(1).startsWith(QLatin1String("up ")));
    QCOMPARE(told.load(), 1);
    QVERIFY(settle());
}

void TestX11Hotkeys::doubleTapOfRightControl()
{
    Shortcut shortcut;
    shortcut.action = ShortcutAction::handOff;
    shortcut.trigger = ShortcutTrigger{ShortcutTrigger::Kind::doubleTap, 62, 0};
    m_monitor->shortcuts = {shortcut};
    m_monitor->refresh();
    m_keyboard->key(controlR, true);
    m_keyboard->key(controlR, false, 40);
    m_keyboard->key(controlR, true, 40);
    m_keyboard->key(controlR, false, 40);
    m_keyboard->sync();
    QTRY_VERIFY_WITH_TIMEOUT(m_log.contains(QStringLiteral("press handOff")), 20000);
    QVERIFY(settle());
}

void TestX11Hotkeys::chordsGoOutWithoutTheUsersModifiers()
{
    platform::XTestKeyPoster keys(m_posted, g_server->display().toLatin1());
    // The user still holds the paste-last chord when our Ctrl+V goes out.
    QVERIFY(holdThePasteModifiers());
    QVERIFY(awaitTask(keys.postKeystroke(9, 0x40000)));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pressed.contains(Qt::Key_V), 20000);
    QCOMPARE(m_window->held.at(m_window->pressed.indexOf(Qt::Key_V)), Qt::KeyboardModifiers(Qt::ControlModifier));
    // Our grab on Ctrl+Super+V never saw it.
    QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join(u',')));

    // The user's keys count as held again until they are let go.
    m_window->pressed.clear();
    m_window->held.clear();
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);
    m_keyboard->key(superL, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    QVERIFY(settle());
    // Nothing of ours stays down once they are.
    m_window->held.clear();
    m_keyboard->tap(keyV);
    m_keyboard->sync();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->held.isEmpty(), 20000);
    QCOMPARE(m_window->held.constLast(), Qt::KeyboardModifiers(Qt::NoModifier));
}

// The user holds the paste chord's modifiers when our Ctrl+V is asked
// for, and taps V again while it waits for them: it waits for the V too
// (its grab would take our keys), then goes out under Ctrl alone.
void TestX11Hotkeys::chordsWaitForAKeyPressedMeanwhile()
{
    platform::XTestKeyPoster keys(m_posted, g_server->display().toLatin1());
    QVERIFY(holdThePasteModifiers());
    auto posted = std::make_shared<std::optional<bool>>();
    [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        *out = co_await task;
    }(keys.postKeystroke(9, 0x40000), posted);
    m_keyboard->key(keyV, true);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList{"pasteLast"}, 20000);
    // Held past the time the modifiers are waited for.
    QTest::qWait(int(platform::KeyPoster::modifierWait.count()) * 2);
    QVERIFY(!*posted);
    m_keyboard->key(keyV, false);
    m_keyboard->sync();
    QTRY_COMPARE_WITH_TIMEOUT(*posted, std::optional<bool>(true), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pressed.contains(Qt::Key_V), 20000);
    QCOMPARE(m_window->held.at(m_window->pressed.indexOf(Qt::Key_V)), Qt::KeyboardModifiers(Qt::ControlModifier));
    m_keyboard->key(superL, false);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    QVERIFY(settle());
    QCOMPARE(m_log, QStringList{"pasteLast"});
}

void TestX11Hotkeys::recordingTakesTheWholeKeyboard()
{
    const QByteArray display = g_server->display().toLatin1();
    std::optional<std::optional<ShortcutTrigger>> captured;
    const auto record = [&] {
        captured.reset();
        m_monitor->capture = [&](const std::optional<ShortcutTrigger>& trigger) { captured = trigger; };
        m_monitor->refresh();
    };

    QVERIFY(drained());
    record();
    QTRY_VERIFY_WITH_TIMEOUT(keyboardTaken(display), 20000);
    m_keyboard->key(controlL, true);
    m_keyboard->tap(keyX);
    m_keyboard->key(controlL, false);
    m_keyboard->sync();
    QTRY_VERIFY2_WITH_TIMEOUT(captured, qPrintable(m_log.join(u',')), 20000);
    QVERIFY(*captured);
    QCOMPARE((*captured)->kind, ShortcutTrigger::Kind::key);
    QCOMPARE((*captured)->code, qint64(7));
    QCOMPARE((*captured)->modifiers & 0x1E0000, quint64(0x40000));
    // The capture ended: the keyboard is given back.
    QTRY_VERIFY_WITH_TIMEOUT(!keyboardTaken(display), 20000);

    // Escape abandons a recording.
    QVERIFY(drained());
    record();
    QTRY_VERIFY_WITH_TIMEOUT(keyboardTaken(display), 20000);
    m_keyboard->tap(escape);
    m_keyboard->sync();
    QTRY_VERIFY_WITH_TIMEOUT(captured, 20000);
    QCOMPARE(*captured, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!keyboardTaken(display), 20000);

    // No key of the recordings reached the window; the next one does.
    QVERIFY(!m_window->pressed.contains(Qt::Key_X));
    QVERIFY(!m_window->pressed.contains(Qt::Key_Escape));
    QVERIFY(settle());
    QVERIFY(m_log.isEmpty());

    // A keyboard another program holds when the recording starts is taken
    // once that program lets go.
    QVERIFY(drained());
    Display* other = XOpenDisplay(display.constData());
    QVERIFY(other);
    const int otherGrab = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                                        CurrentTime);
    XSync(other, False);
    if (otherGrab == GrabSuccess) {
        record();
        QTest::qWait(200);
    }
    XCloseDisplay(other);
    QCOMPARE(otherGrab, GrabSuccess);
    QTRY_VERIFY_WITH_TIMEOUT(keyboardTaken(display), 20000);
    m_keyboard->tap(escape);
    m_keyboard->sync();
    QTRY_VERIFY_WITH_TIMEOUT(captured, 20000);
    QCOMPARE(*captured, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(!keyboardTaken(display), 20000);
    QVERIFY(settle());
}

void TestX11Hotkeys::failedStartSaysWhetherToRetry_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("later");
    QTest::newRow("a Wayland session") << QByteArray("wayland") << g_server->display().toLatin1() << false;
    QTest::newRow("no display") << QByteArray("x11") << QByteArray() << false;
    QTest::newRow("an X server that is not there") << QByteArray("x11") << QByteArray(":987") << true;
}

void TestX11Hotkeys::failedStartSaysWhetherToRetry()
{
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, display);
    QFETCH(bool, later);
    ScopedEnv sessionType("XDG_SESSION_TYPE", session);
    ScopedEnv displayName("DISPLAY", display);
    platform::X11KeyWatch watch;
    QVERIFY(!watch.start({}));
    QVERIFY(!watch.errorString().isEmpty());
    QCOMPARE(watch.canStartLater(), later);
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11Hotkeys, QGuiApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withNested(1024, 700).withoutWindowManager(), &g_server);
}

#include "tst_x11hotkeys.moc"
