/*
 * Shows over a real session bus that a recolouring tray is given the icon by its symbolic name.
 * The program plays two parts: started with --watcher it puts FakeWatcher on the bus and prints
 * what registers there, and started without it brings up a private bus, runs the test and launches
 * itself again as that watcher. The test learns the item's address from the child's standard
 * output, then asks the item for its icon name over the bus. The order matters: private bus first,
 * then the watcher's name, then the tray host and the tray item.
 */
#include "Prerequisite.h"
#include "PrivateSessionBus.h"

#include "app/TrayInk.h"
#include "app/TrayStatusItem.h"
#include "platform/tray/LinuxTrayHost.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cstdio>
#include <cstring>
#include <QTest>

using namespace vimsel;

namespace {

// A StatusNotifierItem watcher with a host registered: the tray of KDE and
// of GNOME's AppIndicator extension, as Qt meets it.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }


public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service)
    {
        m_items << service;
        // What the test reads: the item's service name.
        std::printf("%s\n", qPrintable(service));
        // Standard output is a pipe here and so buffered in blocks; without the flush the line
        // would stay in the child and the test would wait in vain.
        std::fflush(stdout);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList m_items;
};

} // namespace

class TestTraySni : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            VIMSEL_MISSING_PREREQUISITE("needs an X server (run under scripts/with-own-display)");
    }

    void symbolicIconByName()
    {
        // The watcher runs in a process of its own, as the desktop's does.
        QProcess watcher;
        watcher.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--watcher")});
        QVERIFY(watcher.waitForStarted(10000));
        // A failing QVERIFY returns from the function at once, so the child is stopped by a guard
        // rather than by a last line.
        const auto stop = qScopeGuard([&watcher] {
            watcher.kill();
            watcher.waitForFinished(10000);
        });
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        // A started process has not yet registered anything. Its main exports the object before it
        // takes the name, so once the name is there the object answers.
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")),
                                 10000);

        platform::LinuxTrayHost host;
        QVERIFY(host.recoloursSymbolicIcons());
        const TrayInk ink = TrayInk::choose(host, QApplication::palette());
        QVERIFY(ink.symbolic);

        TrayStatusItem tray({}, [ink] { return ink; });
        tray.setState(OrbMark::MenuBarState::Recording);
        QByteArray registered;
        // The condition is evaluated again on each round and each read drains the pipe, so the
        // pieces are added up until a line is complete.
        QTRY_VERIFY_WITH_TIMEOUT((registered += watcher.readAllStandardOutput()).contains('\n'), 10000);

        // The tray reads the icon's name, and loads the installed
        // symbolic icon itself.
        QString service = QString::fromUtf8(registered.trimmed());
        QString path = QStringLiteral("/StatusNotifierItem");
        if (service.startsWith(QLatin1Char('/'))) {
            path = service;
            service = QString();
        }
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconName");
        // The item asked lives in this same process and answers from its event loop, so the call
        // must not block; the wait below keeps the loop running.
        QDBusPendingCallWatcher answer(bus.asyncCall(get, 10000));
        QSignalSpy done(&answer, &QDBusPendingCallWatcher::finished);
        // An answer that is already in would send no further signal, so that case is looked at
        // before waiting.
        QVERIFY(answer.isFinished() || done.wait(10000));
        const QDBusPendingReply<QDBusVariant> reply = answer;
        QVERIFY2(!reply.isError(), qPrintable(reply.error().message()));
        QCOMPARE(reply.value().variant().toString(), QStringLiteral("vimsel-recording-symbolic"));
    }
};

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--watcher") == 0) {
        QCoreApplication app(argc, argv);
        FakeWatcher watcher;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllContents)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
            return 1;
        return app.exec();
    }
    // A private session bus, before anything opens one.
    test::PrivateSessionBus bus;
    if (!bus.start()) {
        qWarning("%s", qPrintable(bus.error()));
        return 1;
    }
    // Without a display the test says so at once instead of waiting on it.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestTraySni test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traysni.moc"
