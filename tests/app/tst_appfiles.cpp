#include "FileModes.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "app/AppIcons.h"
#include "app/CrashReportFiles.h"
#include "app/DesktopEntry.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace vimsel;

// The files the shell writes itself: the running marker and the desktop
// entry are replaced whole, with their modes, and never through a link.
class TestAppFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markerIsPrivateAndNeverFollowsALink();
    void desktopEntryNeverFollowsALink();
    void iconsNeverFollowALinkNorWaitOnAFifo();
};

void TestAppFiles::markerIsPrivateAndNeverFollowsALink()
{
    test::TempDataFolder folder;
    const CrashReportFiles files(folder.path());
    files.writeMarker(QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC));
    // The marker is written on the store's writer.
    StoreWriter::shared().flush();
    QCOMPARE(test::fileMode(files.markerPath()), 0600);
    QCOMPARE(files.readMarker(), QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC));

    QVERIFY(QFile::remove(files.markerPath()));
    folder.writeFile("elsewhere", "theirs");
    QVERIFY(QFile::link(folder.file("elsewhere"), files.markerPath()));
    files.writeMarker();
    StoreWriter::shared().flush();
    QVERIFY(!QFileInfo(files.markerPath()).isSymLink());
    QCOMPARE(folder.readFile("elsewhere"), QByteArray("theirs"));
}

void TestAppFiles::desktopEntryNeverFollowsALink()
{
    test::TempDataFolder folder;
    // xdg-mime writes its choice under the config folder: keep it here too.
    test::ScopedEnv data("XDG_DATA_HOME", folder.file("share").toUtf8());
    test::ScopedEnv config("XDG_CONFIG_HOME", folder.file("config").toUtf8());
    QVERIFY(QDir().mkpath(DesktopEntry::folder()));
    const QString entry = QDir(DesktopEntry::folder()).filePath(QString::fromLatin1(DesktopEntry::fileName));
    folder.writeFile("elsewhere.desktop", "theirs");
    QVERIFY(QFile::link(folder.file("elsewhere.desktop"), entry));

    QVERIFY(DesktopEntry::install("/usr/bin/vimsel"));
    QVERIFY(!QFileInfo(entry).isSymLink());
    QCOMPARE(test::fileMode(entry), 0644);
    QCOMPARE(QString::fromUtf8(folder.readFile("share/applications/vimsel.desktop")),
             DesktopEntry::contents("/usr/bin/vimsel"));
    QCOMPARE(folder.readFile("elsewhere.desktop"), QByteArray("theirs"));
}

void TestAppFiles::iconsNeverFollowALinkNorWaitOnAFifo()
{
    test::TempDataFolder folder;
    const QString theme = folder.file("icons/hicolor");
    const QString scalable = theme + QStringLiteral("/scalable/apps/vimsel.svg");
    const QString large = theme + QStringLiteral("/256x256/apps/vimsel.png");
    QVERIFY(QDir().mkpath(QFileInfo(scalable).absolutePath()));
    QVERIFY(QDir().mkpath(QFileInfo(large).absolutePath()));
    folder.writeFile("elsewhere.svg", "theirs");
    QVERIFY(QFile::link(folder.file("elsewhere.svg"), scalable));
    QVERIFY(::mkfifo(QFile::encodeName(large).constData(), 0600) == 0);

    QVERIFY(AppIcons::install(theme));
    QVERIFY(!QFileInfo(scalable).isSymLink());
    QCOMPARE(folder.readFile("elsewhere.svg"), QByteArray("theirs"));
    QVERIFY(QFileInfo(large).isFile());
    QCOMPARE(test::fileMode(large), 0644);
    // A second install finds them in place.
    QVERIFY(AppIcons::install(theme));
}

QTEST_MAIN(TestAppFiles)
#include "tst_appfiles.moc"
