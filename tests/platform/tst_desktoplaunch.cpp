#include "platform/launcher/GioAppLauncher.h"
#include "platform/launcher/XdgFileLauncher.h"

#include "FileManagerStandIn.h"
#include "Prerequisite.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

using namespace vimsel;

class TestDesktopLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    test::PrivateSessionBus m_bus;
    bool m_busUp = false;

private Q_SLOTS:
    void initTestCase()
    {
        // Before GIO reads the data folders for the first time.
        QVERIFY(QDir(m_data.path()).mkpath("applications"));
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_data.path().toUtf8());
        QFile entry(m_data.filePath("applications/vimsel-fixture.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // A shell would run the substitution; GIO passes it on as words.
        entry.write("[Desktop Entry]\nType=Application\nName=Fixture\nPath=" + m_data.path().toUtf8()
                    + "\nExec=/usr/bin/touch " + m_data.filePath("launched").toUtf8() + " $(touch "
                    + m_data.filePath("shell").toUtf8() + ")\n");
        entry.close();
        m_busUp = m_bus.start();
    }

    void desktopEntries_data()
    {
        QTest::addColumn<QString>("appID");
        QTest::addColumn<bool>("installed");
        QTest::newRow("fixture") << "vimsel-fixture" << true;
        QTest::newRow("missing") << "vimsel-missing" << false;
        QTest::newRow("a path is no id") << "../applications/vimsel-fixture" << false;
        QTest::newRow("empty") << "" << false;
    }

    void desktopEntries()
    {
        QFETCH(QString, appID);
        QFETCH(bool, installed);
        platform::GioAppLauncher launcher;
        QCOMPARE(launcher.isInstalled(appID), installed);
        if (!installed)
            QVERIFY(!QCoro::waitFor(launcher.launch(appID)));
    }

    void launchingRunsTheEntryWithoutAShell()
    {
        platform::GioAppLauncher launcher;
        QVERIFY(QCoro::waitFor(launcher.launch(QStringLiteral("vimsel-fixture"))));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_data.filePath("launched")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_data.filePath("shell)")), 20000);
        QVERIFY(!QFile::exists(m_data.filePath("shell")));
    }

    void theFileManagerShowsTheSavedFolder()
    {
        if (!m_busUp)
            VIMSEL_MISSING_PREREQUISITE("no private session bus (dbus-daemon)");
        test::FileManagerStandIn fileManager;
        QVERIFY(fileManager.registerOnBus());
        platform::XdgFileLauncher launcher;
        const QString saved = m_data.filePath("Sketches/Robot");
        launcher.showInFolder(m_data.filePath("Sketches"), saved);
        QTRY_COMPARE_WITH_TIMEOUT(fileManager.shownItems, QStringList{QUrl::fromLocalFile(saved).toString()}, 20000);
        QVERIFY(fileManager.shownFolders.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDesktopLaunch)
#include "tst_desktoplaunch.moc"
