/*
 * Tests a focus reader against its two sources: the Inhibited property of a notification server on
 * a private D-Bus daemon, and a shell script that plays gsettings when no such server is there.
 * Each case hands the reader a bus connection and a gsettings path, requests authorization, waits
 * for the callback and then compares what isFocused() says, in two cases while the source changes.
 * The daemon serves the whole run, but connections are dropped after each case, so a server from
 * one can't answer in the next.
 */
#include "PrivateSessionBus.h"
#include "platform/focus/LinuxFocusStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vimsel::platform;
using Authorization = FocusStatus::Authorization;

// The notification server's side of KDE's inhibition: the "Inhibited" property.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ inhibited)

public:
    explicit FakeNotificationServer(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    bool inhibited() const { return m_inhibited; }

    // QtDBus sends no PropertiesChanged by itself, so it is built by hand: the interface, the
    // changed values, then the list of invalidated names, empty here. The member is set first, so
    // a client that reads the property on hearing the signal gets the new value.
    void setInhibited(bool value)
    {
        m_inhibited = value;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.freedesktop.Notifications")
               << QVariantMap{{QStringLiteral("Inhibited"), value}} << QStringList();
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_inhibited = true;
};

class TestLinuxFocusStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void followsNotificationInhibition();
    void fallsBackToGnomeBanners();
    void neitherDesktopAnswers_data();
    void neitherDesktopAnswers();

private:
    // Notes the name so that cleanup() can close the connection. Inside this class it hides
    // QObject::connect.
    QDBusConnection connect(const QString& name);
    // A gsettings stand-in answering `get` from <dir>/value and following
    // <dir>/changes for `monitor`.
    QString writeGSettings(const QByteArray& value);
    void appendChange(const QByteArray& line);
    static std::optional<Authorization> requestAndWait(LinuxFocusStatus& status);

    vimsel::test::PrivateSessionBus m_daemon;
    QString m_address;
    QStringList m_connections;
    QTemporaryDir m_dir;
};

void TestLinuxFocusStatus::initTestCase()
{
    QVERIFY2(m_daemon.start(), qPrintable(m_daemon.error()));
    m_address = m_daemon.address();
}

// Runs after each case and data row. The name "client" is used again and again, and connectToBus()
// would hand back the old connection if it were still registered. Dropping "server" also frees the
// notification service's name, which the GNOME cases need absent.
void TestLinuxFocusStatus::cleanup()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_connections.clear();
}

QDBusConnection TestLinuxFocusStatus::connect(const QString& name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

QString TestLinuxFocusStatus::writeGSettings(const QByteArray& value)
{
    QFile valueFile(m_dir.filePath("value"));
    if (valueFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        valueFile.write(value);
    // Emptied so that changes appended by an earlier case don't linger.
    QFile changes(m_dir.filePath("changes"));
    if (changes.open(QIODevice::WriteOnly | QIODevice::Truncate))
        changes.close();
    const QString program = m_dir.filePath("gsettings");
    QFile script(program);
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QByteArray dir = m_dir.path().toUtf8();
        // Another schema or key makes the script fail. With exec, cat or tail takes the shell's
        // place, so stopping the process stops tail itself. The option -n 0 skips lines already in
        // the file, so only later appends are reported.
        script.write("#!/bin/sh\n"
                     "[ \"$2 $3\" = \"org.gnome.desktop.notifications show-banners\" ] || exit 1\n"
                     "case \"$1\" in\n"
                     "get) exec cat '" + dir + "/value' ;;\n"
                     "monitor) exec tail -n 0 -F '" + dir + "/changes' ;;\n"
                     "esac\nexit 1\n");
        // Closing flushes the text, and Linux refuses to run a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return program;
}

void TestLinuxFocusStatus::appendChange(const QByteArray& line)
{
    QFile changes(m_dir.filePath("changes"));
    if (changes.open(QIODevice::Append))
        changes.write(line);
}

std::optional<Authorization> TestLinuxFocusStatus::requestAndWait(LinuxFocusStatus& status)
{
    // Shared with the callback, which may still run after the wait has given up and this function
    // has returned.
    auto answer = std::make_shared<std::optional<Authorization>>();
    status.requestAuthorization([answer](Authorization value) { *answer = value; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, 15000);
    // Still empty after 15 seconds without an answer, which fails the caller's comparison.
    return *answer;
}

void TestLinuxFocusStatus::followsNotificationInhibition()
{
    QDBusConnection serverBus = connect(QStringLiteral("server"));
    QVERIFY(serverBus.isConnected());
    FakeNotificationServer server(serverBus);
    // The object goes up before the service name, so a client that sees the name also finds the
    // property.
    QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                     QDBusConnection::ExportAllProperties));
    QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // GNOME's answer would say the opposite: the notification server wins.
    LinuxFocusStatus status(connect(QStringLiteral("client")), writeGSettings("true\n"));
    QCOMPARE(status.authorizationStatus(), Authorization::NotDetermined);
    QCOMPARE(status.isFocused(), std::nullopt); // nothing asked before the request

    QCOMPARE(requestAndWait(status), std::optional(Authorization::Authorized));
    QCOMPARE(status.authorizationStatus(), Authorization::Authorized);
    QCOMPARE(status.isFocused(), std::optional<bool>(true));

    server.setInhibited(false);
    QTRY_COMPARE_WITH_TIMEOUT(status.isFocused(), std::optional<bool>(false), 10000);
    server.setInhibited(true);
    QTRY_COMPARE_WITH_TIMEOUT(status.isFocused(), std::optional<bool>(true), 10000);
}

void TestLinuxFocusStatus::fallsBackToGnomeBanners()
{
    LinuxFocusStatus status(connect(QStringLiteral("client")), writeGSettings("false\n"));
    QCOMPARE(requestAndWait(status), std::optional(Authorization::Authorized));
    QCOMPARE(status.isFocused(), std::optional<bool>(true)); // banners off: do not disturb

    // Give the monitor time to start following the file.
    QTest::qWait(500);
    // The monitor prints the key before the value, while `get` prints the bare value, so the
    // reader has to parse both forms.
    appendChange("show-banners: true\n");
    QTRY_COMPARE_WITH_TIMEOUT(status.isFocused(), std::optional<bool>(false), 10000);
    appendChange("show-banners: false\n");
    QTRY_COMPARE_WITH_TIMEOUT(status.isFocused(), std::optional<bool>(true), 10000);
}

void TestLinuxFocusStatus::neitherDesktopAnswers_data()
{
    QTest::addColumn<QString>("gsettings");
    QTest::addColumn<QByteArray>("value");
    // "script" is a marker that the test replaces with the path of a freshly written script; this
    // path is used as it stands and can't be started.
    QTest::newRow("no gsettings") << "/nonexistent/gsettings" << QByteArray();
    QTest::newRow("schema missing") << "script" << QByteArray("No such schema\n");
    QTest::newRow("not a boolean") << "script" << QByteArray("'maybe'\n");
}

void TestLinuxFocusStatus::neitherDesktopAnswers()
{
    QFETCH(QString, gsettings);
    QFETCH(QByteArray, value);
    if (gsettings == QLatin1String("script"))
        gsettings = writeGSettings(value);
    LinuxFocusStatus status(connect(QStringLiteral("client")), gsettings);
    // The request is still granted when no source answers; the lack of an answer shows only in the
    // empty isFocused().
    QCOMPARE(requestAndWait(status), std::optional(Authorization::Authorized));
    QCOMPARE(status.isFocused(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestLinuxFocusStatus)
#include "tst_linuxfocusstatus.moc"
