#include "FileModes.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "app/CrashReportFiles.h"
#include "app/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace vimsel;

// The files the shell writes itself: the running marker and the desktop
// entry are replaced whole, with their modes, and never through a link.
class TestAppFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markerIsPrivateAndNeverFollowsALink();
    void desktopEntryNeverFollowsALink();
};

void TestAppFiles::markerIsPrivateAndNeverFollowsALink()
{
    test::TempDataFolder folder;
    const CrashReportFiles files(folder.path());
    files.writeMarker(QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC));
    QCOMPARE(test::fileMode(files.markerPath()), 0600);
    QCOMPARE(files.readMarker(), QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC));

    QVERIFY(QFile::remove(files.markerPath()));
    folder.writeFile("elsewhere", "theirs");
    QVERIFY(QFile::link(folder.file("elsewhere"), files.markerPath()));
    files.writeMarker();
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

QTEST_GUILESS_MAIN(TestAppFiles)
#include "tst_appfiles.moc"
