/*
 * Runs StoreBackups and StoreFile on temporary data folders and checks what they leave on disk:
 * which lists are copied, how the copies are named, which old ones go, and how a file that can't
 * be read is moved into the same backups folder before a new one is written. The log is shared by
 * the whole process, so it is tied to one folder before the first test and must be flushed before
 * its file is read. Backup times are passed in, so those names are compared exactly; files moved
 * aside carry a time the tests don't choose, so they are matched by their prefix.
 */
#include "FileModes.h"
#include "LogTail.h"
#include "TempDataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/StoreBackups.h"
#include "store/StoreFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace vimsel;

class TestStoreBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileNames();
    void copiesOnlyListsWithContent_data();
    void copiesOnlyListsWithContent();
    void keepsTheTwentyNewestOfEachList();
    void sameSecondAndReasonReplaces();
    void unreadableFileMovedAsideBeforeFirstWrite();
    void unreadableFileThatCannotMoveIsNotOverwritten();
    void unreadableMoveIsLoggedAndTheNewestTwentyKept();
    void writeIsPrivateAndWhole();

private:
    // The process-wide log writes here, whichever folder a test uses.
    std::unique_ptr<test::TempDataFolder> m_logFolder;
};

void TestStoreBackups::initTestCase()
{
    // The folder comes before the first use of the shared log, so the log takes this one and not
    // the folder of whichever test happens to log first.
    m_logFolder = std::make_unique<test::TempDataFolder>();
    DiagnosticLog::shared();
}

// Sorted by name. Within one list the time stamp follows the prefix, so name order is also age
// order: first() is the oldest copy and last() the newest. A missing backups folder gives an empty
// list.
static QStringList backupNames(const test::TempDataFolder& folder)
{
    return QDir(folder.file("backups")).entryList(QDir::Files, QDir::Name);
}

void TestStoreBackups::fileNames()
{
    // Single-digit month, day, minute and second show the zero padding. Without it "2025-10" would
    // sort before "2025-3" and name order would no longer be age order.
    const QDateTime time(QDate(2025, 3, 4), QTime(19, 6, 5), Qt::LocalTime);
    QCOMPARE(StoreBackups::timeStamp(time), QString("2025-03-04_19-06-05"));
    QCOMPARE(StoreBackups::fileName("meetings", StoreBackups::timeStamp(time), "before-delete"),
             QString("meetings-2025-03-04_19-06-05-before-delete.json"));
}

void TestStoreBackups::copiesOnlyListsWithContent_data()
{
    QTest::addColumn<QByteArray>("meetings"); // empty: no file
    QTest::addColumn<QByteArray>("recordings");
    QTest::addColumn<QStringList>("expected");

    const QByteArray list("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"}]");
    QTest::newRow("both") << list << list
                          << QStringList{"meetings-2025-01-02_03-04-05-launch.json",
                                         "recordings-2025-01-02_03-04-05-launch.json"};
    // "[]" has two bytes but no entries, so a test on the file size alone would copy it.
    QTest::newRow("empty list not copied") << QByteArray("[]") << list
                                           << QStringList{"recordings-2025-01-02_03-04-05-launch.json"};
    QTest::newRow("missing skipped") << list << QByteArray()
                                     << QStringList{"meetings-2025-01-02_03-04-05-launch.json"};
    // The object is never closed, so this can't be parsed. The copy still has to be made, byte for
    // byte, because a damaged list may be the only one left.
    QTest::newRow("undecodable still copied") << QByteArray("[{\"id\": 5}") << QByteArray()
                                              << QStringList{"meetings-2025-01-02_03-04-05-launch.json"};
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QStringList{};
}

void TestStoreBackups::copiesOnlyListsWithContent()
{
    QFETCH(QByteArray, meetings);
    QFETCH(QByteArray, recordings);
    QFETCH(QStringList, expected);
    test::TempDataFolder folder;
    if (!meetings.isEmpty())
        folder.writeFile("meetings.json", meetings);
    if (!recordings.isEmpty())
        folder.writeFile("recordings.json", recordings);

    StoreBackups(folder.path()).backup("launch", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));

    // Holds for the "nothing" row too: the folder is made, private, even when no list is copied.
    QCOMPARE(test::fileMode(folder.file("backups")), 0700);
    QCOMPARE(backupNames(folder), expected);
    for (const QString& name : expected) {
        // The part before the first dash names the source:
        // "meetings-2025-01-02_03-04-05-launch.json" gives "meetings", so the copy is compared
        // with meetings.json.
        const QString list = name.section('-', 0, 0) + ".json";
        QCOMPARE(folder.readFile("backups/" + name), folder.readFile(list));
        QCOMPARE(test::fileMode(folder.file("backups/" + name)), 0600);
    }
}

void TestStoreBackups::keepsTheTwentyNewestOfEachList()
{
    test::TempDataFolder folder;
    folder.writeFile("meetings.json", "[{\"a\":1}]");
    folder.writeFile("recordings.json", "[{\"b\":2}]");
    // Three names that pruning must not touch: a stranger's file, a file moved aside as
    // unreadable, and one that begins with "meetings" but has no dash after it.
    folder.writeFile("backups/notes.txt", "mine");
    folder.writeFile("backups/meetings.json.unreadable-2020-01-01_00-00-00", "x");
    folder.writeFile("backups/meetingsX-2020.json", "x");

    const StoreBackups backups(folder.path());
    // Stamps are 61 seconds apart, so no two are equal: launch 5 falls at 08:05:05 and launch 24
    // at 08:24:24. Every fifth launch has the other reason, which sorts after the stamp and so
    // can't disturb the age order.
    const QDateTime start(QDate(2025, 6, 1), QTime(8, 0, 0));
    for (int launch = 0; launch < 25; ++launch)
        backups.backup(launch % 5 == 0 ? "before-delete" : "launch", start.addSecs(launch * 61));

    const QStringList names = backupNames(folder);
    const auto withPrefix = [&names](const QString& prefix) {
        QStringList out;
        for (const QString& name : names) {
            if (name.startsWith(prefix))
                out.append(name);
        }
        return out;
    };
    // The dash belongs to the prefix. It keeps meetingsX-2020.json and the
    // meetings.json.unreadable file out of the count.
    const QStringList meetings = withPrefix("meetings-");
    const QStringList recordings = withPrefix("recordings-");
    QCOMPARE(meetings.size(), StoreBackups::keptPerList);
    QCOMPARE(recordings.size(), StoreBackups::keptPerList);
    // The five oldest went, whatever their reason.
    QCOMPARE(meetings.first(), StoreBackups::fileName("meetings", StoreBackups::timeStamp(start.addSecs(5 * 61)), "before-delete"));
    QCOMPARE(meetings.last(), StoreBackups::fileName("meetings", StoreBackups::timeStamp(start.addSecs(24 * 61)), "launch"));
    QVERIFY(names.contains("notes.txt"));
    QVERIFY(names.contains("meetings.json.unreadable-2020-01-01_00-00-00"));
    QVERIFY(names.contains("meetingsX-2020.json"));
}

void TestStoreBackups::sameSecondAndReasonReplaces()
{
    test::TempDataFolder folder;
    const StoreBackups backups(folder.path());
    const QDateTime time(QDate(2025, 6, 1), QTime(8, 0, 0));
    folder.writeFile("meetings.json", "[{\"v\":1}]");
    backups.backup("before-delete", time);
    // The name is built from list, second and reason only, so the next backup gets the same name
    // as the first. The new content shows that the later copy wins.
    folder.writeFile("meetings.json", "[{\"v\":2}]");
    backups.backup("before-delete", time);
    QCOMPARE(backupNames(folder), QStringList{"meetings-2025-06-01_08-00-00-before-delete.json"});
    QCOMPARE(folder.readFile("backups/meetings-2025-06-01_08-00-00-before-delete.json"), QByteArray("[{\"v\":2}]"));
}

void TestStoreBackups::unreadableFileMovedAsideBeforeFirstWrite()
{
    test::TempDataFolder folder;
    // Cut off inside a string, as a save that stopped halfway would leave it.
    const QByteArray garbage("[{\"id\": \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\", \"text\": \"cut off");
    folder.writeFile("history.json", garbage);

    const StoreFile file(folder.path(), "history.json");
    // The failed read sets the mark, even on a const StoreFile, and the next write acts on it by
    // moving the old file aside.
    QVERIFY(!file.readJson());
    QVERIFY(file.isMarkedUnreadable());
    QVERIFY(file.write("[]"));
    // By now history.json is good again, so this write just replaces it. A second move would show
    // as a second name in backups.
    QVERIFY(file.write("[1]"));

    const QStringList names = backupNames(folder);
    QCOMPARE(names.size(), 1);
    QVERIFY2(names[0].startsWith("history.json.unreadable-"), qPrintable(names[0]));
    QCOMPARE(folder.readFile("backups/" + names[0]), garbage);
    QCOMPARE(folder.readFile("history.json"), QByteArray("[1]"));

    // A missing file is not unreadable, and a good one reads back.
    const StoreFile missing(folder.path(), "meetings.json");
    // No value comes back here either, so callers that must tell a missing file from a damaged one
    // have to ask for the mark.
    QVERIFY(!missing.readJson());
    QVERIFY(!missing.isMarkedUnreadable());
    // A read that succeeds clears the mark, so later writes move nothing.
    QVERIFY(file.readJson().has_value());
    QVERIFY(!file.isMarkedUnreadable());
}

void TestStoreBackups::unreadableMoveIsLoggedAndTheNewestTwentyKept()
{
    test::TempDataFolder folder;
    // 21 older files moved aside before, two of them in the same second.
    for (int day = 1; day <= 20; ++day)
        folder.writeFile(QStringLiteral("backups/history.json.unreadable-2020-01-%1_00-00-00").arg(day, 2, 10, QLatin1Char('0')), "old");
    // This makes 21 old files, and the move below adds one: 22, of which 20 stay. The limit is
    // shared by all stored files, so a move of settings.json can push out old copies of
    // history.json.
    folder.writeFile("backups/settings.json.unreadable-2020-01-20_00-00-00-2", "old");
    folder.writeFile("backups/notes.txt", "mine");
    folder.writeFile("settings.json", "{\"triggerKey\":");
    test::LogTail log;
    const StoreFile file(folder.path(), "settings.json");
    QVERIFY(!file.readJson());
    QVERIFY(file.write("{}"));

    const QStringList names = backupNames(folder);
    const QStringList aside = names.filter(".unreadable-");
    QCOMPARE(aside.size(), StoreBackups::keptUnreadable);
    QString moved;
    for (const QString& name : aside) {
        // Both settings.json copies share the prefix; the year in the stamp tells the new one from
        // the old one.
        if (name.startsWith("settings.json.unreadable-") && !name.contains("2020-"))
            moved = name;
    }
    QVERIFY2(!moved.isEmpty(), qPrintable(aside.join(' ')));
    QCOMPARE(folder.readFile("backups/" + moved), QByteArray("{\"triggerKey\":"));
    // The two oldest went; the same-second copy counts as the newer one.
    QVERIFY(!names.contains("history.json.unreadable-2020-01-01_00-00-00"));
    QVERIFY(!names.contains("history.json.unreadable-2020-01-02_00-00-00"));
    QVERIFY(names.contains("history.json.unreadable-2020-01-03_00-00-00"));
    QVERIFY(names.contains("settings.json.unreadable-2020-01-20_00-00-00-2"));
    QVERIFY(names.contains("notes.txt"));
    // The whole log is compared, so the removal of the two old files must not add a line.
    QCOMPARE(log.lines(), QStringList{"store: settings.json could not be read; moved it to backups/" + moved});
}

void TestStoreBackups::unreadableFileThatCannotMoveIsNotOverwritten()
{
    test::TempDataFolder folder;
    folder.writeFile("settings.json", "{\"triggerKey\":");
    // A plain file with this name keeps the folder from being made, so the move has to fail. The
    // write must then give up, since going on would destroy the only copy of the old bytes.
    folder.writeFile("backups", "a file where the folder should be");
    const StoreFile file(folder.path(), "settings.json");
    QVERIFY(!file.readJson());
    QVERIFY(!file.write("{}"));
    QCOMPARE(folder.readFile("settings.json"), QByteArray("{\"triggerKey\":"));
    // The log file is complete only after a flush. Only its end is compared, because earlier tests
    // write to the same file and each line starts with text that varies.
    DiagnosticLog::shared().flush();
    QVERIFY(m_logFolder->readFile("diagnostics.log")
                .endsWith(" store: could not move the unreadable settings.json aside; not saved\n"));
}

void TestStoreBackups::writeIsPrivateAndWhole()
{
    test::TempDataFolder folder;
    const StoreFile file(folder.path(), "recordings.json");
    QVERIFY(file.write("[{\"x\":1}]"));
    QCOMPARE(folder.readFile("recordings.json"), QByteArray("[{\"x\":1}]"));
    QCOMPARE(test::fileMode(file.path()), 0600);
    // A folder that is gone fails the write and leaves nothing behind.
    const StoreFile lost(folder.file("gone"), "history.json");
    QVERIFY(!lost.write("[]"));
    QVERIFY(!QFileInfo::exists(folder.file("gone")));
    DiagnosticLog::shared().flush();
    QVERIFY(m_logFolder->readFile("diagnostics.log").endsWith(" store: could not save history.json\n"));
}

// Gives the test a main without a GUI, so it runs where there is no display.
QTEST_GUILESS_MAIN(TestStoreBackups)
#include "tst_storebackups.moc"
