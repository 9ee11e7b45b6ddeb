#include "FakeClock.h"
#include "QuickItems.h"
#include "TempDataFolder.h"
#include "kit/StrokeSymbol.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/page/LibraryCardFace.h"
#include "library/page/LibraryPageModel.h"
#include "library/page/TitleMarks.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;

namespace {

QImage picture()
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A library in a temporary data folder and a page over it.
struct Page {
    test::TempDataFolder data;
    test::FakeClock clock;
    std::unique_ptr<SavedDrawings> library;
    QStringList copied;
    QList<std::pair<QString, bool>> presented;
    QStringList caps{QStringLiteral("Ctrl"), QStringLiteral("Alt")};
    Preferences preferences{data.file(QStringLiteral("preferences.conf"))};
    Memory memory{{data.path(), preferences, [] { return true; }, nullptr, [] { return QDateTime::currentDateTimeUtc(); }}};
    std::unique_ptr<LibraryPageModel> model;

    Page() { reopen(); }

    void reopen()
    {
        model.reset();
        SavedDrawings::Services services;
        services.clock = &clock;
        services.now = [] { return QDateTime::currentDateTimeUtc(); };
        library = std::make_unique<SavedDrawings>(data.file(QStringLiteral("library")), services);
        open();
    }
    void open()
    {
        model = std::make_unique<LibraryPageModel>(LibraryPageModel::Services{
            .drawings = *library,
            .present = [this](const LibraryItem& item, bool full) { presented.append({item.title, full}); },
            .copyText = [this](const QString& text) { copied << text; },
            .talkKeyCaps = [this] { return caps; },
            .countConversations = [this] { return int(memory.loadConversation().size()); },
            .makeConversations =
                [this] {
                    return std::make_unique<ConversationList>(ConversationList::Services{
                        memory, {}, [this] { return caps; }, {}, {}, {}, {}, {}, {}, QTimeZone::utc()});
                },
            .makeLessons = {},
        });
    }
    void sketch(const QString& title, const QString& question = QStringLiteral("q"), bool withPicture = false)
    {
        library->addSketch(title, title, question, QStringLiteral("box(") + title + QStringLiteral(")"),
                           withPicture ? std::optional<QImage>(picture()) : std::nullopt);
    }
    QString id(const QString& title) const
    {
        for (const LibraryItem& item : library->items()) {
            if (item.title == title)
                return item.id;
        }
        return {};
    }
    QStringList shown() const
    {
        QStringList out;
        for (const LibraryItem& item : model->shownItems())
            out << item.title;
        return out;
    }
    QStringList labels() const
    {
        QStringList out;
        for (const auto& section : model->sections())
            out << section.second;
        return out;
    }
};

// The visible items of that name under `root`.
int countItems(QQuickItem* root, const QString& name)
{
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem* child : root->childItems())
        count += countItems(child, name);
    return count;
}

// The visible card faces under `root`.
QList<LibraryCardFace*> faces(QQuickItem* root)
{
    QList<LibraryCardFace*> out;
    if (auto* face = qobject_cast<LibraryCardFace*>(root); face && face->isVisible())
        out << face;
    for (QQuickItem* child : root->childItems())
        out << faces(child);
    return out;
}

QStringList menuTitles(const QVariantList& menu)
{
    QStringList out;
    for (const QVariant& entry : menu)
        out << entry.toMap().value(QStringLiteral("title"), QStringLiteral("-")).toString();
    return out;
}

} // namespace

class TestLibraryPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sectionLabelsCountWhatIsKept();
    void searchFiltersAsTyped_data();
    void searchFiltersAsTyped();
    void emptyAndNoMatchTexts();
    void cardMenusFollowTheKind();
    void titleMarksIgnoreCaseAndAccents_data();
    void titleMarksIgnoreCaseAndAccents();
    void cardActionsReachTheLibrary();
    void deleteAndUndoKeepTheFiles();
    void undoBarFollowsTheSection();
    void cardRowsStayAsTheLibraryChanges();
    void symbolsOfThePageDraw();
    void pageDrawsTheModel();
    void aLongLibraryMakesTheCardsInView();
    void cardControlsComeWithThePointerAndTheFocus();
};

// 12 drawings, 3 starred and no conversations: the numbers after the words,
// "Conversations" alone.
void TestLibraryPage::sectionLabelsCountWhatIsKept()
{
    Page page;
    for (int i = 0; i < 12; ++i)
        page.sketch(QStringLiteral("S%1").arg(i));
    for (int i : {1, 4, 7})
        page.library->toggleStar(page.library->items().at(i));
    page.open();
    QCOMPARE(page.labels(), (QStringList{"Recent \u00B7 12", "Starred \u00B7 3", "Conversations"}));
    QCOMPARE(page.model->section(), int(LibraryPageModel::recent));
    QVERIFY(page.model->query().isEmpty());
    // The conversations are counted again when the section changes.
    page.memory.record(QStringLiteral("what is this?"), QStringLiteral("A page."), std::nullopt, std::nullopt,
                       std::nullopt);
    QCOMPARE(page.labels().last(), QStringLiteral("Conversations"));
    page.model->setSection(LibraryPageModel::starred);
    QCOMPARE(page.labels().last(), QStringLiteral("Conversations \u00B7 1"));
    QCOMPARE(page.shown().size(), 3);
    QCOMPARE(page.model->searchLabel(), QStringLiteral("Search the Library"));
    page.model->setSection(LibraryPageModel::talks);
    QCOMPARE(page.model->searchLabel(), QStringLiteral("Search questions and answers"));
    QCOMPARE(page.model->content(), QStringLiteral("conversations"));
}

void TestLibraryPage::searchFiltersAsTyped_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("countLine");
    QTest::newRow("capitals find small letters")
        << "ROBOT" << QStringList{"Robot arm"} << "1 drawing matches \u201CROBOT\u201D in its title or question.";
    QTest::newRow("the question counts") << "café" << QStringList{"Menu"}
                                         << "1 drawing matches \u201Ccafé\u201D in its title or question.";
    QTest::newRow("accents are significant")
        << "cafe" << QStringList{} << "0 drawings match \u201Ccafe\u201D in their title or question.";
    QTest::newRow("one blank is kept") << " " << QStringList{"Robot arm", "Menu"}
                                       << "2 drawings match \u201C \u201D in their title or question.";
}

void TestLibraryPage::searchFiltersAsTyped()
{
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    QFETCH(QString, countLine);
    Page page;
    page.sketch(QStringLiteral("Menu"), QStringLiteral("the café menu"));
    page.sketch(QStringLiteral("Robot arm"), QStringLiteral("draw a robot"));
    page.sketch(QStringLiteral("Gear"), QStringLiteral("gears"));
    page.open();
    page.model->setQuery(query);
    QCOMPARE(page.shown(), shown);
    QCOMPARE(page.model->countLine(), countLine);
    // The search stays when the section changes.
    page.model->setSection(LibraryPageModel::starred);
    QCOMPARE(page.model->query(), query);
    QVERIFY(page.shown().isEmpty());
}

void TestLibraryPage::emptyAndNoMatchTexts()
{
    Page page;
    QCOMPARE(page.model->content(), QStringLiteral("empty"));
    QCOMPARE(page.model->emptyTitle(), QStringLiteral("Nothing drawn yet."));
    // The try-it line: the Talk keys as Linux names them.
    const QVariantList line = page.model->tryItLine();
    QCOMPARE(line.size(), 4);
    QCOMPARE(line[0].toMap().value("word").toString(), QStringLiteral("Try it: hold"));
    QCOMPARE(line[1].toMap().value("key").toString(), QStringLiteral("Ctrl"));
    QCOMPARE(line[2].toMap().value("key").toString(), QStringLiteral("Alt"));
    QCOMPARE(line[3].toMap().value("word").toString(), QStringLiteral("and say \u201Cdraw how our signup works\u201D."));
    const QString kept = QStringLiteral("Boards and 3D sketches Talk draws are kept here, so you can show them again, "
                                        "present them or export them.");
    QCOMPARE(page.model->emptyText(), kept);
    // Past conversations, none drawn: Recent says where they are.
    page.memory.record(QStringLiteral("What is on today?"), QStringLiteral("Two meetings."), std::nullopt,
                       std::nullopt, std::nullopt);
    page.open();
    QCOMPARE(page.model->emptyTitle(), QStringLiteral("Nothing drawn yet."));
    QCOMPARE(page.model->emptyText(), kept + QStringLiteral(" Your past conversations are under Conversations."));
    page.model->setSection(LibraryPageModel::starred);
    QCOMPARE(page.model->emptyTitle(), QStringLiteral("Nothing starred yet."));
    QCOMPARE(page.model->emptyText(), QStringLiteral("Star a drawing to keep it for good, or say \u201Csave it\u201D "
                                                     "while a 3D sketch is on screen."));
    QVERIFY(page.model->tryItLine().isEmpty());
    page.model->setQuery(QStringLiteral("zebra"));
    QCOMPARE(page.model->content(), QStringLiteral("noMatch"));
    QCOMPARE(page.model->noMatchLine(), QStringLiteral("No drawing matches \u201Czebra\u201D in its title or question."));
}

void TestLibraryPage::cardMenusFollowTheKind()
{
    LibraryItem board;
    board.kind = QString::fromLatin1(LibraryItem::board);
    LibraryItem sketch;
    sketch.kind = QString::fromLatin1(LibraryItem::sketch);
    QCOMPARE(menuTitles(LibraryPageModel::menu(board)),
             (QStringList{"Export picture", "Copy board data", "-", "Delete board"}));
    QCOMPARE(menuTitles(LibraryPageModel::menu(sketch)),
             (QStringList{"Export picture", "Export video", "Copy program", "-", "Delete sketch"}));
    QCOMPARE(LibraryPageModel::starHelp(false), QStringLiteral("Star it to keep it for good"));
    QCOMPARE(LibraryPageModel::starHelp(true), QStringLiteral("Unstar: it rolls off after the newest 60"));
}

void TestLibraryPage::titleMarksIgnoreCaseAndAccents_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("inside words, any case") << "Cats and Bobcats" << "  cat " << QStringList{"Cat", "cat"};
    QTest::newRow("accents ignored") << "Café crème" << "cafe" << QStringList{"Café"};
    QTest::newRow("decomposed accents") << "Cafe\u0301 bar" << "CAFÉ" << QStringList{"Cafe\u0301"};
    QTest::newRow("no overlaps") << "aaaa" << "aa" << QStringList{"aa", "aa"};
    QTest::newRow("blanks only") << "Robot" << "   " << QStringList{};
}

void TestLibraryPage::titleMarksIgnoreCaseAndAccents()
{
    QFETCH(QString, title);
    QFETCH(QString, query);
    QFETCH(QStringList, marked);
    QStringList found;
    for (const TitleMark& mark : titleMarks(title, query))
        found << title.mid(mark.start, mark.length);
    QCOMPARE(found, marked);
}

void TestLibraryPage::cardActionsReachTheLibrary()
{
    Page page;
    page.sketch(QStringLiteral("Robot"), QString(), true);
    page.library->addBoard(R"({"id":"B1","title":"Plan","items":[]})", QStringLiteral("plan it"));
    page.open();
    LibraryCardList* cards = page.model->cards();
    QCOMPARE(cards->rowCount(), page.library->items().size());
    const QVariantMap robot = cards->cardAt(cards->rowCount() - 1);
    QCOMPARE(robot.value("badge").toString(), QStringLiteral("3D sketch"));
    QVERIFY(robot.value("question").toString().isEmpty());
    QVERIFY(robot.value("hasPicture").toBool());
    QCOMPARE(robot.value("starLabel").toString(), QStringLiteral("Star \u2068Robot\u2069"));
    QCOMPARE(robot.value("moreLabel").toString(), QStringLiteral("More for \u2068Robot\u2069"));

    page.model->toggleStar(page.id("Robot"));
    QCOMPARE(page.labels().at(1), QStringLiteral("Starred \u00B7 1"));
    page.model->setSection(LibraryPageModel::starred);
    const QVariantMap starred = cards->cardAt(0);
    QCOMPARE(starred.value("starHelp").toString(), LibraryPageModel::starHelp(true));
    QCOMPARE(starred.value("starLabel").toString(), QStringLiteral("Unstar \u2068Robot\u2069"));
    page.model->toggleStar(page.id("Robot"));
    QCOMPARE(page.model->content(), QStringLiteral("empty"));

    page.model->act(page.id("Robot"), QStringLiteral("copy"));
    QCOMPARE(page.copied, QStringList{"box(Robot)"});
    page.model->present(page.id("Robot"), true);
    page.model->present(page.id("Robot"), false);
    QCOMPARE(page.presented, (QList<std::pair<QString, bool>>{{"Robot", true}, {"Robot", false}}));
}

// Deleting asks nothing; the files go at once and the undo brings the item
// and its picture back, for this page, a later one, or the next launch.
void TestLibraryPage::deleteAndUndoKeepTheFiles()
{
    Page page;
    page.sketch(QStringLiteral("A"), QStringLiteral("q"), true);
    page.sketch(QStringLiteral("B"), QStringLiteral("q"), true);
    page.sketch(QStringLiteral("C"), QStringLiteral("q"), true);
    page.open();
    const QString a = page.id(QStringLiteral("A"));
    const QString b = page.id(QStringLiteral("B"));
    const QString bPicture = page.data.file(QStringLiteral("library/") + b + QStringLiteral(".png"));
    QVERIFY(QFile::exists(bPicture));

    // A then B: the undo offers B only; A stays deleted.
    page.model->act(a, QStringLiteral("delete"));
    page.model->act(b, QStringLiteral("delete"));
    QCOMPARE(page.shown(), (QStringList{"C"}));
    QVERIFY(!QFile::exists(bPicture));
    QCOMPARE(page.model->undoText(), QStringLiteral("Deleted \u201C\u2068B\u2069\u201D"));

    // The window closes and opens again: the offer still stands.
    page.open();
    QVERIFY(page.model->undoShown());
    page.model->undo();
    QCOMPARE(page.shown(), (QStringList{"C", "B"}));
    QVERIFY(!page.model->undoShown());
    QVERIFY(QFile::exists(bPicture));

    // The next launch reads what the page left: B back at its place, A gone.
    page.model->act(page.id(QStringLiteral("C")), QStringLiteral("delete"));
    page.reopen();
    QCOMPARE(page.shown(), (QStringList{"B"}));
    QVERIFY(!page.model->undoShown());
    QVERIFY(page.model->cards()->cardAt(0).value("hasPicture").toBool());
}

void TestLibraryPage::undoBarFollowsTheSection()
{
    Page page;
    page.sketch(QStringLiteral("A"));
    page.open();
    QSignalSpy changes(page.model.get(), &LibraryPageModel::changed);
    page.model->act(page.id(QStringLiteral("A")), QStringLiteral("delete"));
    QVERIFY(changes.size() >= 1);
    QVERIFY(page.model->undoShown());
    page.model->setSection(LibraryPageModel::talks);
    QVERIFY(!page.model->undoShown());
    page.model->setSection(LibraryPageModel::starred);
    QVERIFY(page.model->undoShown());
    // Eight seconds on, the offer ends and the bar goes.
    page.clock.advance(SavedDrawings::undoSeconds);
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(!page.model->undoShown(), 20000);
    page.model->undo();
    QVERIFY(page.library->items().isEmpty());
}

// The cards hold the shown drawings; a star, a deletion or a search
// changes only the rows it touches, so the other cards keep their
// delegates.
void TestLibraryPage::cardRowsStayAsTheLibraryChanges()
{
    Page page;
    for (const char* title : {"A", "B", "C"})
        page.sketch(QLatin1String(title));
    page.open();
    LibraryCardList* cards = page.model->cards();
    const auto titles = [cards] {
        QStringList out;
        for (int row = 0; row < cards->rowCount(); ++row)
            out << cards->cardAt(row).value("title").toString();
        return out;
    };
    QCOMPARE(titles(), page.shown());
    const QString first = page.shown().at(0);
    const QString third = page.shown().at(2);

    QSignalSpy resets(cards, &QAbstractItemModel::modelReset);
    QSignalSpy changes(cards, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(cards, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(cards, &QAbstractItemModel::rowsRemoved);
    page.model->toggleStar(page.id(first));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(cards->cardAt(0).value("starLabel").toString(), QStringLiteral("Unstar \u2068") + first + QChar(0x2069));
    QCOMPARE(inserts.size() + removals.size(), 0);

    // The deleted card goes; the others stay as they were.
    changes.clear();
    page.model->act(page.id(first), QStringLiteral("delete"));
    QCOMPARE(removals.size(), 1);
    QCOMPARE(inserts.size(), 0);
    QCOMPARE(titles(), page.shown());
    QCOMPARE(changes.size(), 0);

    // A search marks the titles of the cards that stay.
    page.model->setQuery(third);
    QCOMPARE(titles(), QStringList{third});
    QCOMPARE(cards->cardAt(0).value("titleParts").toList().first().toMap().value("marked").toBool(), true);
    QCOMPARE(resets.size(), 0);
}

void TestLibraryPage::symbolsOfThePageDraw()
{
    for (const char* name : {"star", "star.fill", "ellipsis", "cube", "rectangle.on.rectangle", "text.bubble", "lock"}) {
        QVERIFY2(StrokeSymbol::knows(QLatin1String(name)), name);
        const StrokeSymbol::Drawing drawn = StrokeSymbol::drawing(QLatin1String(name));
        QVERIFY2(!drawn.strokes.isEmpty() || !drawn.fills.isEmpty(), name);
    }
}

// The page's QML shows what the model says; Ctrl+Z undoes only while the
// undo bar shows.
void TestLibraryPage::pageDrawsTheModel()
{
    Page page;
    page.sketch(QStringLiteral("Robot arm"), QStringLiteral("draw a robot"), true);
    page.sketch(QStringLiteral("Gear"), QString());
    page.open();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")));
    QQuickWindow window;
    window.resize(780, 640);
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(page.model.get())}}));
    QVERIFY2(made && component.isReady(), qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(made.get());
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QQuickItem* cards = test::findItem(root, QStringLiteral("cards"));
    QVERIFY(cards);
    QTRY_COMPARE_WITH_TIMEOUT(countItems(root, QStringLiteral("cardFill")), 2, 20000);
    // One card shows its picture, the other its kind's symbol.
    const QList<LibraryCardFace*> shownFaces = faces(root);
    QCOMPARE(shownFaces.size(), 2);
    QCOMPARE(shownFaces[0]->showsPicture() != shownFaces[1]->showsPicture(), true);
    QCOMPARE(shownFaces[0]->showsPlaceholder(), !shownFaces[0]->showsPicture());
    QCOMPARE(shownFaces[1]->showsPlaceholder(), !shownFaces[1]->showsPicture());
    QVERIFY(test::findItem(root, QStringLiteral("drawings"))->isVisible());
    QVERIFY(!test::findItem(root, QStringLiteral("countLine"))->isVisible());
    // Two columns of at least 230 fit the page: the cards share a row.
    QTRY_VERIFY_WITH_TIMEOUT(cards->width() >= 2 * 230, 20000);
    // A card's fill covers the card.
    QList<QQuickItem*> cells;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("cardFill"))
            cells.append(item->parentItem());
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(cards);
    QTRY_VERIFY_WITH_TIMEOUT(cells.size() >= 2 && cells[0]->x() != cells[1]->x()
                && qAbs(cells[0]->y() - cells[1]->y()) < cells[0]->height(), 20000);
    QVERIFY(cells[0]->width() >= 230 && cells[0]->width() < cards->width() / 2);

    page.model->setQuery(QStringLiteral("robot"));
    QTRY_COMPARE_WITH_TIMEOUT(test::findItem(root, QStringLiteral("countLine"))->property("text").toString(),
                 page.model->countLine(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(countItems(root, QStringLiteral("cardFill")), 1, 20000);

    QQuickItem* bar = test::findItem(root, QStringLiteral("undoBar"));
    QVERIFY(!bar->isVisible());
    page.model->act(page.id(QStringLiteral("Gear")), QStringLiteral("delete"));
    QVERIFY(page.model->undoShown());
    page.model->setQuery(QString());
    // Another section hides the bar, and Ctrl+Z with it.
    page.model->setSection(LibraryPageModel::talks);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 20000);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(page.library->lastDeleted().has_value());
    page.model->setSection(LibraryPageModel::recent);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(bar->property("opacity").toDouble(), 1.0, 20000);
    QCOMPARE(test::findItem(bar, QStringLiteral("undoText"))->property("text").toString(),
             QStringLiteral("Deleted \u201C\u2068Gear\u2069\u201D"));
    QCOMPARE(bar->width(), 440.0);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(page.shown().size(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(countItems(root, QStringLiteral("cardFill")), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 20000);
}

// Forty drawings: the page makes the cards in and near its view, not all
// forty; scrolled to its end, it shows the oldest drawing's card whole.
void TestLibraryPage::aLongLibraryMakesTheCardsInView()
{
    Page page;
    for (int i = 0; i < 40; ++i)
        page.sketch(QStringLiteral("Sketch %1").arg(i + 1), QStringLiteral("draw sketch %1").arg(i + 1), true);
    page.open();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(page.model.get())}}));
    auto* root = qobject_cast<QQuickItem*>(made.get());
    QVERIFY(root);
    QQuickWindow window;
    window.resize(780, 640);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(countItems(root, QStringLiteral("cardFill")) > 0, 20000);
    const int first = countItems(root, QStringLiteral("cardFill"));
    QVERIFY2(first < 20, qPrintable(QString::number(first)));

    // The card whose title reads exactly `title`, or none.
    const std::function<QQuickItem*(QQuickItem*, const QString&)> cardTitled = [&](QQuickItem* item,
                                                                                  const QString& title) {
        if (item->objectName() == QLatin1String("title") && item->isVisible()) {
            QString text;
            for (QQuickItem* part : item->childItems())
                text += part->property("text").toString();
            if (text == title)
                return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = cardTitled(child, title))
                return found;
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    auto* view = test::findItem(root, QStringLiteral("cards"));
    QVERIFY(view);
    QVERIFY(!cardTitled(root, QStringLiteral("Sketch 1")));
    QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtEnd"));
    const auto shownWhole = [&] {
        QQuickItem* title = cardTitled(root, QStringLiteral("Sketch 1"));
        QQuickItem* card = title;
        while (card && !test::findItem(card, QStringLiteral("cardFill")))
            card = card->parentItem();
        if (!card)
            return false;
        const QList<LibraryCardFace*> cardFaces = faces(card);
        const QRectF at = card->mapRectToItem(view, QRectF(0, 0, card->width(), card->height()));
        return cardFaces.size() == 1 && cardFaces[0]->showsPicture() && at.top() >= 0
            && at.bottom() <= view->height();
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownWhole(), 20000);
    QCOMPARE(page.model->cards()->rowCount(), 40);

    // Tab walks on from card to card past the first screen, each card
    // brought into view as it is reached.
    QVERIFY(QMetaObject::invokeMethod(view, "positionViewAtBeginning"));
    const auto focusedCard = [&]() -> QQuickItem* {
        QQuickItem* focus = window.activeFocusItem();
        for (QQuickItem* part : focus ? focus->childItems() : QList<QQuickItem*>()) {
            if (part->objectName() == QLatin1String("cardFill"))
                return focus;
        }
        return nullptr;
    };
    for (int tab = 0; tab < 20 && !focusedCard(); ++tab)
        QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(focusedCard());
    QStringList reached;
    for (int tab = 0; tab < 6 * 5 && reached.size() < 6; ++tab) {
        if (QQuickItem* card = focusedCard()) {
            const QRectF at = card->mapRectToItem(view, QRectF(0, 0, card->width(), card->height()));
            QVERIFY(at.top() >= -0.5 && at.bottom() <= view->height() + 0.5);
            QString text;
            for (QQuickItem* part : test::findItem(card, QStringLiteral("title"))->childItems())
                text += part->property("text").toString();
            reached << text;
        }
        QTest::keyClick(&window, Qt::Key_Tab);
    }
    QCOMPARE(reached, (QStringList{"Sketch 40", "Sketch 39", "Sketch 38", "Sketch 37", "Sketch 36", "Sketch 35"}));
    // Shift+Tab from a card reaches the menu button of the card before it.
    for (int tab = 0; tab < 10 && !focusedCard(); ++tab)
        QTest::keyClick(&window, Qt::Key_Backtab);
    QVERIFY(focusedCard());
    QQuickItem* later = focusedCard();
    QTest::keyClick(&window, Qt::Key_Backtab);
    QQuickItem* more = window.activeFocusItem();
    QCOMPARE(more->objectName(), QStringLiteral("more"));
    QVERIFY(!test::findItem(later, QStringLiteral("more")));
    // Then back through that card's controls to the card itself.
    QStringList back;
    for (int tab = 0; tab < 4; ++tab) {
        QTest::keyClick(&window, Qt::Key_Backtab);
        back << window.activeFocusItem()->objectName();
    }
    QCOMPARE(back, (QStringList{"presentButton", "showOnScreen", "star", QString()}));
    QVERIFY(focusedCard() && focusedCard() != later && test::findItem(focusedCard(), QStringLiteral("more")));
}

// A card's buttons are made while the pointer is over it or the focus is
// in it, and do what they did: a click presents the drawing, Tab reaches
// the card by its name and then its star and buttons, Return presses one.
void TestLibraryPage::cardControlsComeWithThePointerAndTheFocus()
{
    Page page;
    page.sketch(QStringLiteral("Robot"), QStringLiteral("draw a robot"), true);
    page.open();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(page.model.get())}}));
    auto* root = qobject_cast<QQuickItem*>(made.get());
    QVERIFY(root);
    QQuickWindow window;
    window.resize(780, 640);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(faces(root).size(), 1, 20000);
    LibraryCardFace* face = faces(root).first();
    QQuickItem* card = face->parentItem()->parentItem();
    const auto shown = [&](const char* name) {
        QQuickItem* item = test::findItem(card, QLatin1String(name));
        return item && item->isVisible() ? item : nullptr;
    };
    QVERIFY(!shown("presentButton") && !shown("star"));
    QVERIFY(!face->property("controlsMade").toBool());

    const auto at = [&](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    QTest::mouseMove(&window, at(face));
    QTRY_VERIFY_WITH_TIMEOUT(shown("presentButton"), 20000);
    QVERIFY(face->property("controlsMade").toBool() && face->showsStar());
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    QTRY_VERIFY_WITH_TIMEOUT(!shown("presentButton"), 20000);
    QVERIFY(!face->property("controlsMade").toBool() && !face->showsStar());
    QTest::mouseMove(&window, at(face));
    QTRY_VERIFY_WITH_TIMEOUT(shown("presentButton"), 20000);
    QTest::mouseClick(&window, Qt::LeftButton, {}, at(shown("presentButton")));
    QTRY_COMPARE_WITH_TIMEOUT(page.presented, (QList<std::pair<QString, bool>>{{"Robot", true}}), 20000);
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));

    // The card is read by its drawing's title.
    QAccessibleInterface* readCard = QAccessible::queryAccessibleInterface(card);
    QVERIFY(readCard);
    QCOMPARE(readCard->text(QAccessible::Name), QStringLiteral("Robot"));
    for (int tab = 0; tab < 20 && window.activeFocusItem() != card; ++tab)
        QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(window.activeFocusItem(), card);
    QTRY_VERIFY_WITH_TIMEOUT(shown("star"), 20000);
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(window.activeFocusItem(), shown("star"));
    QCOMPARE(QAccessible::queryAccessibleInterface(shown("star"))->text(QAccessible::Name),
             QStringLiteral("Star \u2068Robot\u2069"));
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(window.activeFocusItem(), shown("showOnScreen"));
    QTest::keyClick(&window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(page.presented.size(), 2, 20000);
    QCOMPARE(page.presented.last(), (std::pair<QString, bool>{"Robot", false}));
    QTest::keyClick(&window, Qt::Key_Backtab);
    QCOMPARE(window.activeFocusItem(), shown("star"));
}

QTEST_MAIN(TestLibraryPage)
#include "tst_librarypage.moc"
