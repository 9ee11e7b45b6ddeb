// The pointer watch's keys on a nested X server whose keys come from the
// outer one, as a user's keyboard: a held key is told once, whatever shape
// its repeats take, quick taps are told each, and a key keeps the
// modifiers held when it was pressed.

#include "OuterKeyboard.h"
#include "PrivateDesktop.h"
#include "RawKeyTimes.h"
#include "XServer.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>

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

private:
    // Waits until the watch has told a tap of X, typed after everything
    // before it.
    bool caughtUp();

    std::unique_ptr<OuterKeyboard> m_keyboard;
    std::unique_ptr<platform::X11PointerWatch> m_watch;
    int m_escapes = 0;
    int m_xs = 0;
    QList<quint64> m_modifiersOfK;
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

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11PointerWatch, QGuiApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withNested(1024, 700).withoutWindowManager(), &g_server);
}

#include "tst_x11pointerwatch.moc"
