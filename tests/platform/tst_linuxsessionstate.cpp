// The login session's state from mocked desktop services on private buses:
// logind's sleep signal and our session's lock, the screen savers, and the
// X server's idle time.

#include "Prerequisite.h"
#include "PrivateSessionBus.h"
#include "XServer.h"
#include "platform/session/LinuxSessionState.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

using namespace vimsel;
using namespace vimsel::platform;

namespace {

// The full path keeps PATH from picking another interpreter, which might not have dbusmock.
const char* python = "/usr/bin/python3";
// No X server answers here: the D-Bus cases read no idle time.
const QString noDisplay = QStringLiteral(":9871");

} // namespace

// The two buses and the mocks started on them live for the whole run, and Qt Test runs the slots
// in the order declared. That order matters: the case with a session unknown to logind talks to
// the GNOME screen saver mock that the case before it started.
class TestLinuxSessionState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void followsOurSessionsLock();
    void hearsSleepAndWake();
    void gnomeScreenSaverPutsTheScreensToSleep();
    void aSessionLogindDoesNotKnowFallsBackToTheScreenSaver();
    void freedesktopScreenSaverWakes();
    void idleTimeFollowsInput();

private:
    QString startBus();
    // A mock on the bus named by `system`; waits until it owns `name`.
    bool startMock(bool system, const QString& name, const QStringList& arguments);
    static QDBusMessage call(QDBusConnection bus, const QString& service, const QString& path,
                             const QString& interface, const QString& method, const QVariantList& arguments = {});

    // Members are destroyed in reverse order, so the mocks would go before the buses they are
    // connected to, the same order cleanupTestCase() uses.
    std::vector<std::unique_ptr<vimsel::test::PrivateSessionBus>> m_buses;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
};

// Gives the address of a new private bus, or an empty string if its daemon did not start, which
// initTestCase() reports as a missing prerequisite.
QString TestLinuxSessionState::startBus()
{
    auto bus = std::make_unique<vimsel::test::PrivateSessionBus>();
    if (!bus->start())
        return {};
    const QString address = bus->address();
    m_buses.push_back(std::move(bus));
    return address;
}

void TestLinuxSessionState::initTestCase()
{
    if (!QFile::exists(QString::fromLatin1(python))
        || QProcess::execute(QString::fromLatin1(python), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        VIMSEL_MISSING_PREREQUISITE("python3-dbusmock is needed");
    // Both buses are ours before anything opens one.
    const QString system = startBus();
    const QString session = startBus();
    if (system.isEmpty() || session.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("dbus-daemon is needed");
    // Qt opens its shared system and session connections on first use and keeps them, so a later
    // change would have no effect on them. The mock processes inherit these addresses as well.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", system.toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", session.toUtf8());
    qputenv("XDG_SESSION_ID", "c1");
    QVERIFY(startMock(true, QStringLiteral("org.freedesktop.login1"), {QStringLiteral("--template"), QStringLiteral("logind")}));
    // Adds the session that XDG_SESSION_ID names, with its seat, user id, user name and active
    // flag. The id must be a quint32, because a plain int would go out as a signed D-Bus type that
    // doesn't match the method's signature.
    const QDBusMessage added =
        call(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
             QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddSession"),
             {QStringLiteral("c1"), QStringLiteral("seat0"), quint32(1000), QStringLiteral("someone"), true});
    QCOMPARE(added.type(), QDBusMessage::ReplyMessage);
}

// The mocks go first: destroying a QProcess kills its program, and the buses are still up while
// that happens.
void TestLinuxSessionState::cleanupTestCase()
{
    m_mocks.clear();
    m_buses.clear();
}

// Undoes the change made by the unknown-session case even when that case fails halfway.
void TestLinuxSessionState::cleanup()
{
    qputenv("XDG_SESSION_ID", "c1");
}

bool TestLinuxSessionState::startMock(bool system, const QString& name, const QStringList& arguments)
{
    auto mock = std::make_unique<QProcess>();
    QStringList all{QStringLiteral("-m"), QStringLiteral("dbusmock")};
    // Without this option dbusmock connects to the session bus.
    if (system)
        all << QStringLiteral("--system");
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->start(QString::fromLatin1(python), all + arguments);
    if (!mock->waitForStarted(10000))
        return false;
    // Stored before the wait, since a QProcess that went out of scope here would kill the mock.
    m_mocks.push_back(std::move(mock));
    QDBusConnection bus = system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    // Up to 400 waits of 50 ms, about 20 seconds, for Python to start and claim the name. The
    // query is made once more below, so running out of time returns false.
    for (int wait = 0; wait < 400 && !bus.interface()->isServiceRegistered(name).value(); ++wait)
        QTest::qWait(50);
    return bus.interface()->isServiceRegistered(name).value();
}

// Blocks for up to 10 seconds. A failure or timeout comes back as an error message, which is why
// callers compare the type with ReplyMessage.
QDBusMessage TestLinuxSessionState::call(QDBusConnection bus, const QString& service, const QString& path,
                                         const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

void TestLinuxSessionState::followsOurSessionsLock()
{
    LinuxSessionState state(noDisplay);
    const QString session = QStringLiteral("/org/freedesktop/login1/session/c1");
    const auto lock = [&](bool locked) {
        return call(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"), session,
                    QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetLockedHint"), {locked});
    };
    QCOMPARE(lock(true).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(state.locked(), 10000);
    QCOMPARE(lock(false).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!state.locked(), 10000);
    // Nothing answers at the display given, so the idle time stays empty instead of reading as
    // zero.
    QVERIFY(!state.idleSeconds());
}

void TestLinuxSessionState::hearsSleepAndWake()
{
    LinuxSessionState state(noDisplay);
    QSignalSpy sleeping(&state, &SessionState::willSleep);
    QSignalSpy woke(&state, &SessionState::systemWoke);
    QSignalSpy either(&state, &WakeSignals::woke);
    const auto emitSleep = [](bool going) {
        return call(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
                    QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.DBus.Mock"),
                    QStringLiteral("EmitSignal"),
                    {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                     QStringLiteral("b"), QVariantList{going}});
    };
    // Signal subscriptions are asynchronous: repeat until heard.
    QTRY_VERIFY_WITH_TIMEOUT((emitSleep(true), sleeping.count() > 0), 10000);
    // The sleep signal may have been sent several times by now; none of them may count as a wake.
    QCOMPARE(woke.count(), 0);
    // Once the sleep signal was heard the subscription stands, so a single wake signal is enough,
    // and the counts below can be exact.
    QCOMPARE(emitSleep(false).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(woke.count(), 1, 10000);
    QCOMPARE(either.count(), 1);
}

void TestLinuxSessionState::gnomeScreenSaverPutsTheScreensToSleep()
{
    QVERIFY(startMock(false, QStringLiteral("org.gnome.ScreenSaver"),
                      {QStringLiteral("--template"), QStringLiteral("gnome_screensaver")}));
    LinuxSessionState state(noDisplay);
    QSignalSpy woke(&state, &WakeSignals::woke);
    const auto setActive = [](bool active) {
        return call(QDBusConnection::sessionBus(), QStringLiteral("org.gnome.ScreenSaver"),
                    QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                    QStringLiteral("SetActive"), {active});
    };
    // The comma expression runs on each poll, so SetActive is sent again until the state has
    // subscribed and heard it.
    QTRY_VERIFY_WITH_TIMEOUT((setActive(true), state.screensAsleep()), 10000);
    // logind knows our session: once it answered, its hint, not the saver,
    // says whether the session is locked.
    QTRY_VERIFY_WITH_TIMEOUT(!state.locked(), 10000);
    QCOMPARE(setActive(false).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!state.screensAsleep(), 10000);
    // Only a lower bound is asked for here, while the freedesktop case demands exactly one wake.
    QVERIFY(woke.count() >= 1);
}

void TestLinuxSessionState::aSessionLogindDoesNotKnowFallsBackToTheScreenSaver()
{
    // The mocked logind was given only c1, so it has no session by this name. It is set before the
    // state is constructed.
    qputenv("XDG_SESSION_ID", "unknown");
    // The saver is already on when we start: its answer to GetActive counts.
    const QDBusMessage on = call(QDBusConnection::sessionBus(), QStringLiteral("org.gnome.ScreenSaver"),
                                 QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                                 QStringLiteral("SetActive"), {true});
    QCOMPARE(on.type(), QDBusMessage::ReplyMessage);
    LinuxSessionState state(noDisplay);
    // With c1 an active saver left the session unlocked; here the same saver has to make it
    // locked.
    QTRY_VERIFY_WITH_TIMEOUT(state.locked(), 10000);
    QVERIFY(state.screensAsleep());
    call(QDBusConnection::sessionBus(), QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("SetActive"), {false});
    QTRY_VERIFY_WITH_TIMEOUT(!state.locked(), 10000);
}

void TestLinuxSessionState::freedesktopScreenSaverWakes()
{
    const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
    // Without a template the mock takes a bus name, an object path and an interface, and the name
    // serves as both first and last. It has no SetActive of its own, so the signal is sent through
    // dbusmock's EmitSignal.
    QVERIFY(startMock(false, name, {name, QStringLiteral("/org/freedesktop/ScreenSaver"), name}));
    LinuxSessionState state(noDisplay);
    QSignalSpy woke(&state, &WakeSignals::woke);
    const auto emitActive = [&](bool active) {
        return call(QDBusConnection::sessionBus(), name, QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                    {name, QStringLiteral("ActiveChanged"), QStringLiteral("b"), QVariantList{active}});
    };
    QTRY_VERIFY_WITH_TIMEOUT((emitActive(true), state.screensAsleep()), 10000);
    QCOMPARE(emitActive(false).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!state.screensAsleep(), 10000);
    // However often the active signal was repeated above, the one change back to inactive gives
    // one wake.
    QCOMPARE(woke.count(), 1);
}

void TestLinuxSessionState::idleTimeFollowsInput()
{
    test::XServer server;
    if (!server.start(640, 480))
        VIMSEL_MISSING_PREREQUISITE(qPrintable(server.errorString()));
    LinuxSessionState state(server.display());
    // A missing reading counts as 0 and keeps the wait going. At least one second must build up,
    // so that the drop after the input is plain to see.
    QTRY_VERIFY_WITH_TIMEOUT(state.idleSeconds().value_or(0) >= 1.0, 15000);
    const double before = *state.idleSeconds();
    Display* display = XOpenDisplay(server.display().toLocal8Bit().constData());
    QVERIFY(display);
    // Sent from a second connection, as another client's input would be; -1 means the screen the
    // pointer is on. Two different positions make sure the pointer moves even if it already stood
    // at one of them.
    XTestFakeMotionEvent(display, -1, 100, 100, CurrentTime);
    XTestFakeMotionEvent(display, -1, 200, 150, CurrentTime);
    // Waits until the server has handled both events before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    // Read on the session state's own connection, as the sweeps read it.
    QTRY_VERIFY_WITH_TIMEOUT(*state.idleSeconds() < before, 10000);
    // Xvfb's screen saver is off, and it has no display power control.
    QVERIFY(!state.screensAsleep());
}

// Gives the cases an event loop for D-Bus without needing a display; the idle case starts its own
// X server.
QTEST_GUILESS_MAIN(TestLinuxSessionState)
#include "tst_linuxsessionstate.moc"
