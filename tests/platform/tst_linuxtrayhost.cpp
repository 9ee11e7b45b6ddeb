#include "TrayManager.h"
#include "XServer.h"

#include "platform/tray/LinuxTrayHost.h"

#include <QTest>

using vimsel::platform::LinuxTrayHost;

class TestLinuxTrayHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelColourFromTheTrayManager()
    {
        vimsel::test::XServer server;
        if (!server.start(640, 480)) {
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                QFAIL("Xvfb cannot start");
            QSKIP("Xvfb cannot start here");
        }
        LinuxTrayHost host(server.display());
        // No tray at all, then a tray that publishes nothing.
        QCOMPARE(host.textColour(), std::nullopt);
        vimsel::test::TrayManager silent(server.display());
        QVERIFY(silent.claim({}));
        QCOMPARE(host.textColour(), std::nullopt);

        // Foreground, error, warning, success; 16 bits a channel.
        vimsel::test::TrayManager tray(server.display());
        QVERIFY(tray.claim({0x2000, 0x2100, 0x2200, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}));
        QCOMPARE(host.textColour(), std::optional<QColor>(QColor(0x20, 0x21, 0x22)));
    }

    void noDisplay()
    {
        LinuxTrayHost host(QStringLiteral(":99999"));
        QCOMPARE(host.textColour(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLinuxTrayHost)
#include "tst_linuxtrayhost.moc"
