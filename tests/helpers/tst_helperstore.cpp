/*
 * Checks the helper store against real files in a temporary data folder. StoreFixture supplies the
 * folder, a fake trash that records what is moved to it and a clock that stands still. Tests
 * change helpers through the store and read the files back, or plant files, links or a pipe and
 * see what the store makes of them. A second store on the same folder plays a restart. Stores
 * share one StoreWriter for the process, so make() waits for it before a test looks at first-start
 * files.
 */
#include "helpers/HelperFolders.h"

#include "store/MemoryFile.h"
#include "store/Preferences.h"
#include "store/StoreWriter.h"

#include "FakeFileTrash.h"
#include "FileModes.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// A store on a temporary data folder, with a trash and a fixed clock.
struct StoreFixture {
    TempDataFolder data;
    QTemporaryDir trashFolder;
    // Members are initialised in the order declared, so trashFolder has to stand above this line:
    // the trash takes its path here.
    FakeFileTrash trash{trashFolder.path()};
    // This moment shows up in expected texts: 2025-03-04 in front of remembered lines, and
    // 2025-03-04-140509 at the start of run folder names.
    QDateTime now = QDateTime(QDate(2025, 3, 4), QTime(14, 5, 9));

    // Can be called more than once on one fixture; each store reads what the last one left on
    // disk. The clock passed in reads now through this, so the fixture has to outlive the store,
    // which declaring it first ensures.
    std::unique_ptr<HelperFolders> make()
    {
        auto store = std::make_unique<HelperFolders>(data.path(), trash, [this] { return now; });
        // A first start's files are written on the store's writer.
        StoreWriter::shared().flush();
        return store;
    }
    QString helpers(const QString& name = {}) const { return data.file(QStringLiteral("helpers/") + name); }
    QStringList unreadableBackups() const
    {
        QStringList found;
        for (const QString& folder : {data.file(QStringLiteral("backups")), helpers(QStringLiteral("backups"))})
            found += QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        return found;
    }
};

// Sets no id, so each helper has the one it was made with. Adding two of these to one store works
// because the ids differ; add() refuses an id it already holds.
Helper named(const QString& name)
{
    Helper helper;
    helper.name = name;
    helper.role = QStringLiteral("Does things.");
    helper.symbol = QStringLiteral("look:star:butter");
    helper.created = QDateTime::currentDateTimeUtc();
    return helper;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstHelperStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartSeedsPresetsAndFolders();
    void launchFoldersAreMadeBeforeTheyAreUsed();
    void fileIsPrettySortedWithUpperIdsAndReferenceDates();
    void undecodableFileIsKeptAside_data();
    void undecodableFileIsKeptAside();
    void addUpdateRemove();
    void renamedHelperKeepsItsFolder();
    void linksAreNeverWrittenThrough();
    void aLinkedHelpersFolderIsLeftAlone();
    void slug_data();
    void slug();
    void runFolderNamesAndExclusiveCreation();
    void rosterIsOneLinePerHelper();
    void rememberLines();
    void rememberKeepsWithinTheBudget();
    void rememberKeepsALatinFileAside();
    void fifoMemoryDoesNotHang();
    void memoryTail();
    void dockPreference();
};

void TstHelperStore::firstStartSeedsPresetsAndFolders()
{
    StoreFixture f;
    const auto store = f.make();
    const QList<Helper> helpers = store->helpers();
    QCOMPARE(helpers.size(), 3);
    QCOMPARE(store->names(), (QStringList{"Scout", "Builder", "Writer"}));
    for (const Helper& helper : helpers) {
        QVERIFY(helper.pinned);
        QCOMPARE(helper.runs, 0);
        QVERIFY(!helper.lastRun);
        const QString folder = store->folder(helper);
        // The folder's name is the slug, a hyphen and the id in lower case without braces. The id
        // at the end is what ties the folder to its helper when names change.
        QCOMPARE(QFileInfo(folder).fileName(),
                 HelperFolders::slug(helper.name) + u'-' + helper.id.toString(QUuid::WithoutBraces).toLower());
        QVERIFY(QFileInfo(folder + QStringLiteral("/output")).isDir());
        QVERIFY(QFileInfo(folder + QStringLiteral("/MEMORY.md")).isFile());
        QCOMPARE(QFileInfo(folder + QStringLiteral("/MEMORY.md")).size(), 0);
    }
    // The next start reads them back, and an emptied list stays empty.
    QCOMPARE(f.make()->helpers(), helpers);
    for (const Helper& helper : helpers)
        QVERIFY(store->remove(helper.id));
    QVERIFY(f.make()->helpers().isEmpty());
}

// The launch's folders are made on the store's writer: a helper removed,
// or its folder asked for, while the writer is still busy waits for them,
// so the removed helper's folder is binned and none comes back after.
void TstHelperStore::launchFoldersAreMadeBeforeTheyAreUsed()
{
    StoreFixture f;
    // A returning user whose helpers' folders are gone.
    for (const Helper& helper : f.make()->helpers())
        QVERIFY(QDir(f.make()->folder(helper)).removeRecursively());
    std::promise<void> hold;
    // Keeps the shared writer busy until hold is set, so the folder work that the next store
    // queues has to wait behind it. share() makes the captured future copyable, and the closure
    // with it.
    StoreWriter::shared().async([held = hold.get_future().share()] { held.wait(); });
    // Built directly and not through f.make(), which flushes the writer. That flush would wait for
    // the held task, while the thread that lets it go is started only further down, so the test
    // would hang here.
    HelperFolders store(f.data.path(), f.trash, [&f] { return f.now; });
    const Helper scout = store.helpers().at(0);
    const Helper builder = store.helpers().at(1);
    // Let go only once the main thread is likely in the store's calls;
    // either way round, what they find must be the same.
    std::thread release([&hold] {
        // The calls below may block the main thread until the writer is free, so the release has
        // to come from another thread. Setting the promise after those calls would be too late.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold.set_value();
    });
    const QString folder = store.folder(builder);
    QVERIFY(store.remove(scout.id));
    release.join();
    QVERIFY(QFileInfo(folder + QStringLiteral("/output")).isDir());
    // Lets all queued work finish, so that a folder made late, after the removal, would already be
    // on disk for the listing below to find.
    StoreWriter::shared().flush();
    const QString suffix = u'-' + scout.id.toString(QUuid::WithoutBraces).toLower();
    QCOMPARE(f.trash.moved.size(), 1);
    QVERIFY(f.trash.moved.first().endsWith(suffix));
    QVERIFY(QDir(f.helpers()).entryList({u'*' + suffix}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

void TstHelperStore::fileIsPrettySortedWithUpperIdsAndReferenceDates()
{
    StoreFixture f;
    const auto store = f.make();
    Helper ann = named(QStringLiteral("Ann"));
    ann.created = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), Qt::UTC);
    ann.lastRun = QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC);
    QVERIFY(store->add(ann));
    const QByteArray bytes = readAll(f.helpers(QStringLiteral("helpers.json")));
    QVERIFY(bytes.contains("\n    {\n        \"created\""));
    const QJsonObject stored = QJsonDocument::fromJson(bytes).array().last().toObject();
    // QJsonObject returns its keys sorted whatever the file's order, so this checks which keys are
    // written. That "created" opens a record, with its four-space steps, is seen in the raw bytes
    // above.
    QCOMPARE(stored.keys(), (QStringList{"created", "id", "instructions", "lastRun", "name", "pinned", "role", "runs",
                                         "symbol"}));
    // The file holds ids in upper case, while folder names carry them in lower case, so comparing
    // the two has to ignore case.
    QCOMPARE(stored.value(u"id").toString(), ann.id.toString(QUuid::WithoutBraces).toUpper());
    // Dates are stored as seconds since the start of 2001 in UTC, fractions kept: 10 seconds and
    // 500 ms give 10.5, and one whole day later gives 86400.
    QCOMPARE(stored.value(u"created").toDouble(), 10.5);
    QCOMPARE(stored.value(u"lastRun").toDouble(), 86400.0);
    // A helper without a last run leaves the key out.
    QVERIFY(!QJsonDocument::fromJson(bytes).array().first().toObject().contains(u"lastRun"));
}

void TstHelperStore::undecodableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    // Three ways to fail: text that is not JSON, a record without its required keys, and a full
    // record whose "pinned" is a string. The last leaves out lastRun, which is allowed, so the
    // wrong type alone makes it fail.
    QTest::newRow("broken JSON") << QByteArray("[{\"name\": ");
    QTest::newRow("a missing key") << QByteArray("[{\"name\": \"Ann\"}]");
    QTest::newRow("a wrong type")
        << QByteArray("[{\"created\": 1, \"id\": \"5C2A4C8E-1111-4B67-9E2C-0D4F6B1A2C3D\", \"instructions\": \"\", "
                      "\"name\": \"Ann\", \"pinned\": \"yes\", \"role\": \"\", \"runs\": 0, \"symbol\": \"\"}]");
}

// What the user had is never lost: the file moves aside before the presets
// are written.
void TstHelperStore::undecodableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    StoreFixture f;
    QDir().mkpath(f.helpers());
    f.data.writeFile(QStringLiteral("helpers/helpers.json"), content);
    const auto store = f.make();
    QCOMPARE(store->names(), (QStringList{"Scout", "Builder", "Writer"}));
    const QStringList kept = f.unreadableBackups();
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QFileInfo::exists(f.data.file(QStringLiteral("backups/") + kept.first()))
                                 ? f.data.file(QStringLiteral("backups/") + kept.first())
                                 : f.helpers(QStringLiteral("backups/") + kept.first());
    QCOMPARE(readAll(keptPath), content);
}

void TstHelperStore::addUpdateRemove()
{
    StoreFixture f;
    const auto store = f.make();
    QSignalSpy changed(store.get(), &HelperStore::helpersChanged);
    Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    QCOMPARE(changed.size(), 1);
    QVERIFY(QFileInfo(store->folder(ann) + QStringLiteral("/MEMORY.md")).isFile());

    // The same id again changes nothing, even with other fields.
    Helper twin = ann;
    twin.name = QStringLiteral("Bob");
    QVERIFY(!store->add(twin));
    QVERIFY(!store->update(QUuid::createUuid(), [](Helper& h) { h.name = QStringLiteral("X"); }));
    QCOMPARE(changed.size(), 1);

    // An update changes the stored record, not a stale copy.
    QVERIFY(store->update(ann.id, [](Helper& h) { h.pinned = true; }));
    // The local ann still has 0 runs and its old pin. Each update gets the stored record, so this
    // one adds a run and keeps the pin set by the line before.
    QVERIFY(store->update(ann.id, [](Helper& h) { ++h.runs; }));
    QCOMPARE(store->helper(ann.id)->runs, 1);
    QVERIFY(store->helper(ann.id)->pinned);
    QCOMPARE(f.make()->helper(ann.id), store->helper(ann.id));

    // Removing moves the folder to the Bin.
    const QString folder = store->folder(ann);
    QVERIFY(store->remove(ann.id));
    QVERIFY(!store->helper(ann.id));
    QCOMPARE(f.trash.moved, QStringList{folder});
    QVERIFY(!QFileInfo::exists(folder));

    // A save that fails publishes nothing and makes no folder.
    QVERIFY(QFile::remove(f.helpers(QStringLiteral("helpers.json"))));
    // With a folder at the list's path, each save fails. The refused changes must not show in
    // memory either: Ann was removed above, so the three presets are left.
    QVERIFY(QDir().mkdir(f.helpers(QStringLiteral("helpers.json"))));
    const Helper cy = named(QStringLiteral("Cy"));
    QVERIFY(!store->add(cy));
    QVERIFY(!store->update(store->helpers().first().id, [](Helper& h) { h.name = QStringLiteral("Z"); }));
    QCOMPARE(store->names(), (QStringList{"Scout", "Builder", "Writer"}));
    QVERIFY(!QFileInfo::exists(store->folder(cy)));
}

void TstHelperStore::renamedHelperKeepsItsFolder()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString folder = store->folder(ann);
    f.data.writeFile(QStringLiteral("helpers/") + QFileInfo(folder).fileName() + QStringLiteral("/MEMORY.md"),
                     "- 2025-03-04: kept\n");
    QVERIFY(store->update(ann.id, [](Helper& h) { h.name = QStringLiteral("Annabel"); }));
    // The folder is found by the id at its end, so it keeps the slug of the old name and the
    // memory inside stays with the helper.
    QCOMPARE(store->folder(*store->helper(ann.id)), folder);
    QCOMPARE(store->memory(*store->helper(ann.id)), QStringLiteral("- 2025-03-04: kept\n"));
    // The user may rename the folder as long as the id ends it.
    const QString moved = f.helpers(QStringLiteral("My notes-") + ann.id.toString(QUuid::WithoutBraces).toUpper());
    QVERIFY(QDir().rename(folder, moved));
    QCOMPARE(store->folder(ann), moved);
}

// Links in the helpers folder, wherever they stand, are never the helper's
// folder and never written through: the folder at a link's name goes to a
// free name beside it, and a linked runs folder makes no run.
void TstHelperStore::linksAreNeverWrittenThrough()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QTemporaryDir elsewhere;
    const auto untouched = [&] { return QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    const QString suffix = u'-' + ann.id.toString(QUuid::WithoutBraces).toLower();
    QVERIFY(QFile::link(elsewhere.path(), f.helpers(QStringLiteral("aaa") + suffix)));
    // The two links test different steps. "aaa" sorts first among the names that end in the id, so
    // a search that took links would return it; "ann" stands where a new folder would go, so the
    // store moves on to "ann-2".
    QVERIFY(QFile::link(elsewhere.path(), f.helpers(QStringLiteral("ann") + suffix)));
    QCOMPARE(store->folder(ann), f.helpers(QStringLiteral("ann-2") + suffix));

    QVERIFY(store->add(ann));
    store->remember(QStringLiteral("Prefers window seats"), ann);
    const QString run = store->makeRunFolder(ann, QStringLiteral("Book a flight"));
    QVERIFY(untouched());
    const QString folder = store->folder(ann);
    QCOMPARE(folder, f.helpers(QStringLiteral("ann-2") + suffix));
    QVERIFY(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
    QVERIFY(store->memory(ann).contains(QStringLiteral("Prefers window seats")));
    QVERIFY(run.startsWith(folder + QStringLiteral("/runs/")));

    QVERIFY(QDir(folder + QStringLiteral("/runs")).removeRecursively());
    QVERIFY(QFile::link(elsewhere.path(), folder + QStringLiteral("/runs")));
    QCOMPARE(store->makeRunFolder(ann, QStringLiteral("Again")), QString());
    QVERIFY(untouched());
}

// The helpers folder itself replaced by a link: nothing goes through it,
// not even a change of its target's mode; the presets live in memory.
void TstHelperStore::aLinkedHelpersFolderIsLeftAlone()
{
    StoreFixture f;
    QTemporaryDir elsewhere;
    // QTemporaryDir makes its folder for the owner alone, so it is opened to 0755 first. If the
    // store narrowed the mode through the link, the check at the end would no longer read 0755.
    QVERIFY(QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                         | QFile::ExeOther));
    QFile planted(elsewhere.filePath(QStringLiteral("helpers.json")));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    // An empty list is a valid file. Had the store read it through the link, it would hold no
    // helpers, so the three presets below show that it did not.
    planted.write("[]");
    planted.close();
    QVERIFY(QFile::link(elsewhere.path(), f.helpers().chopped(1)));
    const auto contents = [&] { return QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };

    const auto store = f.make();
    QCOMPARE(store->helpers().size(), 3);
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(!store->add(ann));
    const Helper scout = store->helpers().constFirst();
    store->remember(QStringLiteral("Likes maps"), scout);
    QCOMPARE(store->makeRunFolder(scout, QStringLiteral("Find a map")), QString());
    QCOMPARE(store->memory(scout), QString());
    QCOMPARE(contents(), QStringList({QStringLiteral("helpers.json")}));
    QCOMPARE(readAll(elsewhere.filePath(QStringLiteral("helpers.json"))), QByteArray("[]"));
    QCOMPARE(fileMode(elsewhere.path()), 0755);
}

void TstHelperStore::slug_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("slug");
    // Letters are lowered, and each run of other characters becomes one hyphen, with none left at
    // the ends: the curly apostrophe gives "checker-s" and the final "!" nothing. Text with
    // nothing to keep becomes "helper", and the slug stops at 60 characters.
    QTest::newRow("punctuation") << QStringLiteral("Price-Checker\u2019s Notes!") << QStringLiteral("price-checker-s-notes");
    QTest::newRow("only punctuation") << QStringLiteral("?!") << QStringLiteral("helper");
    QTest::newRow("empty") << QString() << QStringLiteral("helper");
    QTest::newRow("accents and scripts") << QStringLiteral("Über Café 東京 42") << QStringLiteral("über-café-東京-42");
    QTest::newRow("long") << QString(70, u'a') << QString(60, u'a');
}

void TstHelperStore::slug()
{
    QFETCH(QString, text);
    QFETCH(QString, slug);
    QCOMPARE(HelperFolders::slug(text), slug);
}

void TstHelperStore::runFolderNamesAndExclusiveCreation()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString run = store->makeRunFolder(ann, QStringLiteral("Compare CRM prices"));
    QCOMPARE(QFileInfo(run).dir().path(), store->folder(ann) + QStringLiteral("/runs"));
    // The clock gives the date and time, the title its slug, and six hex digits follow. As the
    // clock stands still, those digits are what keep two runs of one title apart.
    static const QRegularExpression name(QStringLiteral("^2025-03-04-140509-compare-crm-prices-[0-9a-f]{6}$"));
    QVERIFY2(name.match(QFileInfo(run).fileName()).hasMatch(), qPrintable(run));
    QVERIFY(QFileInfo(run + QStringLiteral("/output")).isDir());
    QVERIFY(QFileInfo(run + QStringLiteral("/tmp")).isDir());
    // Every run gets a folder of its own at the same second.
    QVERIFY(store->makeRunFolder(ann, QStringLiteral("Compare CRM prices")) != run);
    QVERIFY(QFileInfo(store->makeRunFolder(ann, QString())).fileName().contains(QStringLiteral("-helper-")));
}

void TstHelperStore::rosterIsOneLinePerHelper()
{
    StoreFixture f;
    const auto store = f.make();
    for (const Helper& helper : store->helpers())
        QVERIFY(store->remove(helper.id));
    QCOMPARE(store->roster(), QString());
    Helper ann = named(QStringLiteral("  Ann  "));
    // A line break left in a role would split the helper over two roster lines, so each run of
    // white space is printed as one space.
    ann.role = QStringLiteral("Finds\n things\tfast ");
    QVERIFY(store->add(ann));
    QVERIFY(store->add(named(QStringLiteral("Bob"))));
    QCOMPARE(store->roster(), QStringLiteral("Ann \u2014 Finds things fast\nBob \u2014 Does things."));
}

void TstHelperStore::rememberLines()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString memory = store->folder(ann) + QStringLiteral("/MEMORY.md");
    store->remember(QStringLiteral(" \n\t "), ann);
    QCOMPARE(readAll(memory), QByteArray());
    // A line the user wrote by hand stays as it is, without a dash or date. The blank lines at the
    // end go, so the new line follows it directly.
    f.data.writeFile(QStringLiteral("helpers/") + QFileInfo(store->folder(ann)).fileName() + QStringLiteral("/MEMORY.md"),
                     "my own line\n\n\n");
    store->remember(QStringLiteral("Prefers\n\nPDF   reports"), ann);
    QCOMPARE(readAll(memory), QByteArray("my own line\n- 2025-03-04: Prefers PDF reports\n"));
}

// The file stays within 40,960 bytes: the oldest lines go first, and a
// single long line is cut at a whole character.
void TstHelperStore::rememberKeepsWithinTheBudget()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString name = QStringLiteral("helpers/") + QFileInfo(store->folder(ann)).fileName() + QStringLiteral("/MEMORY.md");
    QByteArray old;
    const QByteArray first = "- 2025-01-01: line " + QByteArray::number(0).rightJustified(80, '0') + '\n';
    for (int i = 0; old.size() < 40900 - 100; ++i)
        old += "- 2025-01-01: line " + QByteArray::number(i).rightJustified(80, '0') + '\n';
    // The loop stops after 408 lines of 100 bytes, at 40,800. This filler of 99 letters and a line
    // feed brings the file to exactly 40,900, only 60 bytes under the limit.
    old += QByteArray(40900 - old.size() - 1, 'x') + '\n';
    QCOMPARE(old.size(), 40900);
    f.data.writeFile(name, old);
    store->remember(QString(200, u'n'), ann);
    QByteArray bytes = f.data.readFile(name);
    QVERIFY(bytes.size() <= HelperStore::memoryLimit);
    QVERIFY(bytes.endsWith(": " + QByteArray(200, 'n') + '\n'));
    QVERIFY(!bytes.contains(first));
    QVERIFY(bytes.contains("line " + QByteArray::number(5).rightJustified(80, '0')));

    // One line over the budget, of three-byte characters: cut to the last
    // whole one, the line with its line feed within 40,960 bytes.
    store->remember(QString(20000, QChar(0x20AC)), ann);
    bytes = f.data.readFile(name);
    QVERIFY(bytes.size() <= HelperStore::memoryLimit);
    // The dash, date and line feed take 15 bytes and leave 40,945, which holds 13,648 characters
    // of three bytes. The file comes to 40,959 bytes, so cutting at a whole character costs at
    // most two here.
    QVERIFY(bytes.size() >= HelperStore::memoryLimit - 3);
    QVERIFY(MemoryFile::isUtf8(bytes));
    QCOMPARE(bytes.count('\n'), 1);
}

void TstHelperStore::rememberKeepsALatinFileAside()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString name = QStringLiteral("helpers/") + QFileInfo(store->folder(ann)).fileName() + QStringLiteral("/MEMORY.md");
    // The bytes e9 and e8 are not valid UTF-8 where they stand. Adding a UTF-8 line would mix two
    // encodings in one file, so the old bytes move to the backups unchanged.
    const QByteArray latin("- 2025-01-01: caf\xe9 cr\xe8me\n");
    f.data.writeFile(name, latin);
    store->remember(QStringLiteral("new"), ann);
    QCOMPARE(f.data.readFile(name), QByteArray("- 2025-03-04: new\n"));
    const QStringList kept = QDir(f.data.file(QStringLiteral("backups"))).entryList({QStringLiteral("MEMORY.md*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(f.data.readFile(QStringLiteral("backups/") + kept.first()), latin);
}

void TstHelperStore::fifoMemoryDoesNotHang()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString memory = store->folder(ann) + QStringLiteral("/MEMORY.md");
    QVERIFY(QFile::remove(memory));
    // Opening a pipe to read normally waits until someone opens it to write, and nobody does here,
    // so a plain read would hang. The line read back at the end shows that remember() put a
    // regular file in its place.
    QVERIFY(::mkfifo(QFile::encodeName(memory).constData(), 0600) == 0);
    QCOMPARE(store->memory(ann), QString());
    store->remember(QStringLiteral("still here"), ann);
    QCOMPARE(store->memory(ann), QStringLiteral("- 2025-03-04: still here\n"));
}

// The newest 6,144 bytes, starting at a whole character.
void TstHelperStore::memoryTail()
{
    StoreFixture f;
    const auto store = f.make();
    const Helper ann = named(QStringLiteral("Ann"));
    QVERIFY(store->add(ann));
    const QString name = QStringLiteral("helpers/") + QFileInfo(store->folder(ann)).fileName() + QStringLiteral("/MEMORY.md");
    // The 6,144th byte from the end is the last byte of a "€".
    const QByteArray tail = QByteArray(6142, 'b') + '\n';
    // The tail is 6,143 bytes, so a cut 6,144 bytes from the end lands on the last byte of the
    // three-byte "€". That byte alone is no character and is skipped, which leaves exactly the
    // tail. The 854 letters in front fill up to 7,000.
    const QByteArray bytes = QByteArray(7000 - tail.size() - 3, 'a') + "\xe2\x82\xac" + tail;
    QCOMPARE(bytes.size(), 7000);
    f.data.writeFile(name, bytes);
    QCOMPARE(store->memory(ann), QString::fromUtf8(tail));
    f.data.writeFile(name, "short\n");
    QCOMPARE(store->memory(ann), QStringLiteral("short\n"));
}

void TstHelperStore::dockPreference()
{
    TempDataFolder data;
    Preferences preferences(data.file(QStringLiteral("preferences.conf")));
    QVERIFY(HelperStore::dockEnabled(preferences));
    // The dock is on unless a clear "false" is stored: a missing value and one that is not a yes
    // or no both leave it on.
    preferences.setString(QStringLiteral("helperDock"), QStringLiteral("maybe"));
    QVERIFY(HelperStore::dockEnabled(preferences));
    preferences.setBool(QStringLiteral("helperDock"), false);
    QVERIFY(!HelperStore::dockEnabled(preferences));
    // A second Preferences object on the same file sees the change, so the value has reached the
    // disk by now.
    QVERIFY(!HelperStore::dockEnabled(Preferences(data.file(QStringLiteral("preferences.conf")))));
}

// These tests open no window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TstHelperStore)
#include "tst_helperstore.moc"
