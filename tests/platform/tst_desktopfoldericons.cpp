// A folder's icon as the desktop's file managers read it back: the GIO
// metadata through `gio info` on a private session bus, and the
// ".directory" entry; a link planted in the entry's place is replaced,
// never written through.

#include "Prerequisite.h"
#include "SessionBus.h"

#include "platform/desktop/DesktopFolderIcons.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vimsel;
using namespace vimsel::platform;

namespace {

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder's custom icon as `gio info` reports it; empty for none.
QString customIcon(const QString& folder)
{
    QProcess gio;
    gio.start(QStringLiteral("gio"), {"info", "-a", "metadata::custom-icon", folder});
    if (!gio.waitForFinished(20000))
        return {};
    const QString out = QString::fromUtf8(gio.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String("metadata::custom-icon: "));
    return at < 0 ? QString() : out.mid(at + 23).section(u'\n', 0, 0).trimmed();
}

} // namespace

class TestDesktopFolderIcons : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<test::SessionBus> m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("gio").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("gio (libglib2.0-bin) is needed");
        // The metadata store of a private home, on a private bus.
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        m_bus = std::make_unique<test::SessionBus>();
        if (!m_bus->isRunning())
            VIMSEL_MISSING_PREREQUISITE("no session bus: " + m_bus->errorString().toUtf8());
    }

    void givesTheFolderItsIcon()
    {
        const QString folder = m_home.filePath("ChromeExtension");
        QVERIFY(QDir().mkpath(folder));
        const QString picture = m_home.filePath("icons/vimsel.png");
        DesktopFolderIcons icons;
        icons.setIcon(folder, "vimsel", picture);
        QCOMPARE(read(folder + "/.directory"), QByteArray("[Desktop Entry]\nIcon=vimsel\n"));
        QTRY_COMPARE_WITH_TIMEOUT(customIcon(folder), QUrl::fromLocalFile(picture).toString(), 20000);

        // Again with another picture: the metadata follows.
        icons.setIcon(folder, "vimsel", m_home.filePath("icons/other.png"));
        QTRY_COMPARE_WITH_TIMEOUT(customIcon(folder), QUrl::fromLocalFile(m_home.filePath("icons/other.png")).toString(),
                                  20000);
    }

    void aLinkInTheEntrysPlaceIsReplaced()
    {
        const QString folder = m_home.filePath("linked");
        QVERIFY(QDir().mkpath(folder));
        const QString elsewhere = m_home.filePath("elsewhere.txt");
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep");
        target.close();
        QVERIFY(QFile::link(elsewhere, folder + "/.directory"));
        DesktopFolderIcons().setIcon(folder, "vimsel", m_home.filePath("icons/vimsel.png"));
        QCOMPARE(read(elsewhere), QByteArray("keep"));
        QVERIFY(!QFileInfo(folder + "/.directory").isSymLink());
        QCOMPARE(read(folder + "/.directory"), DesktopFolderIcons::directoryEntry("vimsel"));
    }
};

QTEST_GUILESS_MAIN(TestDesktopFolderIcons)
#include "tst_desktopfoldericons.moc"
