// The Library page's Lessons section: the list with its search and its
// delete with Undo on a fake clock, the player and its scrubber, and the
// export sheet saving real PDFs into a Downloads folder; then the QML over
// those models.

#include "LessonsFixture.h"
#include "QuickItems.h"
#include "kit/BrandFonts.h"
#include "kit/StrokeSymbol.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/page/LessonScrubber.h"
#include "library/page/LessonsListModel.h"
#include "library/page/LibraryPageModel.h"
#include "library/page/LibraryPalette.h"
#include "library/page/PendingDeletion.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;
using test::Lessons;
using test::lesson;


class TestLessonsList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pendingDeletionHandsBackTheOneBefore();
    void scrubberPlaces_data();
    void scrubberPlaces();
    void playerHeadings_data();
    void playerHeadings();
    void rowsFollowTheSearch();
    void deleteHidesThenCommits();
    void pageCommitsWhenTheSectionChanges();
    void playerChoosesAndPlaysASteps();
    void sheetSavesRealFiles();
    void aSaveFailingHalfWayKeepsNothing();
    void listDrawsTheModel();
};

void TestLessonsList::initTestCase()
{
    QVERIFY(registerInterfaceFonts());
    for (const char* name : {"play.rectangle", "list.number", "play.circle", "trash"})
        QVERIFY2(StrokeSymbol::knows(QLatin1String(name)), name);
}

void TestLessonsList::pendingDeletionHandsBackTheOneBefore()
{
    struct Item {
        QString id;
    };
    PendingDeletion<Item> pending;
    QVERIFY(!pending.stage({QStringLiteral("A")}));
    QVERIFY(!pending.stage({QStringLiteral("A")}));
    const std::optional<Item> before = pending.stage({QStringLiteral("B")});
    QVERIFY(before && before->id == QStringLiteral("A"));
    QCOMPARE(pending.item->id, QStringLiteral("B"));
}

void TestLessonsList::scrubberPlaces_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<double>>("ticks");
    QTest::addColumn<double>("dragX");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<double>("knob");
    // Fewer than two steps: a drag changes nothing.
    QTest::newRow("one step") << 1 << 400.0 << QList<double>{0} << 300.0 << 0 << -8.0;
    QTest::newRow("no step") << 0 << 400.0 << QList<double>{0} << 300.0 << 0 << -8.0;
    QTest::newRow("five in 400") << 5 << 400.0 << QList<double>{0, 99, 199, 299, 398} << 260.0 << 3 << 292.0;
    QTest::newRow("half way rounds up") << 3 << 200.0 << QList<double>{0, 99, 198} << 50.0 << 1 << 92.0;
    QTest::newRow("past the ends") << 4 << 300.0 << QList<double>{0, 99, 199, 298} << 900.0 << 3 << 292.0;
    QTest::newRow("before the start") << 4 << 300.0 << QList<double>{0, 99, 199, 298} << -40.0 << 0 << -8.0;
    QTest::newRow("no width") << 3 << 0.0 << QList<double>{-2, -2, -2} << 0.4 << 1 << -8.0;
}

void TestLessonsList::scrubberPlaces()
{
    QFETCH(int, count);
    QFETCH(double, width);
    QFETCH(QList<double>, ticks);
    QFETCH(double, dragX);
    QFETCH(int, chosen);
    QFETCH(double, knob);
    QCOMPARE(LessonScrubber::ticks(width, count), ticks);
    const int step = LessonScrubber::stepAt(dragX, width, count).value_or(0);
    QCOMPARE(step, chosen);
    QCOMPARE(LessonScrubber::knobX(width, count, step), knob);
    QCOMPARE(LessonScrubber::progress(width, count, step), knob + 8);
    // The accessibility steps stay inside the lesson.
    QCOMPARE(LessonScrubber::increment(std::max(count - 1, 0), count), std::max(count - 1, 0));
    QCOMPARE(LessonScrubber::decrement(0), 0);
}

void TestLessonsList::playerHeadings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("blanks around") << "  Export the deck \n" << "" << "Keynote" << "Export the deck." << "in \u2068Keynote\u2069";
    QTest::newRow("a question") << "Ready?" << "share it" << "Files" << "Ready?" << "share it \u00B7 in \u2068Files\u2069";
    QTest::newRow("an app name that would reorder the line") << "Share" << "share it" << "Fi\u202Eles\n"
                                                             << "Share." << "share it \u00B7 in \u2068Files \u2069";
    QTest::newRow("an ellipsis") << "And then\u2026" << "" << "" << "And then\u2026" << "";
    QTest::newRow("only blanks") << "   " << "plan" << "" << "" << "plan";
}

void TestLessonsList::playerHeadings()
{
    QFETCH(QString, name);
    QFETCH(QString, task);
    QFETCH(QString, app);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    Lesson made = lesson(name, app, 2);
    made.task = task;
    const LessonPlayerModel player(made, {});
    QCOMPARE(player.title(), title);
    QCOMPARE(player.subtitle(), subtitle);
}

// Rows: the name and the app with the count; the search keeps what
// contains it in the name or the app, ignoring case; a search that hides
// the chosen lesson shows the first match, and clearing it the chosen one.
void TestLessonsList::rowsFollowTheSearch()
{
    Lessons lessons;
    lessons.add(QStringLiteral("Send the invoice"), QStringLiteral("Mail"), 1);
    lessons.add(QStringLiteral("Crop a photo"), QString(), 1);
    lessons.add(QStringLiteral("Export the deck"), QStringLiteral("Impress"), 0);
    LessonsListModel& list = lessons.open();
    QCOMPARE(lessons.visible(), (QStringList{"Export the deck", "Crop a photo", "Send the invoice"}));
    const QVariantList rows = list.property("rows").toList();
    QCOMPARE(rows[0].toMap().value("detail").toString(), QStringLiteral("Impress \u00B7 0 steps"));
    QCOMPARE(rows[1].toMap().value("detail").toString(), QStringLiteral("This computer \u00B7 1 step"));
    QVERIFY(rows[0].toMap().value("selected").toBool());
    QVERIFY(!rows[1].toMap().value("selected").toBool());

    list.select(lessons.store.lessons().at(1).id);
    QCOMPARE(lessons.shown(), QStringLiteral("Crop a photo"));
    list.setQuery(QStringLiteral("MAIL"));
    QCOMPARE(lessons.visible(), QStringList{"Send the invoice"});
    QCOMPARE(lessons.shown(), QStringLiteral("Send the invoice"));
    list.setQuery(QStringLiteral("deck"));
    QCOMPARE(lessons.shown(), QStringLiteral("Export the deck"));
    list.setQuery(QString());
    QCOMPARE(lessons.shown(), QStringLiteral("Crop a photo"));
    list.setQuery(QStringLiteral("zebra"));
    QCOMPARE(list.content(), QStringLiteral("noMatch"));
    QCOMPARE(list.noMatchLine(), QStringLiteral("No lesson matches \u201Czebra\u201D."));
    QVERIFY(!list.player());
}

// A delete hides the lesson at once and keeps it in the store for 8 s;
// another delete commits the first; Undo brings it back.
void TestLessonsList::deleteHidesThenCommits()
{
    Lessons lessons;
    const Lesson c = lessons.add(QStringLiteral("C"));
    const Lesson b = lessons.add(QStringLiteral("B"), QStringLiteral("Mail"), 3, {0});
    const Lesson a = lessons.add(QStringLiteral("A"));
    LessonsListModel& list = lessons.open();
    QCOMPARE(lessons.shown(), QStringLiteral("A"));
    list.setStep(2);

    // Deleting the chosen lesson shows the next one from step 0.
    list.player()->remove();
    QCOMPARE(lessons.visible(), (QStringList{"B", "C"}));
    QCOMPARE(lessons.kept(), (QStringList{"A", "B", "C"}));
    QCOMPARE(lessons.shown(), QStringLiteral("B"));
    QCOMPARE(list.step(), 0);
    QVERIFY(list.undoShown());
    QCOMPARE(list.undoText(), QStringLiteral("Deleted \u201C\u2068A\u2069\u201D"));

    // B within the window: A leaves the store now, the bar offers B.
    lessons.clock.advance(3);
    const QString bPictures = lessons.data.file(QStringLiteral("lessons/") + b.id);
    QVERIFY(QDir(bPictures).exists());
    list.deleteLesson(b);
    QCOMPARE(lessons.kept(), (QStringList{"B", "C"}));
    QCOMPARE(list.undoText(), QStringLiteral("Deleted \u201C\u2068B\u2069\u201D"));
    // A's wait ends without touching B.
    lessons.clock.advance(5.5);
    QCOMPARE(lessons.kept(), (QStringList{"B", "C"}));
    list.undo();
    QVERIFY(!list.undoShown());
    QCOMPARE(lessons.visible(), (QStringList{"B", "C"}));
    // Undo does not move the choice back.
    QCOMPARE(lessons.shown(), QStringLiteral("C"));
    lessons.clock.advance(20);
    QCOMPARE(lessons.kept(), (QStringList{"B", "C"}));

    // Eight seconds on, the lesson and its pictures leave the store.
    list.deleteLesson(b);
    lessons.clock.advance(LessonsListModel::undoSeconds - 0.1);
    QCOMPARE(lessons.kept(), (QStringList{"B", "C"}));
    lessons.clock.advance(0.2);
    QCOMPARE(lessons.kept(), QStringList{"C"});
    QVERIFY(!list.undoShown());
    QVERIFY(!QDir(bPictures).exists());
    QCOMPARE(SavedLessons(lessons.store.filePath()).names(), QStringList{"C"});

    // The only lesson: the empty state under the bar; Undo makes it current again.
    list.deleteLesson(c);
    QCOMPARE(list.content(), QStringLiteral("empty"));
    QVERIFY(list.undoShown());
    QVERIFY(!list.player());
    list.setQuery(QStringLiteral("C"));
    QCOMPARE(list.content(), QStringLiteral("noMatch"));
    list.setQuery(QString());
    list.undo();
    QCOMPARE(lessons.shown(), QStringLiteral("C"));
}

// Leaving the Lessons section deletes what waits at once; coming back
// shows it gone.
void TestLessonsList::pageCommitsWhenTheSectionChanges()
{
    Lessons lessons;
    lessons.add(QStringLiteral("Old"));
    lessons.add(QStringLiteral("New"));
    SavedDrawings drawings(lessons.data.file(QStringLiteral("library")), SavedDrawings::Services{});
    auto page = std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
        .drawings = drawings,
        .present = {},
        .copyText = {},
        .talkKeyCaps = {},
        .countConversations = {},
        .makeConversations = {},
        .makeLessons = [&lessons] { return std::make_unique<LessonsListModel>(lessons.services()); },
    });
    QCOMPARE(page->sections().at(2), (std::pair<int, QString>{LibraryPageModel::lessons, "Lessons \u00B7 2"}));
    page->setQuery(QStringLiteral("new"));
    page->setSection(LibraryPageModel::lessons);
    QCOMPARE(page->searchLabel(), QStringLiteral("Search lessons by name or app"));
    QCOMPARE(page->content(), QStringLiteral("lessons"));
    LessonsListModel* list = page->lessonsList();
    QCOMPARE(list->query(), QStringLiteral("new"));
    list->player()->remove();
    // Hidden, not yet deleted: the count stays.
    QCOMPARE(page->sections().at(2).second, QStringLiteral("Lessons \u00B7 2"));
    page->setSection(LibraryPageModel::recent);
    QCOMPARE(lessons.kept(), QStringList{"Old"});
    QCOMPARE(page->sections().at(2).second, QStringLiteral("Lessons \u00B7 1"));
    page->setQuery(QString());
    page->setSection(LibraryPageModel::lessons);
    QCOMPARE(list->player()->lesson().name, QStringLiteral("Old"));
    QVERIFY(!list->undoShown());

    // The page closing with a deletion waiting deletes it too.
    list->player()->remove();
    page.reset();
    QVERIFY(lessons.kept().isEmpty());
}

void TestLessonsList::playerChoosesAndPlaysASteps()
{
    Lessons lessons;
    Lesson made = lesson(QStringLiteral("Ten"), QStringLiteral("Files"), 10);
    made.steps[1].label = QStringLiteral("Save");
    lessons.store.save(made);
    // Only the first step with a picture is tried for the row, even when it is gone.
    const Lesson pictured = lessons.add(QStringLiteral("Pictured"), QStringLiteral("Mail"), 3, {0, 2});
    QVERIFY(QFile::remove(lessons.data.file(QStringLiteral("lessons/") + pictured.id + QStringLiteral("/step-1.jpg"))));
    LessonsListModel& list = lessons.open();
    const QVariantList rows = list.property("rows").toList();
    QVERIFY(!rows[0].toMap().value("hasPicture").toBool());
    const QVariantList pictures = list.player()->stepValues();
    QVERIFY(!pictures[0].toMap().value("hasPicture").toBool());
    QVERIFY(!pictures[1].toMap().value("hasPicture").toBool());
    QVERIFY(pictures[2].toMap().value("hasPicture").toBool());

    list.select(made.id);
    LessonPlayerModel* player = list.player();
    QCOMPARE(player->playLabel(), QStringLiteral("Play"));
    QCOMPARE(player->stepLine(), QStringLiteral("Step 1 of 10"));
    const QVariantList steps = player->stepValues();
    QCOMPARE(steps[1].toMap().value("label").toString(), QStringLiteral("\u201C\u2068Save\u2069\u201D"));
    QVERIFY(steps[0].toMap().value("label").toString().isEmpty());
    // The row numbered 5.
    player->setStep(4);
    QCOMPARE(list.step(), 4);
    QCOMPARE(player->playLabel(), QStringLiteral("Play from step 5"));
    QCOMPARE(player->stepLine(), QStringLiteral("Step 5 of 10"));
    player->play();
    QCOMPARE(lessons.replayed, (QList<std::pair<QString, int>>{{"Ten", 4}}));
    player->increment();
    QCOMPARE(list.step(), 5);
    player->dragTo(0, 300);
    QCOMPARE(list.step(), 0);
    // Another lesson starts at step 0 with a player of its own.
    player->setStep(7);
    list.select(pictured.id);
    QVERIFY(list.player() != player);
    QCOMPARE(list.step(), 0);

    // A lesson without steps renders nothing: no sheet.
    const Lesson empty = lesson(QStringLiteral("Empty"), QString(), 0);
    lessons.store.save(empty);
    list.select(empty.id);
    list.player()->exportPDF();
    QVERIFY(!list.player()->sheet());
}

void TestLessonsList::sheetSavesRealFiles()
{
    Lessons lessons;
    lessons.add(QStringLiteral("Send the invoice"), QStringLiteral("Mail"), 1, {0});
    LessonsListModel& list = lessons.open();
    LessonPlayerModel* player = list.player();
    player->exportPDF();
    LessonExportSheetModel* sheet = player->sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->previews().size(), 1);
    QCOMPARE(sheet->facts(),
             QStringLiteral("Send the invoice.pdf \u00B7 1 page \u00B7 A4. Only the lesson's steps and pictures."));
    sheet->save();
    QVERIFY(!player->sheet());
    QCOMPARE(lessons.downloaded(), QStringList{"Send the invoice.pdf"});
    const QString first = lessons.downloads + QStringLiteral("/Send the invoice.pdf");
    QCOMPARE(lessons.files.shown, QStringList{lessons.downloads + QStringLiteral(" > ") + first});
    QCOMPARE(lessons.bubbles, QStringList{"PDF saved to Downloads. It's open in the file manager."});
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("%PDF-"));

    // Again: a second file under a free name, revealed on its own.
    player->exportPDF();
    player->sheet()->save();
    QCOMPARE(lessons.downloaded(), (QStringList{"Send the invoice 2.pdf", "Send the invoice.pdf"}));
    QVERIFY(lessons.files.shown.last().endsWith(QStringLiteral("/Send the invoice 2.pdf")));

    // Cancel closes and saves nothing.
    player->exportPDF();
    player->sheet()->cancel();
    QVERIFY(!player->sheet());
    QCOMPARE(lessons.downloaded().size(), 2);

    // A Downloads folder that cannot be made: the failure line, no reveal.
    lessons.downloads = lessons.data.file(QStringLiteral("lessons.json")) + QStringLiteral("/Downloads");
    player->exportPDF();
    player->sheet()->save();
    QCOMPARE(lessons.bubbles.last(), QStringLiteral("Couldn't make the PDF."));
    QCOMPARE(lessons.files.shown.size(), 2);
}

// The disk fills half-way through the PDF: the save fails and Downloads
// holds nothing of it, not even the temporary file.
void TestLessonsList::aSaveFailingHalfWayKeepsNothing()
{
    Lessons lessons;
    lessons.add(QStringLiteral("Large"), QStringLiteral("Mail"), 6, {0, 1, 2, 3, 4, 5});
    LessonsListModel& list = lessons.open();
    list.player()->exportPDF();
    LessonExportSheetModel* sheet = list.player()->sheet();
    QVERIFY(sheet && sheet->document().data.size() > 8192);
    QVERIFY(QDir().mkpath(lessons.downloads));

    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    sheet->save();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    QCOMPARE(lessons.bubbles, QStringList{"Couldn't make the PDF."});
    QVERIFY(lessons.downloaded().isEmpty());
    QVERIFY(lessons.files.shown.isEmpty());
}

// The section's QML shows what the models say; Ctrl+Z undoes only while
// the bar shows; the sheet saves on Return and closes on Escape.
void TestLessonsList::listDrawsTheModel()
{
    Lessons lessons;
    lessons.add(QStringLiteral("Second"), QStringLiteral("Mail"), 2);
    lessons.add(QStringLiteral("First"), QStringLiteral("Files"), 4, {0, 1});
    LessonsListModel& list = lessons.open();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LessonsList.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(760, 560);
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("list"), QVariant::fromValue(&list)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(made.get());
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTRY_COMPARE_WITH_TIMEOUT(test::itemsNamed(root, QStringLiteral("lessonRow")).size(), 2, 20000);
    QCOMPARE(test::findItem(root, QStringLiteral("playerTitle"))->property("text").toString(), QStringLiteral("First."));
    QCOMPARE(test::findItem(root, QStringLiteral("lessonDetail"))->property("text").toString(),
             QStringLiteral("Files \u00B7 4 steps"));
    QCOMPARE(test::findItem(root, QStringLiteral("lessonRowFill"))->property("color").value<QColor>(),
             LibraryPalette::peach());
    QQuickItem* steps = test::findItem(root, QStringLiteral("steps"));
    QTRY_VERIFY_WITH_TIMEOUT(steps->property("count").toInt() == 4, 20000);
    QQuickItem* scrubber = test::findItem(root, QStringLiteral("scrubber"));
    // The pictures drawn: the row's from the first step, and each step's own.
    const auto drawn = [&window](QQuickItem* item) {
        return window.grabWindow().pixelColor(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    const QList<QQuickItem*> pictures = test::itemsNamed(steps, QStringLiteral("stepPicture"));
    QVERIFY(pictures.size() == 4 && pictures[0]->isVisible() && !pictures[2]->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(drawn(pictures[1]).red(), 200, 20000);
    QCOMPARE(drawn(test::findItem(root, QStringLiteral("lessonThumbnail"))).red(), 200);
    QVERIFY(test::itemsNamed(steps, QStringLiteral("noPicture"))[2]->isVisible());
    QCOMPARE(test::findItem(scrubber, QStringLiteral("knob"))->x(), -8.0);

    // The third step row, clicked.
    const QList<QQuickItem*> rows = test::itemsNamed(steps, QStringLiteral("stepRow"));
    QVERIFY(rows.size() >= 3);
    QTest::mouseClick(&window, Qt::LeftButton, {}, rows[2]->mapToScene(QPointF(30, 10)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(list.step(), 2, 20000);
    QCOMPARE(test::findItem(root, QStringLiteral("stepLine"))->property("text").toString(),
             QStringLiteral("Step 3 of 4"));
    QCOMPARE(test::findItem(root, QStringLiteral("playLabel"))->property("text").toString(),
             QStringLiteral("Play from step 3"));
    QTRY_COMPARE_WITH_TIMEOUT(test::findItem(scrubber, QStringLiteral("knob"))->x(), scrubber->width() * 2 / 3 - 8, 20000);
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(lessons.replayed, (QList<std::pair<QString, int>>{{"First", 2}}));

    // The sheet: Escape closes it unsaved, Return saves.
    list.player()->exportPDF();
    QQuickItem* facts = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((facts = test::findItem(window.contentItem(), QStringLiteral("facts"))) && facts->isVisible(), 20000);
    QCOMPARE(facts->property("text").toString(), list.player()->sheet()->facts());
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!list.player()->sheet(), 20000);
    QVERIFY(lessons.downloaded().isEmpty());
    list.player()->exportPDF();
    QTRY_VERIFY_WITH_TIMEOUT((facts = test::findItem(window.contentItem(), QStringLiteral("facts"))) && facts->isVisible(), 20000);
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!list.player()->sheet(), 20000);
    QCOMPARE(lessons.downloaded(), QStringList{"First.pdf"});

    // Ctrl+Z does nothing until a delete shows the bar.
    QQuickItem* bar = test::findItem(root, QStringLiteral("lessonUndoBar"));
    QVERIFY(!bar->isVisible());
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QQuickItem* trash = test::findItem(root, QStringLiteral("deleteLesson"));
    QTest::mouseClick(&window, Qt::LeftButton, {}, trash->mapToScene(QPointF(16, 16)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 20000);
    QCOMPARE(test::findItem(bar, QStringLiteral("undoText"))->property("text").toString(),
             QStringLiteral("Deleted \u201C\u2068First\u2069\u201D"));
    QTRY_COMPARE_WITH_TIMEOUT(test::findItem(root, QStringLiteral("playerTitle"))->property("text").toString(),
                 QStringLiteral("Second."), 20000);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!list.undoShown(), 20000);
    QCOMPARE(lessons.visible(), (QStringList{"First", "Second"}));
}

QTEST_MAIN(TestLessonsList)
#include "tst_lessonslist.moc"
