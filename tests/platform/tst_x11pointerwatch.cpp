// The pointer watch's keys on a nested X server whose keys come from the
// outer one, as a user's keyboard: a held key is told once, whatever shape
// its repeats take, quick taps are told each, and a key keeps the
// modifiers held when it was pressed. While it follows warps, another
// program's warp is told as motion, over the bare screen or a window that
// takes the motion itself, a jump made before following began is told once
// it begins, and a resting pointer leaves its thread asleep.

#include "OuterKeyboard.h"
#include "PrivateDesktop.h"
#include "RawKeyTimes.h"
#include "XServer.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <X11/Xlib.h>

#include <optional>

#include <sys/syscall.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// X keycodes of the servers' evdev keymap.
constexpr unsigned escape = 9;
constexpr unsigned keyX = 53;
constexpr unsigned keyK = 45;
constexpr unsigned leftShift = 50;
constexpr unsigned leftControl = 37;
constexpr unsigned leftAlt = 64;

XServer* g_server = nullptr;

// Whether this process's thread of that name sleeps in poll without a
// deadline, as /proc tells its system call.
bool sleepsWithoutDeadline(const QByteArray& name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile syscall(tasks + QLatin1Char('/') + task + QStringLiteral("/syscall"));
        if (!syscall.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> words = syscall.readAll().trimmed().split(' ');
        if (words.size() < 4)
            return false;
        bool ok = false;
        const long number = words[0].toLong();
        const quint64 third = words[3].toULongLong(&ok, 16);
        if (!ok)
            return false;
        // poll's timeout is an int; ppoll's a pointer to one, none for ever.
        if (number == SYS_poll)
            return quint32(third) == quint32(-1);
        return number == SYS_ppoll && third == 0;
    }
    return false;
}

// How often this process's thread of that name has gone to sleep and been
// woken, as /proc counts it; none when there is no such thread.
std::optional<qint64> wakeUps(const QByteArray& name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return std::nullopt;
}

// Warps the pointer as another program would.
void warpTo(QPoint at, bool withXdotool)
{
    if (withXdotool) {
        g_server->run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        return;
    }
    Display* display = XOpenDisplay(g_server->display().toLatin1().constData());
    QVERIFY(display);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, at.x(), at.y());
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace

class TestX11PointerWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void aHeldEscapeIsToldOnce_data();
    void aHeldEscapeIsToldOnce();
    void quickTapsAreToldEach();
    void aKeyKeepsTheModifiersHeldAtItsPress_data();
    void aKeyKeepsTheModifiersHeldAtItsPress();
    void anotherProgramsWarpIsTold_data();
    void anotherProgramsWarpIsTold();
    void aJumpBeforeFollowingIsToldWhenFollowingStarts_data();
    void aJumpBeforeFollowingIsToldWhenFollowingStarts();
    void aRestingPointerLeavesTheWatchAsleep();

private:
    // Waits until the watch has told a tap of X, typed after everything
    // before it.
    bool caughtUp();

    std::unique_ptr<OuterKeyboard> m_keyboard;
    std::unique_ptr<platform::X11PointerWatch> m_watch;
    int m_escapes = 0;
    int m_xs = 0;
    QList<quint64> m_modifiersOfK;
    QList<QPoint> m_othersMotion;
};

void TestX11PointerWatch::initTestCase()
{
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    m_keyboard = std::make_unique<OuterKeyboard>(g_server->outerDisplay().toLatin1());
    QVERIFY(m_keyboard->isOpen());
    m_watch = std::make_unique<platform::X11PointerWatch>();
    connect(m_watch.get(), &platform::PointerWatch::escapePressed, this, [this] { ++m_escapes; });
    connect(m_watch.get(), &platform::PointerWatch::input, this, [this](const platform::PointerInput& input) {
        if (input.kind == platform::PointerInput::Kind::key && input.detail == int(keyX))
            ++m_xs;
        if (input.kind == platform::PointerInput::Kind::key && input.detail == int(keyK))
            m_modifiersOfK.append(input.modifiers);
        if (input.kind == platform::PointerInput::Kind::moved && !input.ours)
            m_othersMotion.append(input.position);
    });
    QVERIFY(m_watch->start());
}

void TestX11PointerWatch::init()
{
    QVERIFY(caughtUp());
    m_escapes = 0;
}

bool TestX11PointerWatch::caughtUp()
{
    const int before = m_xs;
    m_keyboard->key(keyX, true, 50);
    m_keyboard->key(keyX, false);
    m_keyboard->sync();
    return QTest::qWaitFor([&] { return m_xs > before; }, 10000);
}

void TestX11PointerWatch::aHeldEscapeIsToldOnce_data()
{
    QTest::addColumn<bool>("outerRepeats");
    QTest::newRow("repeated by the nested server") << false;
    QTest::newRow("repeated by the outer server") << true;
}

void TestX11PointerWatch::aHeldEscapeIsToldOnce()
{
    QFETCH(bool, outerRepeats);
    m_keyboard->setOuterRepeat(outerRepeats);
    const auto repeatBack = qScopeGuard([this] { m_keyboard->setOuterRepeat(false); });
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    m_keyboard->key(escape, true);
    m_keyboard->sync();
    QTest::qWait(1500);
    m_keyboard->key(escape, false);
    m_keyboard->sync();
    QVERIFY(caughtUp());
    QCOMPARE(m_escapes, 1);
    // The outer server's repeats did come as releases and presses.
    QCOMPARE(stamps.count(escape) > 2, outerRepeats);
}

void TestX11PointerWatch::quickTapsAreToldEach()
{
    RawKeyTimes stamps(g_server->display().toLatin1());
    QVERIFY(stamps.isOpen());
    QVERIFY(m_keyboard->taps(escape, 5, std::chrono::milliseconds(100), stamps));
    QVERIFY(caughtUp());
    QCOMPARE(m_escapes, 5);
}

void TestX11PointerWatch::aKeyKeepsTheModifiersHeldAtItsPress_data()
{
    QTest::addColumn<QList<unsigned>>("held");
    QTest::addColumn<quint64>("modifiers");
    QTest::newRow("Ctrl+Shift") << QList<unsigned>{leftControl, leftShift} << quint64(0x40000 | 0x20000);
    QTest::newRow("Ctrl+Shift+Alt") << QList<unsigned>{leftControl, leftShift, leftAlt}
                                    << quint64(0x40000 | 0x20000 | 0x80000);
    QTest::newRow("none") << QList<unsigned>{} << quint64(0);
}

void TestX11PointerWatch::aKeyKeepsTheModifiersHeldAtItsPress()
{
    QFETCH(QList<unsigned>, held);
    QFETCH(quint64, modifiers);
    // The whole chord, lifted again, in one burst: the watch reads the
    // press after the server has let the modifiers go.
    m_modifiersOfK.clear();
    for (unsigned key : held)
        m_keyboard->key(key, true);
    m_keyboard->tap(keyK);
    for (auto key = held.crbegin(); key != held.crend(); ++key)
        m_keyboard->key(*key, false);
    m_keyboard->sync();
    QVERIFY(caughtUp());
    QCOMPARE(m_modifiersOfK, QList<quint64>{modifiers});
}

void TestX11PointerWatch::anotherProgramsWarpIsTold_data()
{
    QTest::addColumn<bool>("withXdotool");
    QTest::addColumn<bool>("overWindow");
    QTest::newRow("warped, bare screen") << false << false;
    QTest::newRow("xdotool, bare screen") << true << false;
    QTest::newRow("warped, over a window") << false << true;
    QTest::newRow("xdotool, over a window") << true << true;
}

void TestX11PointerWatch::anotherProgramsWarpIsTold()
{
    QFETCH(bool, withXdotool);
    QFETCH(bool, overWindow);
    // A window of this process under the whole screen takes the motion
    // delivered there.
    QWindow window;
    if (overWindow) {
        window.setGeometry(0, 0, 1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
    }
    m_watch->setFollowingWarps(true);
    const auto stopFollowing = qScopeGuard([this] { m_watch->setFollowingWarps(false); });
    for (const QPoint at : {QPoint(300, 200), QPoint(610, 420)}) {
        m_othersMotion.clear();
        warpTo(at, withXdotool);
        QTRY_VERIFY_WITH_TIMEOUT(m_othersMotion.contains(at), 10000);
    }
}

void TestX11PointerWatch::aJumpBeforeFollowingIsToldWhenFollowingStarts_data()
{
    QTest::addColumn<bool>("withXdotool");
    QTest::newRow("warped") << false;
    QTest::newRow("xdotool") << true;
}

// The pointer moved by another program while nothing followed it, as a
// test or a user does just before the companion shows.
void TestX11PointerWatch::aJumpBeforeFollowingIsToldWhenFollowingStarts()
{
    QFETCH(bool, withXdotool);
    const QPoint at = withXdotool ? QPoint(250, 500) : QPoint(700, 150);
    m_othersMotion.clear();
    warpTo(at, withXdotool);
    m_watch->setFollowingWarps(true);
    const auto stopFollowing = qScopeGuard([this] { m_watch->setFollowingWarps(false); });
    QTRY_VERIFY_WITH_TIMEOUT(m_othersMotion.contains(at), 10000);
}

void TestX11PointerWatch::aRestingPointerLeavesTheWatchAsleep()
{
    m_watch->setFollowingWarps(true);
    const auto stopFollowing = qScopeGuard([this] { m_watch->setFollowingWarps(false); });
    m_othersMotion.clear();
    warpTo(QPoint(120, 90), false);
    QTRY_VERIFY_WITH_TIMEOUT(m_othersMotion.contains(QPoint(120, 90)), 10000);
    QVERIFY(QTest::qWaitFor([] { return sleepsWithoutDeadline("pointer watch"); }, 10000));
    // Ten seconds of a still pointer wake the watch not once.
    const std::optional<qint64> before = wakeUps("pointer watch");
    QVERIFY(before);
    QTest::qWait(10000);
    QCOMPARE(wakeUps("pointer watch"), before);
    // Still following: the next warp is told.
    warpTo(QPoint(400, 300), true);
    QTRY_VERIFY_WITH_TIMEOUT(m_othersMotion.contains(QPoint(400, 300)), 10000);
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11PointerWatch, QGuiApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withNested(1024, 700).withoutWindowManager(), &g_server);
}

#include "tst_x11pointerwatch.moc"
