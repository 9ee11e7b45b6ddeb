/*
 * Puts sticky cards on a private X server and checks them from outside: where their windows stand,
 * which pixels the screen shows and what the accessibility interface says. A Desk joins a
 * StickyCardDeck, which holds the cards, to a StickyPanelHost, which gives each its window. Cards
 * are made by passing JSON to the deck, and changes made at the windows are awaited in the deck's
 * data. A second Desk over the same folder plays a restart of the app. The symbol test runs once
 * without and once with a compositor.
 */
#include "kit/ScreenSpace.h"
#include "kit/StrokeSymbol.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/StickyCardDeck.h"
#include "panels/StickyPanelHost.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "QuickItems.h"
#include "ScreenPixels.h"
#include "Screenshot.h"
#include "TempDataFolder.h"
#include "XServer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

// A deck over a data folder with its panels on the X server.
struct Desk {
    QQmlEngine& engine;
    StickyCardDeck deck;
    // Declared after the deck, which its constructor takes, so it is built later and destroyed
    // first.
    StickyPanelHost host;

    // Deck and host need each other, so the link is closed in two steps: the host gets the deck
    // when built, and the deck gets the host's address in the body. The tests call load() only
    // after that, so loaded cards find a place to show their panels.
    Desk(QQmlEngine& e, const QString& folder)
        : engine(e)
        , deck({folder, platform::Clock::system(), {}, nullptr})
        , host(deck, e, [] { return true; })
    {
        deck.setPanels(&host);
    }
};

// The colours the pixel checks look for: fold and remove symbols in `muted` on `paper`, the tick
// in white on `green`. If the cards' colours change, these have to follow.
constexpr QRgb paper = qRgb(255, 232, 138);
constexpr QRgb muted = qRgb(122, 91, 0);
constexpr QRgb green = qRgb(24, 112, 63);

// How far a pixel stands from `from` towards `to`, 0 to 1.
double towards(QRgb seen, QRgb from, QRgb to)
{
    // A channel that is the same in both colours says nothing and would divide by zero, so it
    // counts as 0.
    const auto along = [](int s, int f, int t) { return t == f ? 0.0 : double(s - f) / (t - f); };
    return (along(qRed(seen), qRed(from), qRed(to)) + along(qGreen(seen), qGreen(from), qGreen(to))
            + along(qBlue(seen), qBlue(from), qBlue(to)))
        / 3;
}

// Whether the screen shows the stroke symbol `name`, `size` pixels square,
// centred in `item`, in `ink` on `ground`: the strokes the symbol has are
// inked, and nothing else is around it (a glyph from a font, or its
// missing-glyph box, is another shape), within `margin` pixels of its box.
// Empty when it does, else what was seen.
QString symbolShown(QQuickItem* item, const QString& name, double size, QRgb ground, QRgb ink, int margin)
{
    const QRectF box((item->width() - size) / 2, (item->height() - size) / 2, size, size);
    // The box on the screen, turned with the card.
    const QPointF origin = item->mapToGlobal(box.topLeft());
    // The steps on the screen for one unit along the item's own axes. They carry the card's turn
    // and scale; for an upright, unscaled card they are (1, 0) and (0, 1).
    const QPointF across = item->mapToGlobal(box.topLeft() + QPointF(1, 0)) - origin;
    const QPointF down = item->mapToGlobal(box.topLeft() + QPointF(0, 1)) - origin;
    const QPolygonF corners{origin, item->mapToGlobal(box.topRight()), item->mapToGlobal(box.bottomRight()),
                            item->mapToGlobal(box.bottomLeft())};
    // Rounded outwards so that no partly covered pixel is lost. The margin adds a ring of ground
    // in which stray ink is noticed.
    const QRect area = corners.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage expected(area.size(), QImage::Format_ARGB32_Premultiplied);
    // On a transparent ground the alpha alone tells where strokes are, so the black they are
    // painted in does not matter.
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        // The two steps become the rows of the matrix and the offset takes off the area's corner.
        // The symbol thus lands in the image where the card puts it on the screen.
        painter.setTransform(QTransform(across.x(), across.y(), down.x(), down.y(), origin.x() - area.x(),
                                        origin.y() - area.y()));
        StrokeSymbol::paintSymbol(&painter, name, QRectF(0, 0, size, size), Qt::black);
    }
    const QImage seen = test::screenPixels(area);
    if (seen.isNull())
        return QStringLiteral("no screen pixels");
    // Whether a painted pixel, however faint, is here or among the eight neighbours. This forgives
    // soft edges and a shift of one pixel.
    const auto near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (expected.rect().contains(x + dx, y + dy) && qAlpha(expected.pixel(x + dx, y + dy)) > 0)
                    return true;
        return false;
    };
    int strokes = 0, strokesInked = 0, inked = 0, inkedOnStrokes = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // Counts only the solid core of a stroke. Its soft edges mix with the ground and could
            // not be expected to look inked.
            const bool stroke = qAlpha(expected.pixel(x, y)) > 200;
            const double inkness = towards(seen.pixel(x, y), ground, ink);
            const bool hasInk = inkness > 0.5;
            strokes += stroke;
            // The scene graph samples the symbol's texture turned with the
            // card: its strokes come out a little lighter than painted.
            strokesInked += stroke && inkness > 0.3;
            inked += hasInk;
            inkedOnStrokes += hasInk && near(x, y);
        }
    }
    // The first share shows that the symbol is there, the second that no other shape is. With 30
    // stroke pixels and 40 inked ones, 24 and 36 must match. A name that paints nothing has no
    // strokes and fails here, where 0 >= 0 would pass.
    if (strokes > 0 && strokesInked >= strokes * 0.8 && inkedOnStrokes >= inked * 0.9)
        return {};
    return QStringLiteral("%1 of %2 stroke pixels inked, %3 of %4 inked pixels on the strokes")
        .arg(strokesInked)
        .arg(strokes)
        .arg(inkedOnStrokes)
        .arg(inked);
}

// Null for a null item and also where Qt has no interface for it, so a test should check the
// result once before using it.
QAccessibleInterface* accessible(QQuickItem* item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

} // namespace

class TestX11StickyPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    // Runs after each data row, even a failed one, so the compositor of one row cannot reach the
    // next.
    void cleanup() { g_server->stopCompositor(); }
    void panelsCascadeAndKeepADraggedCorner();
    void theButtonsDrawTheirSymbolsAndAreNamed_data();
    void theButtonsDrawTheirSymbolsAndAreNamed();

private:
    QQmlEngine m_engine;
};

void TestX11StickyPanels::panelsCascadeAndKeepADraggedCorner()
{
    test::TempDataFolder data;
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Kept outside the block because the second Desk has to find the same card by its id.
    QUuid first;
    {
        // Lives only to the end of the block. The next Desk starts from the folder alone, so what
        // it knows of the card must have been saved there.
        Desk desk(m_engine, data.path());
        desk.deck.load();
        QVERIFY(desk.deck.apply(R"({"title":"One","items":["a"]})"));
        QVERIFY(desk.deck.apply(R"({"title":"Two","items":["b"]})"));
        first = desk.deck.cards()[0].id;
        NotchCardPanel* one = desk.host.panel(first);
        NotchCardPanel* two = desk.host.panel(desk.deck.cards()[1].id);
        QVERIFY(QTest::qWaitForWindowExposed(one, 30000));
        QVERIFY(QTest::qWaitForWindowExposed(two, 30000));
        // On an available area 1280 wide at (0, 0) the first card stands at (936, 0) and the
        // second, moved by (-18, 28), at (918, 28).
        QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(visible.x() + visible.width() - 344, visible.y()), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(two->position(), one->position() + QPoint(-18, 28), 20000);

        // The user drags the first card.
        QTest::qWait(StickyPanelHost::fadeInMilliseconds + 100);
        // Moves the window from outside by its X id. The program is not told, so the host has to
        // learn of the move from the window system.
        g_server->run(QStringLiteral("xdotool"),
                      {QStringLiteral("windowmove"), QString::number(one->winId()), QStringLiteral("300"),
                       QStringLiteral("200")});
        QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(300, 200), 20000);
        // Waited for before the block ends, since leaving it destroys the Desk that has to record
        // the corner.
        QTRY_VERIFY_WITH_TIMEOUT(desk.deck.cards()[0].origin.has_value(), 20000);
    }
    // After a restart it opens where it was left.
    Desk desk(m_engine, data.path());
    desk.deck.load();
    NotchCardPanel* one = desk.host.panel(first);
    QVERIFY(one);
    QVERIFY(QTest::qWaitForWindowExposed(one, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(300, 200), 20000);
    // The deck keeps corners with y pointing up, so the expected point is converted. The
    // comparison also shows that reopening left the stored corner as it was.
    QCOMPARE(desk.deck.cards()[0].origin, ScreenSpace::current().toYUp(QPointF(300, 200)));
}

void TestX11StickyPanels::theButtonsDrawTheirSymbolsAndAreNamed_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// The fold, remove and tick symbols on the screen's pixels, each the app's
// own stroke symbol; every button named, a button's role and its press
// action read through the accessibility interface that the desktop's
// screen reader is served from.
void TestX11StickyPanels::theButtonsDrawTheirSymbolsAndAreNamed()
{
    QFETCH(bool, composited);
    if (composited)
        QVERIFY2(g_server->startCompositor(), qPrintable(g_server->errorString()));
    test::TempDataFolder data;
    Desk desk(m_engine, data.path());
    desk.deck.load();
    QVERIFY(desk.deck.apply(R"({"title":"Pack","items":["Passport","Charger","Tickets"]})"));
    // A copy, so its ids stay usable while the deck changes. Later checks read the deck again,
    // because this copy does not follow it.
    const StickyCard card = desk.deck.cards()[0];
    // Ticks Passport and leaves Charger open, which gives one row in each state for the checks
    // below.
    desk.deck.toggle(card.id, card.rows[0].id);
    NotchCardPanel* panel = desk.host.panel(card.id);
    QVERIFY(QTest::qWaitForWindowExposed(panel, 30000));
    QQuickItem* content = panel->contentItem();

    QQuickItem* fold = test::findItem(content, QStringLiteral("stickyFold"));
    QQuickItem* remove = test::findItem(content, QStringLiteral("stickyRemove"));
    QQuickItem* done = test::findItem(content, QStringLiteral("stickyRow-Passport"));
    QQuickItem* open = test::findItem(content, QStringLiteral("stickyRow-Charger"));
    QVERIFY(fold && remove && done && open);
    QString seen;
    // Takes fresh screen pixels on each try for up to 20 seconds, as drawing lags behind the
    // state. `seen` keeps the last mismatch for the failure message.
    const auto shows = [&](QQuickItem* item, const char* name, double size, QRgb ground, QRgb ink, int margin = 4) {
        return QTest::qWaitFor([&] {
            seen = symbolShown(item, QString::fromLatin1(name), size, ground, ink, margin);
            return seen.isEmpty();
        }, 20000);
    };
    // The data tag goes into the name, so the rows do not overwrite each other's pictures:
    // "sticky-fold-with-a-compositor".
    const auto keep = [](const char* name) {
        test::screenshot(QStringLiteral("sticky-") + QString::fromLatin1(name) + QStringLiteral("-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    };
    // keep() runs only when the symbol did not show. The comma then yields false, so the check
    // still fails after the picture is taken.
    QVERIFY2(shows(fold, "chevron.up", 11, paper, muted) || (keep("fold"), false), qPrintable(seen));
    QVERIFY2(shows(remove, "xmark", 11, paper, muted) || (keep("remove"), false), qPrintable(seen));
    // value(0) gives null for a row without children, where an index would be out of range. The
    // tick is checked with a margin of 1 instead of 4, which keeps the compared area on the green.
    QQuickItem* tickBox = done->childItems().value(0);
    QVERIFY(tickBox);
    // Inside the tick's disc.
    QVERIFY2(shows(tickBox, "checkmark", 9, green, qRgb(255, 255, 255), 1) || (keep("tick"), false), qPrintable(seen));

    // Named, each a button that presses as a click does.
    const QList<std::pair<QQuickItem*, QString>> named{{fold, QStringLiteral("Fold the sticky")},
                                                       {remove, QStringLiteral("Remove the sticky")},
                                                       {done, QStringLiteral("Passport")},
                                                       {open, QStringLiteral("Charger")}};
    for (const auto& [item, name] : named) {
        QAccessibleInterface* face = accessible(item);
        QVERIFY2(face, qPrintable(name));
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY2(face->actionInterface()
                     && face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(name));
    }
    // A ticked row reports itself as selected, which is how a screen reader can tell it from an
    // open one.
    QVERIFY(accessible(done)->state().selected);
    QVERIFY(!accessible(open)->state().selected);

    // Pressed through the accessibility interface, with no pointer involved, and awaited in the
    // deck. This proves that the action reaches the same data as a click would change.
    accessible(open)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(desk.deck.cards()[0].rows[1].done, 20000);
    accessible(fold)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(desk.deck.cards()[0].collapsed, 20000);
    // The name and the symbol both have to turn with the state, since the button now does the
    // opposite.
    QTRY_COMPARE_WITH_TIMEOUT(accessible(fold)->text(QAccessible::Name), QStringLiteral("Unfold the sticky"), 20000);
    QVERIFY2(shows(fold, "chevron.down", 11, paper, muted) || (keep("unfold"), false), qPrintable(seen));
    // Comes last: it empties the deck, and the items used above belong to the removed card's
    // panel.
    accessible(remove)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(desk.deck.cards().isEmpty(), 20000);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11StickyPanels, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11stickypanels.moc"
