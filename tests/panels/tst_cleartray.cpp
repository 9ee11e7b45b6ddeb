/*
 * Checks when the clear tray counts the screen as marked, which display it picks, where its pill
 * goes and in what order it clears. Marks stands in for the rest of the program: its callbacks
 * read plain fields and note each clearing in a list, so a test sets fields, calls refresh() and
 * looks at the panel and the fake stack's calls. The pill's place is tested from a table with no
 * window; the last two tests open a real panel.
 */
#include "kit/surface/NotchCardPanel.h"
#include "panels/ClearTrayPlace.h"
#include "panels/ScreenClearTray.h"

#include "FakeNotchStack.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The modules are static plugins; without these lines the linker could leave out the QML that the
// panel loads.
Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

using Rect = std::optional<QRectF>;

// A stack whose lowest edge is set by the test.
class EdgeStack : public test::FakeNotchStack {
public:
    std::optional<double> edge;
    // Ignores the region it is asked about, so one number holds for every display. No value means
    // that no card hangs there.
    std::optional<double> lowestEdge(const QRectF&) const override { return edge; }
};

// What the tray reads, as the test sets it, and what it clears, in order.
struct Marks {
    bool overlay = false;
    bool guide = false;
    QRectF overlayBounds;
    bool boards = false;
    Rect boardScreen;
    bool sketches = false;
    Rect sketchScreen;
    bool drawing = false;
    Rect drawnScreen;
    Rect island;
    // The pointer's display, the last resort when no mark names one; by default it is the whole
    // single screen.
    QRectF underMouse{0, 0, 1920, 1080};
    QStringList cleared;

    // The callbacks capture this and read the fields at each call. A change shows at the next
    // refresh, and the Marks must outlive the tray. Tests that only ask questions pass null for
    // the stack and the engine.
    ScreenClearTray::Services services(NotchStack* stack, QQmlEngine* engine)
    {
        ScreenClearTray::Services s;
        s.stack = stack;
        s.engine = engine;
        s.screens = [] { return ScreenSpace({{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}}); };
        s.overlayMarks = [this] { return overlay; };
        s.overlayGuide = [this] { return guide; };
        s.overlayBounds = [this] { return overlayBounds; };
        s.boardsOpen = [this] { return boards; };
        s.boardScreen = [this] { return boardScreen; };
        s.sketchesOpen = [this] { return sketches; };
        s.sketchScreen = [this] { return sketchScreen; };
        s.drawingMarks = [this] { return drawing; };
        s.drawnScreen = [this] { return drawnScreen; };
        s.island = [this] { return island; };
        s.underMouse = [this] { return underMouse; };
        // Makes a callback that notes its name. It keeps only the pointer, which is fine for the
        // string literals passed here.
        const auto clears = [this](const char* what) {
            return [this, what] { cleared << QLatin1String(what); };
        };
        // Drops its flag after noting the call, as real clearing would; otherwise hasMarks() would
        // stay true afterwards. The cards and the strip have no flag because hasMarks() doesn't
        // ask about them.
        s.clearOverlay = [this, clear = clears("marks")] {
            clear();
            overlay = false;
        };
        s.clearAnswerCard = clears("answer card");
        s.closeResultCard = clears("result card");
        s.closeBoards = [this, clear = clears("boards")] {
            clear();
            boards = false;
        };
        s.closeSketches = [this, clear = clears("sketches")] {
            clear();
            sketches = false;
        };
        s.hideStrip = clears("strip");
        s.clearDrawing = [this, clear = clears("pen")] {
            clear();
            drawing = false;
        };
        return s;
    }
};

} // namespace

class TstClearTray : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Lets the engine find the QML modules that are built into the program's resources.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void hasMarks_data();
    void hasMarks();
    void markedRegion_data();
    void markedRegion();
    void pillFrame_data();
    void pillFrame();
    void refreshShowsAndHides();
    void clearEverythingInOrder();

private:
    // Lent to the trays, which are local to each test and so are gone before it.
    QQmlEngine m_engine;
};

void TstClearTray::hasMarks_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("guide");
    QTest::addColumn<bool>("boards");
    QTest::addColumn<bool>("sketches");
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("marks");
    QTest::newRow("nothing") << false << false << false << false << false << false;
    QTest::newRow("marks") << true << false << false << false << false << true;
    // A guide's marks don't count on their own, so the pill stays away; the next row shows that
    // they don't hide a board either.
    QTest::newRow("a guide's marks alone") << true << true << false << false << false << false;
    QTest::newRow("a guide and a board") << true << true << true << false << false << true;
    QTest::newRow("a sketch") << false << false << false << true << false << true;
    QTest::newRow("pen strokes") << false << false << false << false << true << true;
}

void TstClearTray::hasMarks()
{
    QFETCH(bool, overlay);
    QFETCH(bool, guide);
    QFETCH(bool, boards);
    QFETCH(bool, sketches);
    QFETCH(bool, drawing);
    QFETCH(bool, marks);
    Marks m;
    m.overlay = overlay;
    m.guide = guide;
    m.boards = boards;
    m.sketches = sketches;
    m.drawing = drawing;
    ScreenClearTray tray(m.services(nullptr, nullptr));
    QCOMPARE(tray.hasMarks(), marks);
}

void TstClearTray::markedRegion_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("guide");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<Rect>("drawn");
    QTest::addColumn<Rect>("board");
    QTest::addColumn<Rect>("sketch");
    QTest::addColumn<QRectF>("region");
    const QRectF left(-1280, 0, 1280, 1024);
    const QRectF main(0, 0, 1920, 1080);
    const QRectF right(1920, -200, 1600, 900);
    // The rows fix an order: the overlay, then pen strokes, the board, the sketch and last the
    // pointer's display. Here the first three each name another display and the overlay wins.
    QTest::newRow("the overlay's display") << true << false << left << true << Rect(right) << Rect(main) << Rect() << left;
    // The overlay has marks but no bounds to name a display, so the pen's display is taken.
    QTest::newRow("zero bounds fall through") << true << false << QRectF() << true << Rect(right) << Rect() << Rect()
                                              << right;
    QTest::newRow("a guide's marks fall through") << true << true << left << false << Rect() << Rect(right) << Rect()
                                                  << right;
    QTest::newRow("pen strokes") << false << false << QRectF() << true << Rect(left) << Rect(right) << Rect() << left;
    QTest::newRow("the newest board") << false << false << QRectF() << false << Rect() << Rect(right) << Rect(left)
                                      << right;
    QTest::newRow("the newest sketch") << false << false << QRectF() << false << Rect() << Rect() << Rect(left) << left;
    QTest::newRow("under the pointer") << false << false << QRectF() << false << Rect() << Rect() << Rect() << main;
}

void TstClearTray::markedRegion()
{
    QFETCH(bool, overlay);
    QFETCH(bool, guide);
    QFETCH(QRectF, bounds);
    QFETCH(bool, drawing);
    QFETCH(Rect, drawn);
    QFETCH(Rect, board);
    QFETCH(Rect, sketch);
    QFETCH(QRectF, region);
    Marks m;
    m.overlay = overlay;
    m.guide = guide;
    m.overlayBounds = bounds;
    m.drawing = drawing;
    m.drawnScreen = drawn;
    m.boardScreen = board;
    m.sketchScreen = sketch;
    ScreenClearTray tray(m.services(nullptr, nullptr));
    QCOMPARE(tray.markedRegion(), region);
}

void TstClearTray::pillFrame_data()
{
    // The region and the card edge are y-down like the screens, while the island is y-up.
    // pillFrame() answers y-up, and the test turns that back before comparing.
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<Rect>("island");
    QTest::addColumn<std::optional<double>>("edge");
    QTest::addColumn<QRectF>("frame"); // y-down
    const QList<QRect> one{QRect(0, 0, 1920, 1080)};
    const QRectF main(0, 0, 1920, 1080);
    // The pill's bottom 64 + 40 below the top, the window 30 lower.
    QTest::newRow("top of the region") << one << main << Rect() << std::optional<double>() << QRectF(860, 56, 200, 78);
    // Island y-up 1080-60 .. 1080-20 (y-down 20..60): the pill's top 10 below it.
    QTest::newRow("below the island") << one << main << Rect(QRectF(800, 1020, 320, 40)) << std::optional<double>()
                                      << QRectF(860, 62, 200, 78);
    // The island lies to the right of the region, so it doesn't push the pill down.
    QTest::newRow("an island elsewhere") << one << main << Rect(QRectF(3000, 1020, 320, 40))
                                         << std::optional<double>() << QRectF(860, 56, 200, 78);
    // The pill starts 10 below the card, at 310, and the window 8 above the pill, at 302.
    QTest::newRow("below the lowest card") << one << main << Rect() << std::optional<double>(300)
                                           << QRectF(860, 302, 200, 78);
    // 10 below this card would be 30, higher than the usual 64, so the usual place holds.
    QTest::newRow("a short card stays above the top line") << one << main << Rect() << std::optional<double>(20)
                                                           << QRectF(860, 56, 200, 78);
    // 10 below the card would be 1085, off the region. The pill is held at 1040 to 1080, so its
    // window starts at 1032 and only the window's lower margin hangs over.
    QTest::newRow("the floor: the region's bottom") << one << main << Rect() << std::optional<double>(1075)
                                                    << QRectF(860, 1032, 200, 78);
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(-1280, -300, 1280, 1024)};
    QTest::newRow("a screen left of and above the primary")
        << two << QRectF(-1280, -300, 1280, 1024) << Rect() << std::optional<double>() << QRectF(-740, -244, 200, 78);
    // The region ends at -300 + 1024 = 724, so the pill is held at 684 and the window starts at
    // 676. The edge of 900 is a global position, not one counted from the region's top.
    QTest::newRow("the floor on that screen") << two << QRectF(-1280, -300, 1280, 1024) << Rect()
                                              << std::optional<double>(900) << QRectF(-740, 676, 200, 78);
}

void TstClearTray::pillFrame()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRectF, region);
    QFETCH(Rect, island);
    QFETCH(std::optional<double>, edge);
    QFETCH(QRectF, frame);
    QList<ScreenSpace::Screen> list;
    for (const QRect& screen : screens)
        list.append({screen, screen});
    const ScreenSpace space(list);
    const QRectF yUp = ClearTrayPlace::pillFrame(space, region, island, [edge](const QRectF&) { return edge; });
    QCOMPARE(space.toYDown(yUp), frame);
}

void TstClearTray::refreshShowsAndHides()
{
    EdgeStack stack;
    Marks m;
    ScreenClearTray tray(m.services(&stack, &m_engine));
    // With nothing marked, no panel is made at all and the stack isn't asked to make room.
    tray.refresh();
    QVERIFY(!tray.panel());
    QVERIFY(!stack.calls.contains(QStringLiteral("relayout animated")));

    m.boards = true;
    m.boardScreen = QRectF(0, 0, 1920, 1080);
    tray.refresh();
    auto* panel = static_cast<NotchCardPanel*>(tray.panel());
    QVERIFY(panel);
    QVERIFY2(panel->error().isEmpty(), qPrintable(panel->error()));
    QVERIFY(panel->isVisible());
    // The same place as the table's first row: centred, (1920 - 200) / 2 = 860, and 56 down.
    QCOMPARE(panel->geometry(), QRect(860, 56, 200, 78));
    QCOMPARE(stack.calls.count(QStringLiteral("relayout animated")), 1);
    QVERIFY(stack.onLayout);

    // The stack's layout moves the pill below a card that now hangs over it.
    stack.edge = 200;
    // Plays the stack telling the tray that its cards have moved.
    stack.onLayout();
    QCOMPARE(panel->geometry(), QRect(860, 202, 200, 78));
    // Moving in answer to a layout must not ask for another one, or the two could set each other
    // off without end.
    QCOMPARE(stack.calls.count(QStringLiteral("relayout animated")), 1);

    m.boards = false;
    // Hiding asks for a layout too, so the cards can take back the room. The panel is hidden, not
    // deleted, and the pointer is still good on the next line.
    tray.refresh();
    QVERIFY(!panel->isVisible());
    QCOMPARE(stack.calls.count(QStringLiteral("relayout animated")), 2);
}

void TstClearTray::clearEverythingInOrder()
{
    EdgeStack stack;
    Marks m;
    m.overlay = true;
    m.boards = true;
    m.sketches = true;
    m.drawing = true;
    ScreenClearTray tray(m.services(&stack, &m_engine));
    // Brings the pill up first, so that its hiding at the end means something.
    tray.refresh();
    QVERIFY(tray.panel()->isVisible());
    // Drops what refresh() logged, so the first entry below comes from clearEverything().
    stack.calls.clear();
    tray.clearEverything();
    // The stack's own cards go first; its log is apart from the list of the other clearings,
    // checked next in full order.
    QCOMPARE(stack.calls.first(), QStringLiteral("clear all"));
    QCOMPARE(m.cleared,
             (QStringList{"marks", "answer card", "result card", "boards", "sketches", "strip", "pen"}));
    QVERIFY(!tray.hasMarks());
    // The test doesn't call refresh() again: clearEverything() has to take the pill down by
    // itself.
    QVERIFY(!tray.panel()->isVisible());
    QVERIFY(!tray.showing());
}

// Unlike the caption test this one opens a real panel, so it needs a GUI application.
QTEST_MAIN(TstClearTray)
#include "tst_cleartray.moc"
