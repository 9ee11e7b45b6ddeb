// The board views' looks: flow rows and tile widths, timeline slots and
// dots, bars and their texts, item heights and tilts, the board's layout
// and reveal on a fake clock, and offscreen pictures of the drawing.

#include "FakeClock.h"

#include "boards/BarsItemLook.h"
#include "boards/BoardItemLook.h"
#include "boards/BoardModel.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "boards/FlowItemLook.h"
#include "boards/NoteItemLook.h"
#include "boards/PhotoItemLook.h"
#include "boards/TimelineItemLook.h"
#include "kit/BrandFonts.h"
#include "kit/mark/RendersStill.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

const BoardMetrics standard;  // 1512 × 982 at zoom 1

QList<Board::Tile> tiles(const QStringList& texts)
{
    QList<Board::Tile> out;
    for (const QString& text : texts)
        out.append({text, {}, {}, false});
    return out;
}

Board boardOf(const char* json)
{
    return *BoardReader::parse(QString::fromUtf8(json));
}

// One board in a window of its own, drawn by the software renderer.
struct Shown {
    std::unique_ptr<BoardModel> model;
    std::unique_ptr<BoardViewModel> view;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;

    QImage grab()
    {
        QCoreApplication::processEvents();
        return window->grabWindow();
    }
};

// The darkest pixel of the 3 × 3 around `at`: thin strokes and small dots
// fall between pixels.
QColor darkest(const QImage& image, QPoint at)
{
    QColor out = Qt::white;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.lightness() < out.lightness())
                out = c;
        }
    return out;
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestBoardViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBrandFonts(); }
    void cleanup() { setRendersStill(false); }

    void flowRowsAndWidths()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        const FlowItemLook three(motion, standard, tiles({"a", "b", "c"}), 520);
        QCOMPARE(three.tileWidth(), 153.0);
        QCOMPARE(three.arrows().size(), 2);
        QVERIFY(!three.arrows().first().toMap().value("down").toBool());
        const FlowItemLook seven(motion, standard, tiles(QStringList(7, "a")), 700);
        QCOMPARE(seven.tileWidth(), 152.0);
        int down = 0;
        for (const QVariant& arrow : seven.arrows())
            down += arrow.toMap().value("down").toBool() ? 1 : 0;
        QCOMPARE(down, 1);
        QCOMPARE(seven.arrows().size(), 6);
        QCOMPARE(seven.tiles().at(4).toMap().value("width").toDouble(), 152.0);

        QList<Board::Tile> styled = tiles({"grey", "big", "navy", "plain"});
        styled[0].color = QStringLiteral("grey");
        styled[1].big = true;
        styled[1].color = QStringLiteral("grey");
        styled[2].color = QStringLiteral("navy");
        const FlowItemLook looks(motion, standard, styled, 700);
        const auto tile = [&looks](int i) { return looks.tiles().at(i).toMap(); };
        QCOMPARE(tile(0).value("border").toDouble(), 1.0);
        QCOMPARE(tile(0).value("borderColor").value<QColor>(), QColor(0xD9, 0xD9, 0xD2));
        QCOMPARE(tile(1).value("border").toDouble(), 2.0);
        QCOMPARE(tile(1).value("height").toDouble(), 72.0);
        QCOMPARE(tile(2).value("fill").value<QColor>(), QColor(0xDC, 0xEF, 0xFB));
        QCOMPARE(tile(3).value("fill").value<QColor>(), QColor(0xDC, 0xEF, 0xFB));
        QCOMPARE(tile(3).value("border").toDouble(), 0.0);
        QCOMPARE(tile(3).value("height").toDouble(), 56.0);
    }

    void flowReveal()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        FlowItemLook look(motion, standard, tiles(QStringList(5, "a")), 700);
        QCOMPARE(look.tileReveal(0, 0), 0.0);
        look.begin();
        clock.advance(0.47);
        QCOMPARE(look.tileReveal(4, 0), 0.0);
        QVERIFY(look.tileReveal(0, 0) > 0.5);
        clock.advance(0.03);
        QVERIFY(look.tileReveal(4, 0) > 0);
        setRendersStill(true);
        FlowItemLook still(motion, standard, tiles(QStringList(5, "a")), 700);
        QCOMPARE(still.tileReveal(4, 0), 1.0);
        QCOMPARE(still.arrowOpacity(3, 0), 1.0);
    }

    void timelineLayout()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        const TimelineItemLook one(motion, standard, tiles({"2020"}), 400);
        QCOMPARE(one.dots().first().toMap().value("x").toDouble(), 200.0);
        QCOMPARE(one.labels().first().toMap().value("align").toInt(), int(Qt::AlignHCenter));
        const auto below = [](const TimelineItemLook& look, int i) {
            return look.labels().at(i).toMap().value("y").toDouble() > look.lineY();
        };
        const TimelineItemLook six(motion, standard, tiles(QStringList(6, "Year")), 600);
        for (int i = 0; i < 6; ++i)
            QVERIFY(below(six, i));
        const TimelineItemLook seven(motion, standard, tiles(QStringList(7, "Year")), 600);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(below(seven, i), i % 2 == 0);
        QCOMPARE(seven.labels().first().toMap().value("align").toInt(), int(Qt::AlignLeft));
        QCOMPARE(seven.labels().last().toMap().value("align").toInt(), int(Qt::AlignRight));

        QList<Board::Tile> moments = tiles({"1990", "2000", "2010"});
        moments[1].sub = QStringLiteral("Launch");
        moments[1].big = true;
        moments[1].color = QStringLiteral("green");
        TimelineItemLook look(motion, standard, moments, 500);
        QCOMPARE(look.accessibleName(), QStringLiteral("1990; 2000, Launch; 2010"));
        const QVariantMap big = look.dots().at(1).toMap();
        QCOMPARE(big.value("size").toDouble(), 17.0);
        QCOMPARE(big.value("color").value<QColor>(), QColor(0xE8, 0x54, 0x1A));
        QCOMPARE(look.labels().at(1).toMap().value("titleFont").value<QFont>().weight(), QFont::ExtraBold);
        // Before the reveal only the first moment shows; after it, all.
        QVERIFY(look.reached(0, 0));
        QVERIFY(!look.reached(1, 0));
        look.begin();
        clock.advance(0.95);
        QVERIFY(look.reached(2, 0));
        QCOMPARE(look.progress(0), 1.0);
        const TimelineItemLook empty(motion, standard, {}, 500);
        QVERIFY(empty.dots().isEmpty());
        QCOMPARE(empty.accessibleName(), QString());
    }

    void bars()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        const auto barsOf = [](const char* json) {
            return std::get<Board::Bars>(boardOf(json).items.first());
        };
        BarsItemLook scale(motion, standard, barsOf(R"({"items":[{"bars":[["a",10],["b",20],["c",40],["d",0]]}]})"),
                           500);
        const double longest = scale.longestBar();
        const auto full = [&scale](int i) { return scale.rows().at(i).toMap().value("full").toDouble(); };
        QCOMPARE(full(0), longest / 4);
        QCOMPARE(full(1), longest / 2);
        QCOMPARE(full(2), longest);
        QCOMPARE(full(3), 3.0);
        QCOMPARE(scale.barWidth(2, 0), 3.0);
        scale.begin();
        clock.advance(0.29);
        QCOMPARE(scale.grown(3, 0), 0.0);
        clock.advance(0.02);
        QVERIFY(scale.grown(3, 0) > 0);
        clock.advance(3);
        QCOMPARE(scale.barWidth(2, 0), longest);

        const BarsItemLook narrow(motion, standard, barsOf(R"({"items":[{"bars":[["a",10]]}]})"), 80);
        QCOMPARE(narrow.longestBar(), 40.0);
        const BarsItemLook zeros(motion, standard, barsOf(R"({"items":[{"bars":[["a",0],["b",0]]}]})"), 500);
        QCOMPARE(zeros.rows().at(1).toMap().value("full").toDouble(), 3.0);

        const auto texts = [&motion](const char* json) {
            QStringList out;
            const BarsItemLook look(motion, standard, std::get<Board::Bars>(boardOf(json).items.first()), 500);
            for (const QVariant& row : look.rows())
                out << row.toMap().value("valueText").toString();
            return out;
        };
        QCOMPARE(texts(R"({"items":[{"bars":[["a",12]],"unit":"%"}]})"), QStringList{"12%"});
        QCOMPARE(texts(R"({"items":[{"bars":[["a",12]],"unit":"kg"}]})"), QStringList{"12 kg"});
        QCOMPARE(texts(R"({"items":[{"bars":[["a",12.5]]}]})"), QStringList{"12.5"});

        const BarsItemLook marked(motion, standard,
                                  barsOf(R"({"items":[{"bars":[["Rent",900,"red"],["Food",450,"blue"]],"unit":"€"}]})"),
                                  500);
        QCOMPARE(marked.accessibleName(), QStringLiteral("Rent 900 €; Food 450 €"));
        const QVariantMap red = marked.rows().at(0).toMap();
        const QVariantMap blue = marked.rows().at(1).toMap();
        QCOMPARE(red.value("labelFont").value<QFont>().weight(), QFont::Bold);
        QCOMPARE(red.value("labelInk").value<QColor>(), QColor(0x16, 0x16, 0x1D));
        QCOMPARE(red.value("barColor").value<QColor>(), QColor(0xE8, 0x54, 0x1A));
        QCOMPARE(blue.value("labelFont").value<QFont>().weight(), QFont::Medium);
        QCOMPARE(blue.value("labelInk").value<QColor>(), QColor(0x3F, 0x3F, 0x49));
    }

    void pictureHeights_data()
    {
        QTest::addColumn<double>("one");
        QTest::addColumn<double>("two");
        QTest::addColumn<double>("more");
        QTest::addColumn<QList<double>>("heights");  // for 1, 2 and 5 pictures
        QTest::newRow("chart") << 0.5 << 0.42 << 0.36 << QList<double>{350, 294, 150};
        QTest::newRow("model") << 0.58 << 0.5 << 0.44 << QList<double>{400, 301, 150};
    }
    void pictureHeights()
    {
        QFETCH(double, one);
        QFETCH(double, two);
        QFETCH(double, more);
        QFETCH(QList<double>, heights);
        const QList<int> visuals{1, 2, 5};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(BoardItemLook::pictureHeight(standard, 700, visuals[i], one, two, more), heights[i]);
        QCOMPARE(BoardItemLook::pictureHeight(standard, 700, 0, one, two, more), heights[0]);
    }

    void itemsOnTheBoard()
    {
        test::FakeClock clock;
        BoardModel model(boardOf(R"({"title":"T","items":[{"note":"a"},{"note":"b"},{"photo":"cat"},)"
                                 R"({"photo":"dog"},{"text":"hello"}]})"),
                         standard);
        BoardViewModel view(model, {}, clock, {});
        const QList<BoardItemLook*>& items = view.itemLooks();
        QCOMPARE(items.size(), 5);
        // A wide board: two small items share a row, each (W − 48 − 22) / 2.
        const double half = std::floor((696 - 48 - 22) / 2.0);
        QCOMPARE(items[0]->width(), half);
        QCOMPARE(items[1]->width(), half);
        QCOMPARE(qobject_cast<NoteItemLook*>(items[0]->look())->tilt(), -3.0);
        QCOMPARE(qobject_cast<NoteItemLook*>(items[1]->look())->tilt(), 3.0);
        QCOMPARE(items[1]->x() - items[0]->x(), half + 22);
        // A photo sharing its row: round((width − 36) × 0.6).
        QCOMPARE(qobject_cast<PhotoItemLook*>(items[2]->look())->picture().height(), std::round((half - 36) * 0.6));
        QCOMPARE(items[4]->width(), 696.0 - 48);
    }

    void boardLayouts()
    {
        test::FakeClock clock;
        BoardModel titleOnly(boardOf(R"({"title":"Just a title"})"), standard);
        BoardViewModel alone(titleOnly, {}, clock, {});
        QVERIFY(alone.titleNote());
        QVERIFY(!alone.title());
        QCOMPARE(alone.titleNote()->width(), 544.0 - 92);
        QCOMPARE(qobject_cast<NoteItemLook*>(alone.titleNote()->look())->tilt(), -3.0);
        QVERIFY(alone.paper().height() < std::round(0.32 * 544));
        QCOMPARE(alone.closeRect().right(), alone.paper().right() - 24);

        BoardModel untitled(boardOf(R"({"items":[{"text":"one"},{"text":"two"}]})"), standard);
        BoardViewModel corner(untitled, {}, clock, {});
        QCOMPARE(corner.closeRect(), QRectF(28 + 544 - 24 - 28, 18 + 24, 28, 28));
        QCOMPARE(corner.itemLooks().first()->width(), 544.0 - 48 - 40);
        QCOMPARE(corner.itemLooks().last()->width(), 544.0 - 48);
        QCOMPARE(corner.paper().height(), std::max(corner.paper().height(), std::round(0.32 * 544)));
        QCOMPARE(corner.panelSize(), QSizeF(544 + 56, corner.paper().height() + 66));

        BoardModel floating(boardOf(R"({"title":"Engine","items":[{"model":{"parts":[{"shape":"box"}]}}]})"),
                            standard);
        BoardViewModel model(floating, {}, clock, {});
        QVERIFY(model.modelBoard());
        QCOMPARE(model.tapeRect(), QRectF());
        QCOMPARE(model.paper().topLeft(), QPointF(0, 0));
        QCOMPARE(model.itemLooks().first()->width(), 544.0 - 48);
        QCOMPARE(model.itemLooks().first()->x(), 24.0);
    }

    void revealOneByOne()
    {
        test::FakeClock clock;
        BoardModel model(boardOf(R"({"title":"T","items":[{"text":"1"},{"text":"2"},{"text":"3"},{"text":"4"},)"
                                 R"({"text":"5"},{"text":"6"},{"text":"7"},{"text":"8"}]})"),
                         standard);
        BoardViewModel view(model, {}, clock, {});
        QCOMPARE(view.shown(), 0);
        view.startReveal();
        QCOMPARE(view.shown(), 1);
        clock.advance(0.31);
        QCOMPARE(view.shown(), 1);
        clock.advance(0.02);
        QCOMPARE(view.shown(), 2);
        clock.advance(7 * 0.32);
        QCOMPARE(view.shown(), 8);
        QVERIFY(view.itemLooks().last()->visible());

        // An update that adds items reveals only the new ones; one that
        // drops items drops `shown` at once.
        const QString text = view.itemLooks().first()->look()->property("text").toString();
        QCOMPARE(text, QStringLiteral("1"));
        BoardItemLook* first = view.itemLooks().first();
        model.setBoard(boardOf(R"({"title":"T","items":[{"text":"one"},{"text":"2"},{"text":"3"}]})"));
        QCOMPARE(view.shown(), 3);
        QCOMPARE(view.itemLooks().first(), first);
        QCOMPARE(first->look()->property("text").toString(), QStringLiteral("one"));
        clock.advance(1);
        model.setBoard(boardOf(R"({"title":"T","items":[{"text":"one"},{"text":"2"},{"text":"3"},{"text":"4"}]})"));
        QCOMPARE(view.shown(), 4);
        QCOMPARE(view.itemLooks().first()->entrance(0), 1.0);
        QCOMPARE(view.itemLooks().last()->entrance(0), 0.0);

        // A still picture shows every item at once.
        setRendersStill(true);
        BoardModel still(boardOf(R"({"items":[{"text":"1"},{"text":"2"}]})"), standard);
        BoardViewModel picture(still, {}, clock, {});
        QVERIFY(picture.itemLooks().last()->visible());
        QCOMPARE(picture.itemLooks().last()->entrance(0), 1.0);
    }

    void paperAndDotGrid()
    {
        test::FakeClock clock;
        Shown shown = show(R"({"title":"Plan","items":[{"text":"hi"}]})", clock);
        const QImage image = shown.grab();
        const QRectF paper = shown.view->paper();
        // A dot every 24 points from 12 in; white paper between them.
        const int row = int((paper.height() - 13) / 24);
        const int column = int((paper.width() - 13) / 24);
        const QPoint dot = QPointF(paper.x() + 12 + 24 * column, paper.y() + 12 + 24 * row).toPoint();
        QVERIFY(near(darkest(image, dot), QColor(0xD9, 0xD9, 0xD2), 24));
        QVERIFY(near(image.pixelColor(dot + QPoint(-12, -12)), Qt::white, 4));
        // The border just inside the edge, the tape over the top edge.
        QVERIFY(near(darkest(image, QPointF(paper.x() + 1, paper.center().y()).toPoint()), QColor(0xE7, 0xE7, 0xE1),
                     20));
        const QRectF tape = shown.view->tapeRect();
        QVERIFY(near(image.pixelColor(tape.center().toPoint()), QColor(0xFF, 0xE8, 0x8A), 30));
    }

    void tilesAndBorders()
    {
        test::FakeClock clock;
        setRendersStill(true);
        Shown shown = show(R"({"items":[{"flow":[{"text":"Grey","color":"grey"},{"text":"Big","big":true},)"
                           R"({"text":"Red","color":"coral"}]}]})",
                           clock);
        const QImage image = shown.grab();
        BoardItemLook* item = shown.view->itemLooks().first();
        const auto* flow = qobject_cast<FlowItemLook*>(item->look());
        const auto tileRect = [&](int i) {
            const QVariantMap tile = flow->tiles().at(i).toMap();
            return QRectF(item->x() + tile.value("x").toDouble(), item->y() + tile.value("y").toDouble(),
                          tile.value("width").toDouble(), tile.value("height").toDouble());
        };
        const QRectF grey = tileRect(0);
        const QRectF big = tileRect(1);
        const QRectF red = tileRect(2);
        QVERIFY(near(image.pixelColor(QPointF(grey.right() - 8, grey.bottom() - 8).toPoint()), QColor(0xF4, 0xF4, 0xEF), 4));
        QVERIFY(near(image.pixelColor(QPointF(red.right() - 8, red.bottom() - 8).toPoint()), QColor(0xFF, 0xE8, 0xDC), 4));
        QVERIFY(near(image.pixelColor(QPointF(big.center().x(), big.bottom() - 1).toPoint()), QColor(0x16, 0x16, 0x1D),
                     40));
        QVERIFY(near(darkest(image, QPointF(grey.center().x(), grey.bottom() - 1).toPoint()),
                     QColor(0xD9, 0xD9, 0xD2), 20));
    }

    void timelineDotsBeforeAndAfterTheReveal()
    {
        test::FakeClock clock;
        Shown shown = show(R"({"items":[{"timeline":["1990","2000","2010"]}]})", clock);
        BoardItemLook* item = shown.view->itemLooks().first();
        const auto* timeline = qobject_cast<TimelineItemLook*>(item->look());
        const QVariantMap last = timeline->dots().last().toMap();
        const QPoint dot = QPointF(item->x() + last.value("x").toDouble() - 2,
                                   item->y() + last.value("y").toDouble() - 3)
                               .toPoint();
        clock.advance(0.5);  // the item is in; its line has not reached the end
        QVERIFY(!near(shown.grab().pixelColor(dot), QColor(0x1F, 0x5F, 0x8F), 30));
        clock.advance(1.5);
        QVERIFY(near(shown.grab().pixelColor(dot), QColor(0x1F, 0x5F, 0x8F), 30));
    }

private:
    Shown show(const char* json, test::FakeClock& clock)
    {
        Shown out;
        out.model = std::make_unique<BoardModel>(boardOf(json), standard);
        out.view = std::make_unique<BoardViewModel>(*out.model, BoardEnvironment{}, clock, BoardViewModel::Panel{});
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml")));
        QObject* made = component.beginCreate(m_engine.rootContext());
        if (!made)
            qFatal("%s", qPrintable(component.errorString()));
        made->setProperty("view", QVariant::fromValue(static_cast<QObject*>(out.view.get())));
        component.completeCreate();
        out.root.reset(qobject_cast<QQuickItem*>(made));
        out.window = std::make_unique<QQuickWindow>();
        out.window->setColor(Qt::black);
        out.root->setParentItem(out.window->contentItem());
        out.window->resize(out.view->panelSize().toSize());
        out.root->setSize(out.view->panelSize());
        out.window->show();
        out.view->startReveal();
        return out;
    }

    QQmlEngine m_engine;
};

QTEST_MAIN(TestBoardViews)
#include "tst_boardviews.moc"
