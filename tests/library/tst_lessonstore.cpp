#include "LogTail.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"
#include "library/lessons/LessonCoding.h"
#include "library/lessons/SavedLessons.h"
#include "library/lessons/StepPicture.h"
#include "store/JsonCoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace vimsel;

namespace {

QByteArray screenshot(int width, int height, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Lesson lesson(const QString& name, int minute, int steps = 1)
{
    Lesson out;
    out.id = json::uuidText(QUuid::createUuid());
    out.name = name;
    out.appName = QStringLiteral("Mail");
    out.task = QStringLiteral("send it");
    out.created = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(minute * 60);
    for (int i = 0; i < steps; ++i)
        out.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Step %1").arg(i + 1)};
    return out;
}

// "WxH" as ImageMagick reads the JPEG.
QString identify(const QByteArray& jpeg)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), QStringLiteral("-")});
    process.write(jpeg);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct Store {
    test::TempDataFolder data;
    std::unique_ptr<SavedLessons> lessons;

    Store() { reopen(); }
    void reopen() { lessons = std::make_unique<SavedLessons>(data.file(QStringLiteral("lessons.json"))); }
    QString folderOf(const Lesson& kept) const { return data.file(QStringLiteral("lessons/") + kept.id); }
    void makePictures(const Lesson& kept) const
    {
        QDir().mkpath(folderOf(kept));
        QFile file(folderOf(kept) + QStringLiteral("/step-1.jpg"));
        file.open(QIODevice::WriteOnly);
        file.write(screenshot(40, 30, "JPEG"));
    }
    // A folder in the file's place: every write fails, even for root.
    void breakWrites() const
    {
        QFile::remove(data.file(QStringLiteral("lessons.json")));
        QDir().mkpath(data.file(QStringLiteral("lessons.json")));
    }
    QStringList fileNames() const
    {
        const std::optional<QList<Lesson>> read = LessonCoding::decode(data.readFile(QStringLiteral("lessons.json")));
        QStringList out;
        for (const Lesson& kept : read.value_or(QList<Lesson>()))
            out << kept.name;
        return out;
    }
};

} // namespace

class TestLessonStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savesReplacingByIdOrName();
    void keepsTheNewest200();
    void loadingDropsBeyond200WithoutWriting();
    void undecodableFileIsKeptAside();
    void failedWritesKeepTheListInMemory();
    void findsBySpokenName();
    void cropsAndScales_data();
    void cropsAndScales();
    void refusesBadCrops();
    void staging();
    void attachesFromTheFirstStepNumber();
    void handsOutOnlyCheckedPictures();

private:
    QTemporaryDir m_logFolder;
};

void TestLessonStore::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("ImageMagick's identify");
}

void TestLessonStore::savesReplacingByIdOrName()
{
    Store store;
    const Lesson invoice = lesson(QStringLiteral("Invoice"), 1);
    QVERIFY(store.lessons->save(invoice));
    store.makePictures(invoice);

    // The same id again keeps its picture folder.
    Lesson edited = invoice;
    edited.task = QStringLiteral("send it again");
    QVERIFY(store.lessons->save(edited));
    QVERIFY(QDir(store.folderOf(invoice)).exists());

    // Another lesson under the same name in another case replaces it, pictures and all.
    const Lesson renamed = lesson(QStringLiteral("INVOICE"), 2);
    QVERIFY(store.lessons->save(renamed));
    QCOMPARE(store.lessons->names(), QStringList{"INVOICE"});
    QVERIFY(!QDir(store.folderOf(invoice)).exists());

    store.reopen();
    QCOMPARE(store.lessons->lessons().first(), renamed.sanitized());
}

void TestLessonStore::keepsTheNewest200()
{
    Store store;
    for (int i = 0; i < 200; ++i)
        QVERIFY(store.lessons->save(lesson(QStringLiteral("Lesson %1").arg(i), i + 10)));
    const Lesson oldest = store.lessons->lessons().last();
    QCOMPARE(oldest.name, QStringLiteral("Lesson 0"));
    store.makePictures(oldest);
    QVERIFY(store.lessons->save(lesson(QStringLiteral("New"), 500)));
    QCOMPARE(store.lessons->lessons().size(), 200);
    QCOMPARE(store.lessons->lessons().first().name, QStringLiteral("New"));
    QVERIFY(!QDir(store.folderOf(oldest)).exists());
    QCOMPARE(store.fileNames().size(), 200);

    // A dropped lesson keeps its pictures while the write fails.
    const Lesson next = store.lessons->lessons().last();
    store.makePictures(next);
    store.breakWrites();
    QVERIFY(!store.lessons->save(lesson(QStringLiteral("Newer"), 501)));
    QCOMPARE(store.lessons->lessons().size(), 200);
    QVERIFY(QDir(store.folderOf(next)).exists());
}

void TestLessonStore::loadingDropsBeyond200WithoutWriting()
{
    Store store;
    QList<Lesson> many;
    for (int i = 0; i < 250; ++i)
        many << lesson(QStringLiteral("L%1").arg(i), i);
    // Equal dates keep their file order.
    many[248].created = many[249].created;
    store.data.writeFile(QStringLiteral("lessons.json"), LessonCoding::encode(many));
    for (int i = 0; i < 50; ++i)
        store.makePictures(many[i]);
    store.makePictures(many[100]);
    const QByteArray before = store.data.readFile(QStringLiteral("lessons.json"));

    store.reopen();
    const QList<Lesson> loaded = store.lessons->lessons();
    QCOMPARE(loaded.size(), 200);
    QCOMPARE(loaded[0].name, QStringLiteral("L248"));
    QCOMPARE(loaded[1].name, QStringLiteral("L249"));
    QCOMPARE(loaded.last().name, QStringLiteral("L50"));
    for (int i = 0; i < 50; ++i)
        QVERIFY(!QDir(store.folderOf(many[i])).exists());
    QVERIFY(QDir(store.folderOf(many[100])).exists());
    QCOMPARE(store.data.readFile(QStringLiteral("lessons.json")), before);
}

void TestLessonStore::undecodableFileIsKeptAside()
{
    Store store;
    const QByteArray bad = LessonCoding::encode({lesson(QStringLiteral("Kept"), 1)}).replace("\"click\"", "\"drag\"");
    store.data.writeFile(QStringLiteral("lessons.json"), bad);
    test::LogTail log;
    store.reopen();
    QVERIFY(store.lessons->lessons().isEmpty());
    QCOMPARE(store.data.readFile(QStringLiteral("lessons.json.bad")), bad);
    QCOMPARE(store.data.readFile(QStringLiteral("lessons.json")), bad);

    QVERIFY(store.lessons->save(lesson(QStringLiteral("Fresh"), 2)));
    QCOMPARE(store.fileNames(), QStringList{"Fresh"});
    const QStringList backups = QDir(store.data.file(QStringLiteral("backups"))).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups[0].startsWith(QStringLiteral("lessons.json.unreadable-")));
    QCOMPARE(store.data.readFile(QStringLiteral("backups/") + backups[0]), bad);
    QCOMPARE(log.lines().filter(QStringLiteral("lessons.json")).size(), 1);

    // Only the first save moves it aside.
    QVERIFY(store.lessons->save(lesson(QStringLiteral("Fresher"), 3)));
    QCOMPARE(QDir(store.data.file(QStringLiteral("backups"))).entryList(QDir::Files).size(), 1);
}

void TestLessonStore::failedWritesKeepTheListInMemory()
{
    Store store;
    const Lesson kept = lesson(QStringLiteral("Kept"), 1);
    QVERIFY(store.lessons->save(kept));
    store.makePictures(kept);
    const QByteArray written = store.data.readFile(QStringLiteral("lessons.json"));
    QFile::rename(store.data.file(QStringLiteral("lessons.json")), store.data.file(QStringLiteral("held.json")));
    store.breakWrites();

    QVERIFY(!store.lessons->save(lesson(QStringLiteral("Unsaved"), 2)));
    QCOMPARE(store.lessons->names(), (QStringList{"Unsaved", "Kept"}));
    QVERIFY(!store.lessons->deleteLesson(kept.id));
    QCOMPARE(store.lessons->names(), QStringList{"Unsaved"});
    QVERIFY(QDir(store.folderOf(kept)).exists());
    QCOMPARE(store.data.readFile(QStringLiteral("held.json")), written);

    // No lesson with that id: nothing happens.
    QVERIFY(store.lessons->deleteLesson(json::uuidText(QUuid::createUuid())));
}

void TestLessonStore::findsBySpokenName()
{
    const QList<Lesson> lessons{lesson(QStringLiteral("Send a quick invoice"), 9), lesson(QStringLiteral("invoice"), 8),
                                lesson(QStringLiteral("Invoice"), 7), lesson(QStringLiteral("Sending the big invoice"), 1)};
    auto found = [&](const QString& query) {
        const std::optional<Lesson> match = SavedLessons::bestMatch(lessons, query);
        return match ? match->name : QStringLiteral("none");
    };
    QCOMPARE(found(QStringLiteral("   ")), QStringLiteral("none"));
    QCOMPARE(found(QStringLiteral(" Invoice ")), QStringLiteral("Invoice"));
    QCOMPARE(found(QStringLiteral("INVOICE")), QStringLiteral("invoice"));
    QCOMPARE(found(QStringLiteral("quick")), QStringLiteral("Send a quick invoice"));
    QCOMPARE(found(QStringLiteral("payroll")), QStringLiteral("none"));

    // By shared words: the most shared, then the higher share of all words.
    const QList<Lesson> words{lesson(QStringLiteral("Send a quick invoice"), 9), lesson(QStringLiteral("Invoice"), 1)};
    QCOMPARE(SavedLessons::bestMatch(words, QStringLiteral("invoice sending"))->name, QStringLiteral("Invoice"));
    const QList<Lesson> more = words + QList<Lesson>{lesson(QStringLiteral("Sending: invoice, monthly"), 0)};
    QCOMPARE(SavedLessons::bestMatch(more, QStringLiteral("invoice sending"))->name,
             QStringLiteral("Sending: invoice, monthly"));
    QCOMPARE(SavedLessons::nameWords(QStringLiteral("Ünïcode-words, 2 KEEP")),
             (QSet<QString>{"ünïcode", "words", "2", "keep"}));
}

void TestLessonStore::cropsAndScales_data()
{
    QTest::addColumn<QSize>("crop");
    QTest::addColumn<QString>("result");
    QTest::newRow("wide") << QSize(3000, 2000) << "JPEG 900x600";
    QTest::newRow("tall") << QSize(500, 3000) << "JPEG 267x1600";
    QTest::newRow("halves away from zero") << QSize(1440, 900) << "JPEG 900x563";
    QTest::newRow("small stays") << QSize(800, 600) << "JPEG 800x600";
}

void TestLessonStore::cropsAndScales()
{
    QFETCH(QSize, crop);
    QFETCH(QString, result);
    // The crop is the left half of a screenshot twice as wide.
    const QByteArray shot = screenshot(crop.width() * 2, crop.height());
    const std::optional<QByteArray> jpeg = StepPicture::crop(shot, QRectF(0, 0, 0.5, 1));
    QVERIFY(jpeg);
    QCOMPARE(identify(*jpeg), result);
    QCOMPARE(QImage::fromData(*jpeg).size(), StepPicture::scaledSize(crop));
}

void TestLessonStore::refusesBadCrops()
{
    const QByteArray shot = screenshot(400, 300);
    // Reaching past the edge is cut to the screenshot.
    const std::optional<QByteArray> edge = StepPicture::crop(shot, QRectF(0.75, 0.5, 0.5, 1));
    QVERIFY(edge);
    QCOMPARE(QImage::fromData(*edge).size(), QSize(100, 150));
    QVERIFY(!StepPicture::crop(shot, QRectF(1.2, 0, 0.5, 0.5)));
    QVERIFY(!StepPicture::crop(shot, QRectF(0, 0, 0, 1)));
    QVERIFY(!StepPicture::crop(shot, QRectF(0, 0, 0.005, 1)));
    QVERIFY(!StepPicture::crop(shot, QRectF(0, 0, qQNaN(), 1)));
    QVERIFY(!StepPicture::crop(QByteArray("not a picture"), QRectF(0, 0, 1, 1)));
    QVERIFY(!StepPicture::crop({}, QRectF(0, 0, 1, 1)));
    // Too many pixels are not decoded at all.
    QVERIFY(!StepPicture::crop(screenshot(12001, 1), QRectF(0, 0, 1, 1)));
    // A negative size is turned around.
    QVERIFY(StepPicture::crop(shot, QRectF(0.5, 0.5, -0.25, -0.25)));
}

void TestLessonStore::staging()
{
    Store store;
    const QByteArray shot = screenshot(200, 100);
    store.lessons->stagePicture(shot, 1, QRectF(0, 0, 1, 1));
    store.lessons->stagePicture(shot, 60, QRectF(0, 0, 1, 1));
    store.lessons->stagePicture(shot, -1, QRectF(0, 0, 1, 1));
    QCOMPARE(store.lessons->stagedPictures().keys(), QList<int>{1});

    store.lessons->stagePicture(shot, 1, QRectF(0, 0, 0.5, 0.5));
    QCOMPARE(QImage::fromData(store.lessons->stagedPictures().value(1)).size(), QSize(100, 50));
    store.lessons->stagePicture(shot, 1, QRectF(0, 0, 0, 0.5));
    QVERIFY(store.lessons->stagedPictures().isEmpty());

    store.lessons->stagePicture(shot, 3, QRectF(0, 0, 1, 1));
    store.lessons->stagePicture(shot, 0, QRectF(0, 0, 1, 1));
    QCOMPARE(store.lessons->stagedPictures().keys(), QList<int>{0});
    store.lessons->clearStaged();
    QVERIFY(store.lessons->stagedPictures().isEmpty());
}

void TestLessonStore::attachesFromTheFirstStepNumber()
{
    Store store;
    for (int step = 0; step < 6; ++step)
        store.lessons->stagePicture(screenshot(100 + step, 80), step, QRectF(0, 0, 1, 1));
    Lesson made = lesson(QStringLiteral("Later part"), 1, 4);
    made.steps[3].picture = QStringLiteral("step-4.jpg");
    const Lesson attached = store.lessons->attachPictures(made, 3);
    QVERIFY(store.lessons->stagedPictures().isEmpty());
    QCOMPARE(attached.steps[0].picture, QStringLiteral("step-1.jpg"));
    QCOMPARE(attached.steps[2].picture, QStringLiteral("step-3.jpg"));
    QCOMPARE(attached.steps[3].picture, QStringLiteral("step-4.jpg"));
    // Guide step 5 is the lesson's third step.
    QCOMPARE(QImage(store.folderOf(made) + QStringLiteral("/step-3.jpg")).width(), 105);
    QCOMPARE(QDir(store.folderOf(made)).entryList(QDir::Files).size(), 3);

    // Nothing staged: no folder.
    const Lesson bare = store.lessons->attachPictures(lesson(QStringLiteral("Bare"), 2), 0);
    QVERIFY(!QDir(store.folderOf(bare)).exists());
}

void TestLessonStore::handsOutOnlyCheckedPictures()
{
    Store store;
    store.lessons->stagePicture(screenshot(300, 200), 0, QRectF(0, 0, 1, 1));
    store.lessons->stagePicture(screenshot(300, 200), 1, QRectF(0, 0, 1, 1));
    const Lesson kept = store.lessons->attachPictures(lesson(QStringLiteral("Pictured"), 1, 3), 0);
    const QString folder = QFileInfo(store.folderOf(kept)).canonicalFilePath();
    QCOMPARE(store.lessons->picturePath(kept, 0), folder + QStringLiteral("/step-1.jpg"));
    QCOMPARE(store.lessons->loadPicture(kept, 1)->size(), QSize(300, 200));
    QVERIFY(!store.lessons->picturePath(kept, 2));
    QVERIFY(!store.lessons->picturePath(kept, 3));

    // A name that is not the step's own.
    Lesson renamed = kept;
    renamed.steps[0].picture = QStringLiteral("step-2.jpg");
    QVERIFY(!store.lessons->picturePath(renamed, 0));

    // A link to a file elsewhere.
    const QString outside = store.data.file(QStringLiteral("elsewhere.jpg"));
    QFile::copy(folder + QStringLiteral("/step-2.jpg"), outside);
    QFile::remove(folder + QStringLiteral("/step-2.jpg"));
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/step-2.jpg")));
    QVERIFY(!store.lessons->picturePath(kept, 1));
    QVERIFY(!store.lessons->loadPicture(kept, 1));

    // Grown past 900 pixels wide.
    QImage wide(1000, 100, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    QVERIFY(wide.save(folder + QStringLiteral("/step-1.jpg"), "JPEG"));
    QVERIFY(!store.lessons->picturePath(kept, 0));
}

QTEST_GUILESS_MAIN(TestLessonStore)
#include "tst_lessonstore.moc"
