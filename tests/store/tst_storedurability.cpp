/*
 * Puts the store, memory files, preferences and the shared writer through what a real disk can do:
 * no room, read-only mounts, FIFOs and links, oversized files, loose modes, and a process that
 * dies or ends in mid-write. Each test sets up a temporary folder, lets the code act, flushes
 * where writes are queued, then checks bytes, modes, names and often log lines. The private mounts
 * are entered before any thread exists and the log folder is pinned before the first test. The
 * last two tests drive a helper program, since they need a whole process to be killed or to exit.
 */
#include "FileModes.h"
#include "LogTail.h"
#include "SmallDisk.h"
#include "StoreFixture.h"
#include "TempDataFolder.h"
#include "TestPaths.h"
#include "store/DataFolder.h"
#include "store/Memory.h"
#include "store/MemoryFile.h"
#include "store/Preferences.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"
#include "store/StoreWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vimsel;

namespace {

// Travels through the test tables as an int, because a table column needs a type that Qt's
// meta-type system knows, and is cast back with Odd(kind).
enum class Odd { fifo, link, danglingLink, folder };

// Puts a FIFO, a link or a folder where a file belongs. A link points at a
// file outside the data folder, which must stay as it is.
void placeOdd(Odd kind, const QString& path, const QString& outside)
{
    // The path must be free: mkfifo and link both fail on a name that is taken. A failed QVERIFY
    // leaves only this helper, so the calling test runs on, already marked as failed.
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Odd::fifo:
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        break;
    case Odd::link:
        QVERIFY(QFile::link(outside, path));
        break;
    case Odd::danglingLink:
        // The target is never made. If a write followed the link, a file ending in ".missing"
        // would appear, and the tests look for it.
        QVERIFY(QFile::link(outside + ".missing", path));
        break;
    case Odd::folder:
        QVERIFY(QDir().mkpath(path));
        break;
    }
}

bool isRegularFile(const QString& path)
{
    // lstat looks at the entry itself, so a link to a regular file gives false, as does a missing
    // path.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList namesIn(const QString& folder)
{
    // System is needed to list FIFOs and dangling links, and Hidden for names that start with a
    // dot. Without them a stray entry would go unseen and the checks would pass wrongly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray historyJson(int entries)
{
    // Built with HistoryEntry's own toJson, so the store loads these as real entries and doesn't
    // treat the file as damaged.
    QJsonArray array;
    for (int i = 0; i < entries; ++i) {
        HistoryEntry entry;
        entry.appName = "Editor";
        entry.raw = entry.text = QStringLiteral("note number %1, written before the disk filled up").arg(i);
        array.append(entry.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray meetingsJson(int round, int size)
{
    // The round goes into the title so a test can tell which version a backup holds, and size sets
    // the length of the transcript. The id is new on each call, so two calls with the same
    // arguments still give different bytes.
    QJsonArray array;
    array.append(QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                             {"title", QStringLiteral("round %1").arg(round)},
                             {"transcript", QString(size, QLatin1Char('w'))}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// Stored files survive a full disk, odd file types, links, huge files, loose
// modes, a read-only folder and kills.
class TestStoreDurability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fullDiskKeepsEveryFile();
    void oddEntryInPlaceOfAStoreFile_data();
    void oddEntryInPlaceOfAStoreFile();
    void oddEntryInPlaceOfAMemoryFile_data();
    void oddEntryInPlaceOfAMemoryFile();
    void fileOverItsLimitIsKeptAside();
    void loadTightensModes();
    void privateFoldersNeverFollowLinks_data();
    void privateFoldersNeverFollowLinks();
    void memoryFilesArePrivateAtLoad();
    void oddEntryInPlaceOfPreferences_data();
    void oddEntryInPlaceOfPreferences();
    void preferenceChangesReachTheDisk_data();
    void preferenceChangesReachTheDisk();
    void preferenceChangesTogetherAreWrittenTogether();
    void queuedWritesComeBeforeTheNextReadOrWrite();
    void aQueuedWriteMeetsAChangedTarget_data();
    void aQueuedWriteMeetsAChangedTarget();
    void leftoversOfCutShortSavesAreSwept();
    void readOnlyFolderIsReportedOnce();
    void backupSkipsUnchangedListsAndNeverFollowsLinks();
    void killedBackupsAreWholeOrAbsent();
    void backupQueuedAtExitIsWritten();

private:
    // A member, so the folder the log is pinned to lasts until the last test is done.
    QTemporaryDir m_logFolder;
};

void TestStoreDurability::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
}

void TestStoreDurability::fullDiskKeepsEveryFile()
{
    test::StoreFixture fixture;
    // Set up while the data folder is still empty, so that all the files of this test lie on the
    // small disk.
    test::SmallDisk disk(fixture.dataPath);
    const QByteArray history = historyJson(40);
    fixture.write("history.json", history);
    fixture.write("meetings.json", meetingsJson(1, 3000));
    auto store = fixture.open();
    Settings settings = store->settings();
    settings.videoRetentionDays = 12;
    store->setSettings(settings);
    store->saveSettings();
    store->flush();
    const QByteArray savedSettings = fixture.read("settings.json");
    QVERIFY(savedSettings.size() > 2048);
    MemoryFile memory(fixture.file("profile.md"), fixture.dataPath);
    QVERIFY(memory.write(QByteArray(4096, 'm')));
    // Opening the store made this one copy, of round 1. Its name is kept to show later that the
    // failed backup neither removed nor replaced it.
    const QStringList launchBackup = fixture.backups();
    QCOMPARE(launchBackup.size(), 1);
    // The list has to change here. A backup of an unchanged list is skipped, and then the one
    // below would never meet the full disk.
    fixture.write("meetings.json", meetingsJson(2, 3000));

    test::LogTail log;
    disk.fill();
    settings.videoRetentionDays = 30;
    store->setSettings(settings);
    store->saveSettings();
    store->addHistory(HistoryEntry{});
    store->backup("before-delete");
    // The store's saves are queued, so their failures are known only after the flush. MemoryFile
    // answers at once, through its return value.
    store->flush();
    QVERIFY(!memory.write(QByteArray(8192, 'n')));
    disk.release();

    // Each file still holds its complete old content, so a save must not empty or overwrite the
    // old file before the new one is fully on disk.
    QCOMPARE(fixture.read("settings.json"), savedSettings);
    QCOMPARE(fixture.read("history.json"), history);
    QCOMPARE(fixture.read("profile.md"), QByteArray(4096, 'm'));
    QCOMPARE(fixture.backups(), launchBackup);
    QVERIFY(fixture.read("backups/" + launchBackup[0]).contains("round 1"));
    // Nothing half-written is left behind.
    const QStringList expected{"backups", "history.json", "meetings.json", "profile.md", "settings.json", ".filler"};
    for (const QString& name : namesIn(fixture.dataPath))
        QVERIFY2(expected.contains(name), qPrintable(name));
    const QStringList lines = log.lines();
    // One line for each failed save: none would mean a silent loss, two a repeated report. The
    // memory and backup lines also give a reason in brackets, whose text is left open.
    QCOMPARE(lines.count("store: could not save settings.json"), 1);
    QCOMPARE(lines.count("store: could not save history.json"), 1);
    QCOMPARE(lines.filter(QRegularExpression("^memory: could not save profile\\.md \\(.+\\)$")).size(), 1);
    QCOMPARE(lines.filter(QRegularExpression("^store: could not write the backup meetings-.+-before-delete\\.json \\(.+\\)$"))
                 .size(),
             1);

    // With room again, the next save goes through.
    store->saveSettings();
    store->flush();
    // The 30 was set while the disk was full. The failed save left it in memory, so saving again
    // is enough and nothing has to be set anew.
    QCOMPARE(fixture.readJson("settings.json")["videoRetentionDays"].toInt(), 30);
}

void TestStoreDurability::oddEntryInPlaceOfAStoreFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // Four files by four kinds: 16 rows, each with its own fresh folder.
    for (const char* name : {"settings.json", "history.json", "meetings.json", "recordings.json"}) {
        QTest::addRow("%s fifo", name) << QString(name) << int(Odd::fifo);
        QTest::addRow("%s link", name) << QString(name) << int(Odd::link);
        QTest::addRow("%s dangling link", name) << QString(name) << int(Odd::danglingLink);
        QTest::addRow("%s folder", name) << QString(name) << int(Odd::folder);
    }
}

void TestStoreDurability::oddEntryInPlaceOfAStoreFile()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    test::StoreFixture fixture;
    const QString outside = fixture.folder.file("elsewhere.json");
    // Valid JSON on purpose: if the store followed the link, the 3 would show up in its settings
    // in place of the default.
    const QByteArray theirs = name == "settings.json" ? QByteArray("{\"videoRetentionDays\": 3}") : QByteArray("[]");
    fixture.folder.writeFile("elsewhere.json", theirs);
    // Mode 0604 differs from the 0600 that stored files get, so a mode change made through the
    // link would be noticed.
    QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QDir().mkpath(fixture.dataPath);
    placeOdd(Odd(kind), fixture.file(name), outside);
    test::LogTail log;

    auto store = fixture.open(); // must not block on a FIFO
    // The store must come up with defaults, whatever stands in the place of one file.
    QCOMPARE(store->settings().videoRetentionDays, Settings().videoRetentionDays);
    QVERIFY(log.lines().filter(QRegularExpression("^store: " + QRegularExpression::escape(name)
                                                  + " is unreadable \\(.+\\)$")).size() == 1);
    // Each file has its own save call. Only the one under test is saved, because that save is what
    // puts a real file in place of the odd entry.
    if (name == "settings.json")
        store->saveSettings();
    else if (name == "history.json")
        store->addHistory(HistoryEntry{});
    else if (name == "meetings.json")
        store->saveMeetings();
    else
        store->saveRecordings();
    store->flush();

    // A real private file took the place; the odd entry was kept aside as
    // it was; what a link pointed at was never touched or made.
    QVERIFY(isRegularFile(fixture.file(name)));
    QCOMPARE(test::fileMode(fixture.file(name)), 0600);
    // QDir::System again, as a kept FIFO or dangling link would otherwise be missing from the
    // list.
    const QStringList kept = QDir(fixture.file("backups")).entryList({name + ".unreadable-*"},
                                                                    QDir::AllEntries | QDir::System);
    QCOMPARE(kept.size(), 1);
    const QFileInfo keptEntry(fixture.file("backups/" + kept[0]));
    // A link must still be a link in backups: the entry itself is moved, and what it points at is
    // not copied.
    QCOMPARE(keptEntry.isSymLink(), Odd(kind) == Odd::link || Odd(kind) == Odd::danglingLink);
    QCOMPARE(fixture.folder.readFile("elsewhere.json"), theirs);
    QCOMPARE(test::fileMode(outside), 0604);
    // Would exist if the save had written through the dangling link.
    QVERIFY(!QFileInfo::exists(outside + ".missing"));
}

void TestStoreDurability::oddEntryInPlaceOfAMemoryFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("fifo") << int(Odd::fifo);
    QTest::newRow("link") << int(Odd::link);
    QTest::newRow("dangling link") << int(Odd::danglingLink);
    QTest::newRow("folder") << int(Odd::folder);
}

void TestStoreDurability::oddEntryInPlaceOfAMemoryFile()
{
    QFETCH(int, kind);
    test::TempDataFolder folder;
    const QString outside = folder.file("elsewhere.md");
    folder.writeFile("elsewhere.md", "theirs");
    QDir().mkpath(folder.file("memory"));
    placeOdd(Odd(kind), folder.file("memory/profile.md"), outside);

    const MemoryFile file(folder.file("memory/profile.md"), folder.path(), MemoryFile::isUtf8);
    // True for a dangling link as well: what counts is that the name is taken, not that something
    // can be read there.
    QVERIFY(file.exists());
    // No content and no blocking on the FIFO. The write that follows must still succeed, after
    // moving the entry aside.
    QVERIFY(!file.read());
    QVERIFY(file.write("mine"));
    QVERIFY(isRegularFile(file.path()));
    QCOMPARE(file.read(), std::optional<QByteArray>("mine"));
    // The copy goes to backups in the data folder, the second constructor argument, and not to a
    // folder beside the memory file.
    QCOMPARE(QDir(folder.file("backups")).entryList({"profile.md.unreadable-*"}, QDir::AllEntries | QDir::System).size(),
             1);
    QCOMPARE(folder.readFile("elsewhere.md"), QByteArray("theirs"));
    QVERIFY(!QFileInfo::exists(outside + ".missing"));
}

void TestStoreDurability::fileOverItsLimitIsKeptAside()
{
    test::StoreFixture fixture;
    // Sparse: over the limit without using the disk.
    fixture.write("history.json", "[]");
    // One byte over the limit, the smallest size that must be refused.
    QVERIFY(::truncate(QFile::encodeName(fixture.file("history.json")).constData(),
                       StoreFile::historyByteLimit + 1) == 0);
    test::LogTail log;
    auto store = fixture.open();
    QVERIFY(store->history().isEmpty());
    QVERIFY(log.lines().contains("store: history.json is unreadable (over its size limit)"));
    store->addHistory(HistoryEntry{});
    store->flush();
    QCOMPARE(fixture.backups().filter("history.json.unreadable-").size(), 1);
    // The new file holds a single entry. A size under 1 KB shows that the huge file was replaced
    // and not added to.
    QVERIFY(QFileInfo(fixture.file("history.json")).size() < 1024);

    // A well-formed file over a file's limit is not read either.
    fixture.write("small.json", "[" + QByteArray(2048, ' ') + "]");
    // The file has 2050 bytes: 2048 spaces and two brackets. That is over 1024 but under 4096, so
    // the same valid content is refused here and accepted by the roomier StoreFile.
    const StoreFile small(fixture.dataPath, "small.json", 1024);
    QVERIFY(!small.readJson());
    QVERIFY(small.isMarkedUnreadable());
    // Still finds the file in its place, because being marked moves nothing; only a write does.
    const StoreFile roomy(fixture.dataPath, "small.json", 4096);
    QVERIFY(roomy.readJson());

    const MemoryFile memory(fixture.file("memory.md"), fixture.dataPath);
    fixture.write("memory.md", "x");
    QVERIFY(::truncate(QFile::encodeName(memory.path()).constData(), MemoryFile::byteLimit + 1) == 0);
    QVERIFY(!memory.read());
}

void TestStoreDurability::loadTightensModes()
{
    test::StoreFixture fixture;
    fixture.write("history.json", "[]");
    fixture.write("meetings.json", "[]");
    fixture.write("recordings.json", "[]");
    fixture.write("settings.json", "{}");
    fixture.write("backups/history.json.unreadable-2025-01-01_00-00-00", "[{");
    // The last name is a file moved aside in an earlier run. It can hold the same private text as
    // the live files, so it must be tightened as well.
    const QStringList names{"history.json", "meetings.json", "recordings.json", "settings.json",
                            "backups/history.json.unreadable-2025-01-01_00-00-00"};
    for (const QString& name : names)
        QVERIFY(::chmod(QFile::encodeName(fixture.file(name)).constData(), 0644) == 0);
    // The preferences file may not exist yet, so a failed chmod is accepted only in that case.
    QVERIFY(::chmod(QFile::encodeName(fixture.preferences.filePath()).constData(), 0644) == 0 ||
            !QFileInfo::exists(fixture.preferences.filePath()));

    auto store = fixture.open();
    store->flush();
    for (const QString& name : names)
        QVERIFY2(test::fileMode(fixture.file(name)) == 0600, qPrintable(name));

    // Preferences: a new file and an existing loose one.
    fixture.preferences.setBool("seen", true);
    fixture.preferences.flush();
    QCOMPARE(test::fileMode(fixture.preferences.filePath()), 0600);
    QVERIFY(::chmod(QFile::encodeName(fixture.preferences.filePath()).constData(), 0644) == 0);
    // Opening is enough to tighten the mode; no value is changed and nothing is saved here.
    Preferences reopened(fixture.preferences.filePath());
    QCOMPARE(test::fileMode(fixture.preferences.filePath()), 0600);
}

void TestStoreDurability::privateFoldersNeverFollowLinks_data()
{
    QTest::addColumn<QString>("kind");
    // Both the expected return value and the sign that the path must end up as a folder with mode
    // 0700.
    QTest::addColumn<bool>("made");
    QTest::newRow("missing, with its parents") << "missing" << true;
    QTest::newRow("open to others") << "open" << true;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("a link to nothing") << "dangling" << false;
    QTest::newRow("a file") << "file" << false;
}

// A folder made private is opened without following a link: a link in its
// place leaves what it points at as it was.
void TestStoreDurability::privateFoldersNeverFollowLinks()
{
    QFETCH(QString, kind);
    QFETCH(bool, made);
    QTemporaryDir root;
    const QString outside = root.filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    // Starts at 0755 so that tightening through the link, to 0700, could not go unnoticed.
    QVERIFY(::chmod(QFile::encodeName(outside).constData(), 0755) == 0);
    QString path = root.filePath("private");
    if (kind == "missing")
        path = root.filePath("a/b/private");
    else if (kind == "open")
        QVERIFY(QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0755) == 0);
    else if (kind == "link")
        QVERIFY(QFile::link(outside, path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(root.filePath("nothing"), path));
    else
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));

    // False for a link or a plain file, so a caller must check the result before it puts anything
    // private there.
    QCOMPARE(ensurePrivateFolder(path), made);
    if (made)
        QCOMPARE(test::fileMode(path), 0700);
    QCOMPARE(test::fileMode(outside), 0755);
    QVERIFY(!QFileInfo::exists(root.filePath("nothing")));
    // Nothing may have been made inside the linked folder either.
    QVERIFY(namesIn(outside).isEmpty());
}

void TestStoreDurability::memoryFilesArePrivateAtLoad()
{
    test::TempDataFolder data;
    data.writeFile("memory/profile.md", "# me");
    data.writeFile("memory/project.md", "# work");
    for (const char* name : {"memory/profile.md", "memory/project.md"})
        QVERIFY(::chmod(QFile::encodeName(data.file(name)).constData(), 0644) == 0);
    QTemporaryDir config;
    Preferences preferences(config.filePath(QStringLiteral("preferences.conf")));
    // Only the constructor runs, so empty services will do: loading alone has to tighten both
    // files.
    Memory memory(Memory::Services{data.path(), preferences, {}, nullptr, {}});
    QCOMPARE(test::fileMode(data.file("memory/profile.md")), 0600);
    QCOMPARE(test::fileMode(data.file("memory/project.md")), 0600);
}

void TestStoreDurability::oddEntryInPlaceOfPreferences_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << QStringLiteral("fifo");
    QTest::newRow("link") << QStringLiteral("link");
    QTest::newRow("oversize") << QStringLiteral("oversize");
}

// The entry is checked before anything opens it: it never blocks the
// launch, is never followed, is kept in backups/, and the next save writes
// a private regular file in its place.
void TestStoreDurability::oddEntryInPlaceOfPreferences()
{
    QFETCH(QString, kind);
    test::TempDataFolder folder;
    const QString path = folder.file("config/preferences.conf");
    QVERIFY(QDir().mkpath(folder.file("config")));
    // If the link were followed, seen would read as true below. The same bytes are compared at the
    // end to show that the save didn't write through the link.
    folder.writeFile("elsewhere.conf", "[General]\nseen=true\n");
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(folder.file("elsewhere.conf"), path));
    else {
        // Starts like a valid file, so only its size can be the reason to refuse it.
        folder.writeFile("config/preferences.conf", "[General]\n");
        QVERIFY(::truncate(QFile::encodeName(path).constData(), Preferences::byteLimit + 1) == 0);
    }
    test::LogTail log;
    Preferences preferences(path);
    QVERIFY(!preferences.boolValue(QStringLiteral("seen")));
    QVERIFY2(log.lines().contains(QStringLiteral("preferences: preferences.conf is unreadable (") + (kind == "fifo" ? "a FIFO)" : kind == "link" ? "a link)" : "over its size limit)")),
             qPrintable(log.lines().join(u'\n')));
    // Preferences keep their odd entries in a backups folder beside their own file, not in the one
    // of the data folder.
    QCOMPARE(QDir(folder.file("config/backups")).entryList(QDir::Files | QDir::System).size(), 1);
    preferences.setBool(QStringLiteral("saved"), true);
    preferences.flush();
    // isFile follows links and would be true for a link to a regular file, so the second check is
    // needed.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QCOMPARE(test::fileMode(path), 0600);
    QCOMPARE(folder.readFile("elsewhere.conf"), QByteArray("[General]\nseen=true\n"));
    // A second object reads the value, which shows that it came from the file and not from the
    // first object's memory.
    QVERIFY(Preferences(path).boolValue(QStringLiteral("saved")));
}

void TestStoreDurability::preferenceChangesReachTheDisk_data()
{
    // Three ways for pending changes to get written: an explicit flush, the destructor, and a
    // second Preferences opened on the same path while the first is alive.
    QTest::addColumn<QString>("how");
    QTest::newRow("flushed") << QStringLiteral("flush");
    QTest::newRow("gone") << QStringLiteral("gone");
    QTest::newRow("opened again beside it") << QStringLiteral("again");
}

// Whatever way the changes are made to be written, the file holds them as
// QSettings reads it: values, groups, a removed group gone, keys named with
// stray slashes read by their plain names.
void TestStoreDurability::preferenceChangesReachTheDisk()
{
    QFETCH(QString, how);
    test::TempDataFolder folder;
    const QString path = folder.file("config/preferences.conf");
    auto preferences = std::make_unique<Preferences>(path);
    preferences->setBool(QStringLiteral("seen"), true);
    preferences->setValues({{QStringLiteral("voice/name"), QStringLiteral("Ada")},
                            {QStringLiteral("gone/one"), 1},
                            {QStringLiteral("gone/two"), 2}});
    // Stray slashes are dropped when the key is stored: "/slashes//key/" becomes "slashes/key",
    // the name used to read it below.
    preferences->setString(QStringLiteral("/slashes//key/"), QStringLiteral("plain"));
    // Removes the whole group, so gone/one and gone/two both have to go.
    preferences->remove(QStringLiteral("gone"));
    QCOMPARE(preferences->stringValue(QStringLiteral("slashes/key")), QStringLiteral("plain"));
    QVERIFY(!preferences->contains(QStringLiteral("gone/one")));

    // Filled only in the third case, where nothing has been flushed: opening it must itself bring
    // the first object's changes to where both can see them.
    std::unique_ptr<Preferences> beside;
    if (how == QLatin1String("flush"))
        preferences->flush();
    else if (how == QLatin1String("gone"))
        preferences.reset();
    else
        beside = std::make_unique<Preferences>(path);
    if (beside) {
        QVERIFY(beside->boolValue(QStringLiteral("seen")));
        QCOMPARE(beside->stringValue(QStringLiteral("voice/name")), QStringLiteral("Ada"));
    }
    QCOMPARE(test::fileMode(path), 0600);
    // Read with plain QSettings, so the file is judged without help from the class that wrote it.
    // Values come back from an INI file as text, which is why the bool is compared with "true".
    const QSettings stored(path, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("seen")).toString(), QStringLiteral("true"));
    QCOMPARE(stored.value(QStringLiteral("voice/name")).toString(), QStringLiteral("Ada"));
    QCOMPARE(stored.value(QStringLiteral("slashes/key")).toString(), QStringLiteral("plain"));
    QVERIFY(!stored.contains(QStringLiteral("gone/one")));
    QVERIFY(!stored.contains(QStringLiteral("gone/two")));
}

// A burst of changes (a new user's first launch makes dozens) costs a few
// writes, not one synced write each: the caller does not wait for the disk.
void TestStoreDurability::preferenceChangesTogetherAreWrittenTogether()
{
    test::TempDataFolder folder;
    const QString path = folder.file("config/preferences.conf");
    // Comes before the watch because inotify can watch only a folder that exists, and it is this
    // constructor that has to make the config folder.
    Preferences preferences(path);
    // Non-blocking, so the read loop below ends when no events are left instead of waiting for
    // more.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // Each write makes a new file of its own beside the old one (named
    // apart, so that the kernel merges none of their notices).
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), IN_CREATE) >= 0);
    constexpr int changes = 200;
    for (int i = 0; i < changes; ++i)
        preferences.setValue(QStringLiteral("count"), i);
    preferences.flush();
    int writes = 0;
    // Aligned for inotify_event, since the events are read in place through a cast.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The dot at the end of the prefix picks out the temporary files, one for each write.
            // An event without a name has len 0 and is passed over.
            if (event->len && QByteArray(event->name).startsWith("preferences.conf."))
                ++writes;
            // Events differ in size: a fixed header, then len bytes of name with its padding.
            // Adding only the header size would land inside the name.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    ::close(watch);
    // For 200 changes, from 1 to 99 writes are accepted. The exact number depends on timing, so it
    // is not compared.
    QVERIFY2(writes >= 1 && writes < changes / 2, qPrintable(QString::number(writes)));
    // Changes may be merged, but the last one must win: the loop ends with 199.
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("count")).toInt(), changes - 1);
}

// A write queued on the store's writer is what the next read of its file
// on another thread sees, and a direct write after it is the one kept, even
// while the writer is still busy with what came before.
void TestStoreDurability::queuedWritesComeBeforeTheNextReadOrWrite()
{
    test::TempDataFolder folder;
    const QString path = folder.file("data/queued.txt");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    StoreWriter& writer = StoreWriter::shared();
    // Queues a job that keeps the writer busy until the returned promise is set, so what is queued
    // next can't run yet. If the promise is destroyed unset, the wait ends too, so a test that
    // stops early doesn't leave the writer stuck.
    const auto held = [&writer] {
        auto begun = std::make_shared<std::promise<void>>();
        writer.async([until = begun->get_future().share()] { until.wait(); });
        return begun;
    };

    // The writer waits for the reader to begin.
    const auto reading = held();
    writer.write(path, "queued", SafeFileWriter::privateMode, QStringLiteral("test: could not write"));
    SafeFileReader::Result read;
    std::thread reader([&] {
        // The writer is let go only now, so the read can begin while the write is still queued. It
        // has to wait for that write and must not report the file as missing.
        reading->set_value();
        read = SafeFileReader::read(path, 1024);
    });
    // Joined before read is looked at, since the thread writes to it without a lock.
    reader.join();
    QVERIFY(read.isRead());
    QCOMPARE(read.bytes, QByteArray("queued"));

    const auto writing = held();
    writer.write(path, "queued again", SafeFileWriter::privateMode, QStringLiteral("test: could not write"));
    bool written = false;
    std::thread direct([&] {
        writing->set_value();
        written = SafeFileWriter::write(path, "direct");
    });
    direct.join();
    QVERIFY(written);
    // If the queued write could still land after the direct one, it would have done so by the end
    // of this flush, and the check below would find "queued again".
    writer.flush();
    QCOMPARE(SafeFileReader::read(path, 1024).bytes, QByteArray("direct"));
}

// What happens to the target between a write's queueing and its run: a
// FIFO or a link there is replaced (never opened or followed), a
// read-only or removed folder fails the write aloud and keeps what was on
// disk, and a huge body arrives whole. The queueing thread never waits.
void TestStoreDurability::aQueuedWriteMeetsAChangedTarget_data()
{
    QTest::addColumn<QString>("change");
    // A false row must also log exactly one failure, and a true row none.
    QTest::addColumn<bool>("written");
    QTest::newRow("a fifo") << "fifo" << true;
    QTest::newRow("a link to elsewhere") << "link" << true;
    // Unlike a FIFO or a link, a folder can't be replaced by renaming a file over it, so this
    // write has to fail.
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a read-only folder") << "readOnly" << false;
    QTest::newRow("a removed folder") << "removed" << false;
    QTest::newRow("a huge body") << "huge" << true;
}

void TestStoreDurability::aQueuedWriteMeetsAChangedTarget()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    test::TempDataFolder folder;
    const QString home = folder.file("home");
    QVERIFY(QDir().mkpath(home));
    // Only the read-only folder is a small disk: the huge body needs room.
    std::optional<test::SmallDisk> disk;
    // The disk is made only in the read-only row, as the left side is tested first. Where mounts
    // aren't available, CI fails, so that the case can't drop out unnoticed, while a developer's
    // machine just skips it.
    if (change == u"readOnly" && !disk.emplace(home).isTmpfs()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("no private mount namespace (unshare) to mount a read-only folder in");
        QSKIP("no private mount namespace (unshare) to mount a read-only folder in");
    }
    const QString path = home + "/state.json";
    folder.writeFile("home/state.json", "old");
    folder.writeFile("elsewhere.json", "theirs");
    // 96 << 20 is 100,663,296 bytes, or 96 MiB.
    const QByteArray body = change == u"huge" ? QByteArray(96 << 20, 'h') : QByteArray("new");
    test::LogTail log;

    StoreWriter& writer = StoreWriter::shared();
    auto begun = std::make_shared<std::promise<void>>();
    // The order matters: block the writer, queue the write, change the target, then let go.
    // Without the block, the write might be done before the target changes.
    writer.async([until = begun->get_future().share()] { until.wait(); });
    writer.write(path, body, SafeFileWriter::privateMode, QStringLiteral("test: could not write the state"));
    if (change == u"fifo" || change == u"link" || change == u"folder") {
        QVERIFY(QFile::remove(path));
        placeOdd(change == u"fifo" ? Odd::fifo : change == u"link" ? Odd::link : Odd::folder, path,
                 folder.file("elsewhere.json"));
    } else if (change == u"readOnly") {
        QVERIFY(disk->makeReadOnly());
    } else if (change == u"removed") {
        QVERIFY(QDir(home).removeRecursively());
    }
    // From here on the queued write runs and meets the changed target.
    begun->set_value();
    writer.flush();
    if (disk)
        disk->release();

    const QStringList failures = log.lines().filter(QRegularExpression("^test: could not write the state \\(.+\\)$"));
    QCOMPARE(failures.size(), written ? 0 : 1);
    QCOMPARE(folder.readFile("elsewhere.json"), QByteArray("theirs"));
    if (written) {
        QVERIFY(isRegularFile(path));
        // The limit passed is exactly the size of the body: a file that just reaches its limit is
        // still read.
        QCOMPARE(SafeFileReader::read(path, qint64(body.size())).bytes, body);
    } else if (change == u"readOnly") {
        QCOMPARE(folder.readFile("home/state.json"), QByteArray("old"));
    }
    // A failed or finished write must leave no temporary file beside the target. The removed
    // folder has nothing to list.
    if (change != u"removed")
        QCOMPARE(namesIn(home), QStringList("state.json"));
}

void TestStoreDurability::leftoversOfCutShortSavesAreSwept()
{
    test::TempDataFolder folder;
    // Only the first two may go. settings.json.backup also ends in six letters, and photo.Ab12Cd
    // in six mixed characters, so the length of the ending alone must not decide.
    for (const char* name : {"settings.json.KJzQ8c", "memory.md.a1B2c3", "settings.json", "notes.txt",
                             "settings.json.backup", "photo.Ab12Cd"})
        folder.writeFile(name, "x");
    // This link and the FIFO below are named like leftovers but are not regular files, so the
    // sweep has to leave them alone.
    QVERIFY(QFile::link(folder.file("notes.txt"), folder.file("history.json.Zz9yX8")));
    QVERIFY(::mkfifo(QFile::encodeName(folder.file("meetings.json.Qq1Ww2")).constData(), 0600) == 0);
    QStringList removed = SafeFileWriter::sweepLeftovers(folder.path());
    // Sorted because the lists are compared item by item, and the test doesn't rely on the order
    // in which the sweep finds files.
    removed.sort();
    QCOMPARE(removed, (QStringList{"memory.md.a1B2c3", "settings.json.KJzQ8c"}));
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::System);
    left.sort();
    QCOMPARE(left, (QStringList{"history.json.Zz9yX8", "meetings.json.Qq1Ww2", "notes.txt", "photo.Ab12Cd",
                                "settings.json", "settings.json.backup"}));
}

void TestStoreDurability::readOnlyFolderIsReportedOnce()
{
    test::StoreFixture fixture;
    test::SmallDisk disk(fixture.dataPath);
    fixture.write("settings.json", "{\"videoRetentionDays\": 9}");
    // A read-only mount refuses writes to root as well, whom folder modes would not stop.
    if (!disk.makeReadOnly()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("no private mount namespace (unshare) to mount a read-only folder in");
        QSKIP("no private mount namespace (unshare) to mount a read-only folder in");
    }
    test::LogTail log;

    auto store = fixture.open();
    QVERIFY(store->isReadOnly());
    // Read-only stops saving, not loading: the 9 from the file is in use.
    QCOMPARE(store->settings().videoRetentionDays, 9);
    store->saveSettings();
    store->flush();
    const QString line = "store: the data folder " + fixture.dataPath + " is read-only; changes will not be saved";
    // Opening and saving both meet the read-only folder, yet the line appears once, so repeated
    // saves don't fill the log.
    QCOMPARE(log.lines().count(line), 1);
    disk.release();

    // A store opened after the disk is released can save again, so the state is found anew for
    // each store and not kept for the whole process.
    QVERIFY(!fixture.open()->isReadOnly());
}

void TestStoreDurability::backupSkipsUnchangedListsAndNeverFollowsLinks()
{
    test::StoreFixture fixture;
    fixture.write("meetings.json", meetingsJson(1, 100));
    const StoreBackups backups(fixture.dataPath);
    const QDateTime start(QDate(2025, 6, 1), QTime(8, 0, 0));
    backups.backup("launch", start);
    // A new time alone makes no new copy: the bytes equal those of the last one, so the count
    // stays at 1.
    backups.backup("launch", start.addSecs(60));
    QCOMPARE(fixture.backups().size(), 1);
    // A different file of the same size is copied.
    QByteArray changed = fixture.read("meetings.json");
    // The file ends in a quote, a brace and a bracket, so the fourth byte from the end is the last
    // 'w' of the transcript. Changing it keeps the JSON valid and the size equal, so comparing
    // sizes would miss it.
    changed[changed.size() - 4] = 'v';
    fixture.write("meetings.json", changed);
    backups.backup("before-delete", start.addSecs(120));
    QCOMPARE(fixture.backups().size(), 2);
    QCOMPARE(fixture.read("backups/" + fixture.backups().last()), changed);

    // A linked list file is not read through the link.
    QVERIFY(QFile::remove(fixture.file("meetings.json")));
    fixture.folder.writeFile("secret.json", meetingsJson(2, 100));
    QVERIFY(QFile::link(fixture.folder.file("secret.json"), fixture.file("meetings.json")));
    // The linked file holds another meeting. Read through the link, it would differ from the last
    // copy and become a third one.
    backups.backup("launch", start.addSecs(180));
    QCOMPARE(fixture.backups().size(), 2);
}

void TestStoreDurability::killedBackupsAreWholeOrAbsent()
{
    test::TempDataFolder folder;
    const QString data = folder.file("data");
    // A fixed seed gives the same delays in each run.
    QRandomGenerator random(20250601);
    for (int round = 0; round < 20; ++round) {
        QProcess helper;
        // Only the error output is passed on; standard output is read here for the "ready" line.
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(vimsel::test::builtFile("STORE_SAVE_HELPER"), {data, folder.file("config/preferences.conf"), "backups"});
        QVERIFY2(helper.waitForStarted(30000), qPrintable(helper.errorString()));
        // Also stops waiting when the helper ends early. The next check then fails at once instead
        // of after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine() || helper.state() != QProcess::Running, 30000);
        QVERIFY(helper.readLine().startsWith("ready"));
        // From 20 to 199 ms, so that the kills hit different moments of the helper's backups.
        QTest::qWait(int(random.bounded(20, 200)));
        // SIGKILL on Unix: the helper gets no chance to finish or tidy up.
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));

        // All rounds share one data folder, so copies from earlier rounds are checked again and
        // each helper starts with whatever the last kill left.
        for (const QString& name : QDir(data + "/backups").entryList(QDir::Files)) {
            if (!name.endsWith(".json"))
                continue; // a copy the kill cut short before its rename
            QFile file(data + "/backups/" + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            // Cut-short JSON gives a null document, which is not an array. The list being copied
            // has one entry, so an empty array would fail as well.
            QVERIFY2(document.isArray() && document.array().size() == 1,
                     qPrintable(name + " is cut short after round " + QString::number(round)));
        }
    }
}

// A program that returns while its launch backup is still being written
// ends normally, the copy whole: the writer's jobs left at exit run before
// the statics they use are destroyed.
void TestStoreDurability::backupQueuedAtExitIsWritten()
{
    // 1 << 22 is 4,194,304 characters of transcript, enough for the copy to take some time while
    // the helper is already on its way out.
    const QByteArray meetings = meetingsJson(1, 1 << 22);
    for (int round = 0; round < 10; ++round) {
        test::TempDataFolder folder;
        const QString data = folder.file("data");
        QVERIFY(QDir().mkpath(data));
        QFile file(data + "/meetings.json");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(meetings) == meetings.size());
        // Closed before the helper starts, so that no part of the list is still in this process's
        // buffer.
        file.close();
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(vimsel::test::builtFile("STORE_SAVE_HELPER"), {data, folder.file("config/preferences.conf"), "exit"});
        QVERIFY2(helper.waitForFinished(60000), qPrintable(helper.errorString()));
        // Checked before the exit code, which means something only after a normal exit. A crash
        // while statics are destroyed would show here.
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        // The pattern needs ".json" at the end, so a temporary file with a longer name would not
        // count as the copy.
        const QStringList copies = QDir(data + "/backups").entryList({"meetings*.json"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QFile copy(data + "/backups/" + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == meetings);
    }
}

// Written out in place of Qt's test macro, because the mounts must be entered before the
// application object is built. qExec returns 0 when all tests pass, which becomes the exit code.
int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestStoreDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedurability.moc"
