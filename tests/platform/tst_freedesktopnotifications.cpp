// Notifications through a mocked notification server on a private session
// bus: what reaches it, with and without body markup, and that posting
// never waits for the server.

#include "Prerequisite.h"
#include "PrivateSessionBus.h"
#include "platform/notifications/FreedesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace vimsel::platform;

namespace {

const char* python = "/usr/bin/python3";
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// The parts of one Notify call that the tests compare; quiet comes from the suppress-sound hint.
struct Notified {
    QString app;
    QString title;
    QString body;
    bool quiet = false;
};

} // namespace

class TestFreedesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void bodies_data();
    void bodies();
    void postingNeverWaits_data();
    void postingNeverWaits();

private:
    bool startServer(const QStringList& arguments);
    QList<Notified> notified() const;

    std::unique_ptr<vimsel::test::PrivateSessionBus> m_bus;
    std::unique_ptr<QProcess> m_server;
};

void TestFreedesktopNotifications::initTestCase()
{
    // The import runs in a process of its own, so a missing interpreter and a missing module both
    // show as a result other than 0.
    if (QProcess::execute(QString::fromLatin1(python), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        VIMSEL_MISSING_PREREQUISITE("python3-dbusmock is needed");
    // Started before the first use of QDBusConnection::sessionBus(), which keeps the connection it
    // made first.
    m_bus = std::make_unique<vimsel::test::PrivateSessionBus>();
    if (!m_bus->start())
        VIMSEL_MISSING_PREREQUISITE(m_bus->error().toUtf8());
}

void TestFreedesktopNotifications::cleanup()
{
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(10000);
        m_server.reset();
    }
    // Waits until the bus has dropped the killed server's name; otherwise startServer() in the
    // next row could take the old registration for the new server's.
    QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);
}

bool TestFreedesktopNotifications::startServer(const QStringList& arguments)
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QString::fromLatin1(python), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!m_server->waitForStarted(10000))
        return false;
    const auto registered = [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(); };
    // A started process has not yet claimed its name, so this looks up to 400 times, 50 ms apart:
    // about 20 seconds.
    for (int wait = 0; wait < 400 && !registered(); ++wait)
        QTest::qWait(50);
    return registered();
}

QList<Notified> TestFreedesktopNotifications::notified() const
{
    // The mock keeps a log of the calls it received and hands it out through its own interface,
    // next to the one it plays.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls")),
        QDBus::Block, 10000);
    QList<Notified> out;
    // A failed call gives an empty list, like a log without notifications; the tests poll the
    // size, so either just means another try.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument calls = reply.arguments().first().value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        // Each entry is a structure of time, method name and arguments. It is closed before any
        // entry is skipped, or the next read would start in the wrong place.
        calls.beginStructure();
        calls >> time >> method >> arguments;
        calls.endStructure();
        // The log can hold other calls too, such as GetCapabilities. Seven arguments are needed
        // because the hints are read at index 6.
        if (method != QLatin1String("Notify") || arguments.size() < 7)
            continue;
        Notified one;
        one.app = arguments.at(0).toString();
        one.title = arguments.at(3).toString();
        one.body = arguments.at(4).toString();
        QVariantMap hints;
        // A map nested in a variant arrives still packed as a QDBusArgument and has to be
        // unpacked.
        arguments.at(6).value<QDBusArgument>() >> hints;
        one.quiet = hints.value(QStringLiteral("suppress-sound")).toBool();
        out.append(one);
    }
    calls.endArray();
    return out;
}

void TestFreedesktopNotifications::bodies_data()
{
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QString>("body");
    // Both rows post the same text: a server with body-markup has to get "<b>" as "&lt;b&gt;" to
    // show it literally, one without gets it unchanged.
    QTest::newRow("markup") << "body body-markup" << "Ship &lt;b&gt;now&lt;/b&gt; &amp; relax";
    QTest::newRow("plain") << "body" << "Ship <b>now</b> & relax";
}

void TestFreedesktopNotifications::bodies()
{
    QFETCH(QString, capabilities);
    QFETCH(QString, body);
    // The row's capabilities become the template's JSON parameter, for example {"capabilities":
    // "body"}.
    QVERIFY(startServer({QStringLiteral("--template"), QStringLiteral("notification_daemon"), QStringLiteral("-p"),
                         QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities)}));
    FreedesktopNotifications notifications;
    notifications.requestPermission();
    notifications.post(QStringLiteral("Morning <brief>"), QStringLiteral("Ship <b>now</b> & relax"));
    // post() does not wait for delivery, so the server's log is polled.
    QTRY_COMPARE_WITH_TIMEOUT(notified().size(), 1, 10000);
    const Notified one = notified().first();
    QCOMPARE(one.app, QStringLiteral("Vimsel"));
    QCOMPARE(one.title, QStringLiteral("Morning <brief>"));
    QCOMPARE(one.body, body);
    QVERIFY(one.quiet);
    // The capabilities are asked once.
    notifications.post(QStringLiteral("Again"), QStringLiteral("x"));
    // The log still holds the first notification, hence two.
    QTRY_COMPARE_WITH_TIMEOUT(notified().size(), 2, 10000);
}

void TestFreedesktopNotifications::postingNeverWaits_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("no server") << false;
    QTest::newRow("a server that answers after 10 s") << true;
}

void TestFreedesktopNotifications::postingNeverWaits()
{
    QFETCH(bool, server);
    if (server) {
        // No template here, just name, path and interface: the slow GetCapabilities is added by
        // hand below.
        QVERIFY(startServer({service, path, service}));
        // AddMethod takes the interface, the method's name, its input and output signatures and
        // the Python code to run: no input, a list of strings as output.
        const QDBusMessage added = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                           QStringLiteral("AddMethod")) << service << QStringLiteral("GetCapabilities")
                << QString() << QStringLiteral("as") << QStringLiteral("time.sleep(10); ret = ['body']"),
            QDBus::Block, 10000);
        QCOMPARE(added.type(), QDBusMessage::ReplyMessage);
    }
    // A new object has not asked for the capabilities yet, so the slow answer is still ahead of it
    // when the posts begin.
    FreedesktopNotifications notifications;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 5; ++i)
        notifications.post(QStringLiteral("Brief"), QStringLiteral("Answer"));
    // Far below the server's delay: nothing waited for it.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestFreedesktopNotifications)
#include "tst_freedesktopnotifications.moc"
