#include "FakeBoards.h"
#include "FakeClock.h"
#include "FileManagerStandIn.h"
#include "LogTail.h"
#include "Prerequisite.h"
#include "PrivateSessionBus.h"
#include "TempDataFolder.h"
#include "kit/CopyOf.h"
#include "library/drawings/DrawingCoding.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "platform/launcher/XdgFileLauncher.h"
#include "store/JsonCoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vimsel;

namespace {

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

struct Shelf {
    test::TempDataFolder data;
    test::FakeClock clock;
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);
    test::FakeBoardManager boards;
    // What the open board's panel shows; none once it is closed.
    std::optional<QImage> panel = picture(1200, 800);
    std::optional<QImage> preview = picture(600, 300);
    QStringList grabbed;
    QString downloads;
    QStringList bubbles;
    platform::XdgFileLauncher files;
    bool videoWorks = true;
    // Without it the library has no way to make videos.
    bool videoStage = true;
    std::unique_ptr<SavedDrawings> library;

    explicit Shelf(const QString& downloadsFolder = {}) : downloads(downloadsFolder) { reopen(); }

    void reopen()
    {
        SavedDrawings::Services services;
        services.clock = &clock;
        services.now = [this] { return now; };
        services.boards = &boards;
        services.grabBoardPanel = [this](QString id) -> QCoro::Task<std::optional<QImage>> {
            grabbed << id;
            co_return copyOf(panel);
        };
        services.boardPreview = [this](QString, QRectF) { return preview; };
        services.displayUnderPointer = [] { return QRectF(0, 0, 1512, 982); };
        DrawingExport::Services exports;
        exports.downloadsFolder = [this] { return downloads; };
        exports.files = &files;
        exports.showBubble = [this](QString text) { bubbles << text; };
        exports.boardPreview = services.boardPreview;
        exports.displayUnderPointer = services.displayUnderPointer;
        if (videoStage) {
            exports.sketchVideo = [this](QString, QString program, QString path, double seconds) -> QCoro::Task<bool> {
                bubbles << QStringLiteral("(rendering %1 s)").arg(seconds);
                if (!videoWorks)
                    co_return false;
                QFile file(path);
                co_return file.open(QIODevice::WriteOnly) && file.write(program.toUtf8()) > 0;
            };
        }
        library = std::make_unique<SavedDrawings>(data.file(QStringLiteral("library")), services,
                                                  std::make_unique<DrawingExport>(exports));
    }
    void later(int minutes)
    {
        now = now.addSecs(minutes * 60);
        tick(minutes * 60);
    }
    // Time passes on the fake clock; the waits it ends resume from the event loop.
    void tick(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QString file(const QString& id) const { return data.file(QStringLiteral("library/") + id + QStringLiteral(".png")); }
    QStringList titles() const
    {
        QStringList out;
        for (const LibraryItem& item : library->items())
            out << item.title + (item.saved ? QStringLiteral("*") : QString());
        return out;
    }
    QStringList downloaded() const { return QDir(downloads).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

QString board(const QString& id, const QString& title, int items = 2)
{
    return test::FakeBoardManager::json(id, title, items);
}

} // namespace

class TestDrawings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void redrawingWithinHalfAnHourRefreshes();
    void boardPictures();
    void rollsOffAroundStarredItems();
    void deletesWithOneUndo();
    void indexFile();
    void cutsTitlesAndQuestions();
    void exportsPictures();
    void exportsVideos();
    void saysAVideoCannotBeMadeWithoutTheStage();

private:
    QTemporaryDir m_logFolder;
    test::PrivateSessionBus m_bus;
    std::unique_ptr<test::FileManagerStandIn> m_fileManager;
};

void TestDrawings::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
    if (!m_bus.start())
        VIMSEL_MISSING_PREREQUISITE("no private session bus (dbus-daemon)");
    m_fileManager = std::make_unique<test::FileManagerStandIn>();
    QVERIFY(m_fileManager->registerOnBus());
}

void TestDrawings::redrawingWithinHalfAnHourRefreshes()
{
    Shelf shelf;
    shelf.library->addBoard(board("B1", "Plan"), QStringLiteral("what is the plan"));
    shelf.library->addSketch(QStringLiteral("S1"), QStringLiteral("Robot"), QStringLiteral("a robot"),
                             QStringLiteral("box()\n"), std::nullopt);
    const LibraryItem first = shelf.library->items().last();
    shelf.library->toggleStar(first);

    shelf.later(10);
    shelf.library->addBoard(board("B1", "Plan v2", 3), QStringLiteral("another question"));
    QCOMPARE(shelf.titles(), (QStringList{"Plan v2*", "Robot"}));
    const LibraryItem refreshed = shelf.library->items().first();
    QCOMPARE(refreshed.id, first.id);
    QCOMPARE(refreshed.question, QStringLiteral("what is the plan"));
    QCOMPARE(refreshed.created, shelf.now);
    QCOMPARE(refreshed.payload, board("B1", "Plan v2", 3));

    // A sketch of the same source id is another thing.
    shelf.library->addSketch(QStringLiteral("B1"), QString(), QStringLiteral("q"), QStringLiteral("sphere()"), std::nullopt);
    QCOMPARE(shelf.library->items().size(), 3);
    QCOMPARE(shelf.library->items().first().title, QStringLiteral("3D sketch"));

    shelf.later(31);
    shelf.library->addBoard(board("B1", ""), QStringLiteral("again"));
    QCOMPARE(shelf.titles(), (QStringList{"Board", "3D sketch", "Plan v2*", "Robot"}));

    // Not a board, or an empty program: nothing.
    shelf.library->addBoard(QStringLiteral("[1, 2]"), QStringLiteral("q"));
    shelf.library->addSketch(QStringLiteral("S2"), QStringLiteral("Empty"), QStringLiteral("q"), QStringLiteral(" \n\t"),
                             std::nullopt);
    QCOMPARE(shelf.library->items().size(), 4);
}

void TestDrawings::boardPictures()
{
    Shelf shelf;
    shelf.library->addBoard(board("B1", "Plan", 5), QStringLiteral("q"));
    const QString id = shelf.library->items().first().id;
    // The board settles first: five items take 5 × 0.32 + 1.4 seconds.
    shelf.tick(2.9);
    QVERIFY(shelf.grabbed.isEmpty());
    shelf.tick(0.2);
    QCOMPARE(shelf.grabbed, QStringList{"B1"});
    QCOMPARE(QImage(shelf.file(id)).size(), QSize(520, 347));

    // Shown again, it is pictured again; closed meanwhile, drawn off screen.
    shelf.panel.reset();
    shelf.later(5);
    shelf.library->addBoard(board("B1", "Plan", 1), QStringLiteral("q"));
    shelf.tick(2);
    QCOMPARE(QImage(shelf.file(id)).size(), QSize(520, 260));

    // A picture for an item gone meanwhile is dropped.
    shelf.library->addBoard(board("B2", "Gone", 1), QStringLiteral("q"));
    const QString gone = shelf.library->items().first().id;
    shelf.library->remove(gone);
    shelf.tick(2);
    QVERIFY(!QFile::exists(shelf.file(gone)));

    // Small pictures are kept as they are.
    shelf.library->addSketch(QStringLiteral("S"), QStringLiteral("Small"), QStringLiteral("q"), QStringLiteral("box()"),
                             picture(300, 200));
    QCOMPARE(QImage(shelf.file(shelf.library->items().first().id)).size(), QSize(300, 200));
}

void TestDrawings::rollsOffAroundStarredItems()
{
    Shelf shelf;
    for (int i = 0; i < 65; ++i) {
        shelf.library->addSketch(QStringLiteral("S%1").arg(i), QStringLiteral("S%1").arg(i), QStringLiteral("q"),
                                 QStringLiteral("box()"), picture(10, 10));
        if (i % 13 == 4)
            shelf.library->toggleStar(shelf.library->items().first());
    }
    QCOMPARE(shelf.library->items().size(), 65);
    const LibraryItem oldest = shelf.library->items().last();
    QCOMPARE(oldest.title, QStringLiteral("S0"));

    shelf.library->addSketch(QStringLiteral("New"), QStringLiteral("New"), QStringLiteral("q"), QStringLiteral("box()"),
                             std::nullopt);
    QCOMPARE(shelf.library->items().size(), 65);
    QVERIFY(!shelf.titles().contains(QStringLiteral("S0")));
    QVERIFY(!QFile::exists(shelf.file(oldest.id)));
    QCOMPARE(shelf.titles().filter(QStringLiteral("*")).size(), 5);
    QCOMPARE(shelf.titles().last(), QStringLiteral("S1"));

    // Unstarring rolls nothing off until the next addition.
    const LibraryItem starred = shelf.library->items()[shelf.titles().indexOf(QStringLiteral("S4*"))];
    shelf.library->toggleStar(starred);
    QCOMPARE(shelf.library->items().size(), 65);
    shelf.library->addSketch(QStringLiteral("Newer"), QStringLiteral("Newer"), QStringLiteral("q"),
                             QStringLiteral("box()"), std::nullopt);
    QCOMPARE(shelf.library->items().size(), 64);
    QVERIFY(!shelf.titles().contains(QStringLiteral("S1")));
    QVERIFY(!shelf.titles().contains(QStringLiteral("S2")));
}

void TestDrawings::deletesWithOneUndo()
{
    Shelf shelf;
    for (const char* title : {"A", "B", "C"})
        shelf.library->addSketch(QLatin1String(title), QLatin1String(title), QStringLiteral("q"), QStringLiteral("box()"),
                                 picture(40, 40));
    const LibraryItem b = shelf.library->items()[1];
    shelf.library->deleteItem(b.id);
    QCOMPARE(shelf.library->lastDeleted(), b);
    QVERIFY(!QFile::exists(shelf.file(b.id)));
    shelf.tick(7.9);
    shelf.library->undoDelete();
    QCOMPARE(shelf.titles(), (QStringList{"C", "B", "A"}));
    QCOMPARE(QImage(shelf.file(b.id)).size(), QSize(40, 40));
    QVERIFY(!shelf.library->lastDeleted());

    // After 8 seconds there is nothing to undo.
    shelf.library->deleteItem(b.id);
    shelf.tick(8);
    QVERIFY(!shelf.library->lastDeleted());
    shelf.library->undoDelete();
    QCOMPARE(shelf.titles(), (QStringList{"C", "A"}));

    // A, then C three seconds later: only C comes back, whenever A's window ends.
    const LibraryItem a = shelf.library->items()[1];
    const LibraryItem c = shelf.library->items()[0];
    shelf.library->deleteItem(a.id);
    shelf.tick(3);
    shelf.library->deleteItem(c.id);
    shelf.tick(5.5);
    QCOMPARE(shelf.library->lastDeleted(), c);
    shelf.library->undoDelete();
    QCOMPARE(shelf.titles(), QStringList{"C"});
    shelf.library->undoDelete();
    QCOMPARE(shelf.titles(), QStringList{"C"});
}

void TestDrawings::indexFile()
{
    Shelf shelf;
    shelf.library->addBoard(board("B1", "Plan"), QStringLiteral("q"));
    shelf.library->addSketch(QStringLiteral("S1"), QStringLiteral("Robot"), QStringLiteral("a robot"),
                             QStringLiteral("box()\nsphere()\n"), std::nullopt);
    const QList<LibraryItem> before = shelf.library->items();
    shelf.reopen();
    QCOMPARE(shelf.library->items(), before);
    const QJsonArray stored = QJsonDocument::fromJson(shelf.data.readFile(QStringLiteral("library/index.json"))).array();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].toObject().keys().size(), 8);
    QCOMPARE(stored[0].toObject().value("created").toDouble(), json::referenceSeconds(shelf.now));
    QVERIFY(!shelf.data.readFile(QStringLiteral("library/index.json")).contains('\n'));

    // One element without "sourceID": an empty library, the file kept in backups/ when it is replaced.
    QJsonArray broken = stored;
    QJsonObject first = broken[0].toObject();
    first.remove("sourceID");
    broken[0] = first;
    const QByteArray bad = QJsonDocument(broken).toJson();
    shelf.data.writeFile(QStringLiteral("library/index.json"), bad);
    shelf.reopen();
    QVERIFY(shelf.library->items().isEmpty());
    shelf.library->addSketch(QStringLiteral("S2"), QStringLiteral("New"), QStringLiteral("q"), QStringLiteral("box()"),
                             std::nullopt);
    const QStringList backups = QDir(shelf.data.file(QStringLiteral("backups"))).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(shelf.data.readFile(QStringLiteral("backups/") + backups[0]), bad);
    shelf.reopen();
    QCOMPARE(shelf.titles(), QStringList{"New"});

    // Another kind fails the file too.
    QJsonObject other = stored[1].toObject();
    other.insert("kind", "lesson");
    shelf.data.writeFile(QStringLiteral("library/index.json"), QJsonDocument(QJsonArray{other}).toJson());
    shelf.reopen();
    QVERIFY(shelf.library->items().isEmpty());
}

void TestDrawings::cutsTitlesAndQuestions()
{
    Shelf shelf;
    const QString title = QString::fromUtf8("é").repeated(85);
    const QString question = QString::fromUtf8("🙂").repeated(310);
    const QString program = QStringLiteral("box()\n").repeated(20000);
    shelf.library->addSketch(QStringLiteral("S"), title, question, program, std::nullopt);
    const LibraryItem item = shelf.library->items().first();
    QCOMPARE(item.title, QString::fromUtf8("é").repeated(80));
    QCOMPARE(item.question, QString::fromUtf8("🙂").repeated(300));
    QCOMPARE(item.payload, program);
}

void TestDrawings::exportsPictures()
{
    QTemporaryDir downloads;
    Shelf shelf(downloads.filePath(QStringLiteral("Downloads")));
    shelf.library->addBoard(board("B1", "Q3/Q4: plan"), QStringLiteral("q"));
    shelf.tick(3);
    const LibraryItem item = shelf.library->items().first();
    for (int i = 0; i < 3; ++i)
        shelf.library->exportItem(item, true);
    QCOMPARE(shelf.downloaded(), (QStringList{"Q3-Q4- plan 2.png", "Q3-Q4- plan 3.png", "Q3-Q4- plan.png"}));
    QCOMPARE(QImage(downloads.filePath(QStringLiteral("Downloads/Q3-Q4- plan.png"))).size(), QSize(520, 347));
    QTRY_COMPARE_WITH_TIMEOUT(m_fileManager->shownItems.size(), 3, 20000);
    QCOMPARE(m_fileManager->shownItems.last(),
             QUrl::fromLocalFile(downloads.filePath(QStringLiteral("Downloads/Q3-Q4- plan 3.png"))).toString());
    QVERIFY(shelf.bubbles.isEmpty());

    // A board whose picture is missing is drawn again; a sketch's is not.
    QFile::remove(shelf.file(item.id));
    shelf.reopen();
    shelf.library->exportItem(shelf.library->items().first(), false);
    QCOMPARE(QImage(downloads.filePath(QStringLiteral("Downloads/Q3-Q4- plan 4.png"))).size(), QSize(600, 300));
    shelf.preview.reset();
    shelf.library->exportItem(shelf.library->items().first(), false);
    QCOMPARE(shelf.bubbles, QStringList{"Couldn't save the picture"});

    const QString longTitle = QStringLiteral("A").repeated(75);
    shelf.library->addSketch(QStringLiteral("S"), longTitle, QStringLiteral("q"), QStringLiteral("box()"), std::nullopt);
    shelf.library->exportItem(shelf.library->items().first(), false);
    QCOMPARE(shelf.bubbles.last(), QStringLiteral("Couldn't save the picture. Export the video instead."));
    shelf.library->addSketch(QStringLiteral("S"), longTitle, QStringLiteral("q"), QStringLiteral("box()"), picture(50, 50));
    shelf.library->exportItem(shelf.library->items().first(), false);
    QVERIFY(QFile::exists(downloads.filePath(QStringLiteral("Downloads/") + QString(60, u'A') + QStringLiteral(".png"))));

    // Nowhere to write.
    shelf.downloads = downloads.filePath(QStringLiteral("Downloads/Q3-Q4- plan.png/inside"));
    shelf.library->exportItem(shelf.library->items().first(), false);
    QCOMPARE(shelf.bubbles.last(), QStringLiteral("Couldn't save the picture"));
}

void TestDrawings::exportsVideos()
{
    QTemporaryDir downloads;
    Shelf shelf(downloads.path());
    shelf.library->addSketch(QStringLiteral("S"), QStringLiteral("Robot: arm"), QStringLiteral("q"),
                             QStringLiteral("box()"), std::nullopt);
    shelf.library->exportItem(shelf.library->items().first(), true);
    QCOMPARE(shelf.bubbles, (QStringList{"Making the video…", "(rendering 6 s)", "Video saved to Downloads"}));
    QCOMPARE(shelf.downloaded(), QStringList{"Robot- arm.mp4"});
    QTRY_VERIFY_WITH_TIMEOUT(m_fileManager->shownItems.contains(
                                 QUrl::fromLocalFile(downloads.filePath(QStringLiteral("Robot- arm.mp4"))).toString()),
                             20000);

    shelf.videoWorks = false;
    shelf.bubbles.clear();
    shelf.library->exportItem(shelf.library->items().first(), true);
    QCOMPARE(shelf.bubbles, (QStringList{"Making the video…", "(rendering 6 s)", "Couldn't make the video"}));
    QCOMPARE(shelf.downloaded(), QStringList{"Robot- arm.mp4"});
}

void TestDrawings::saysAVideoCannotBeMadeWithoutTheStage()
{
    QTemporaryDir downloads;
    Shelf shelf(downloads.path());
    shelf.videoStage = false;
    shelf.reopen();
    shelf.library->addSketch(QStringLiteral("S"), QStringLiteral("Robot"), QStringLiteral("q"), QStringLiteral("box()"),
                             std::nullopt);
    shelf.library->exportItem(shelf.library->items().first(), true);
    QCOMPARE(shelf.bubbles, QStringList{"Couldn't make the video"});
    QCOMPARE(shelf.downloaded(), QStringList());
}

QTEST_MAIN(TestDrawings)
#include "tst_drawings.moc"
