#include "platform/launcher/GioDefaultApps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel::platform;

// The desktop's associations come from a temporary home: one calendar app
// that leaves a mark when it starts.
class TestGioDefaultApps : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString data = m_home.filePath("data");
        const QString config = m_home.filePath("config");
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_DATA_DIRS", m_home.filePath("none").toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_home.filePath("none").toUtf8());
        write(data + "/applications/test-calendar.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Calendar\nMimeType=text/calendar;\nExec=/bin/sh -c "
              "\"touch '" + m_home.filePath("started").toUtf8() + "'\"\n");
        write(data + "/applications/test-notes.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Notes\nMimeType=x-scheme-handler/testnotes;\n"
              "Exec=/bin/true %u\n");
        write(config + "/mimeapps.list", "[Default Applications]\ntext/calendar=test-calendar.desktop\n"
                                         "x-scheme-handler/testnotes=test-notes.desktop\n");
    }

    void startsTheDefaultApp()
    {
        GioDefaultApps apps;
        QVERIFY(apps.launchDefaultFor("text/calendar"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home.filePath("started")), 20000);
    }

    void schemeHandlers()
    {
        GioDefaultApps apps;
        QVERIFY(apps.handlesScheme("testnotes"));
        QVERIFY(!apps.handlesScheme("vimsel-nothing"));
    }

    void noneForAnUnknownType()
    {
        GioDefaultApps apps;
        QVERIFY(!apps.launchDefaultFor("application/x-vimsel-nothing"));
    }
};

QTEST_GUILESS_MAIN(TestGioDefaultApps)
#include "tst_giodefaultapps.moc"
