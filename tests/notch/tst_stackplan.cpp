/*
 * Checks the arithmetic that places the cards: card sizes and a screen go in, and frames, folded
 * indexes, the fold tab and the "Clear all" button come out. plan_data() works out each expected
 * result by hand and plan() compares the four parts, with no window or application object. The y
 * axis runs up, so a card's top is its larger y and lower cards have smaller values. An empty
 * optional means the thing is not placed.
 */
#include "notch/StackPlan.h"

#include <QTest>

using namespace vimsel;

// Test data columns can hold only types known to Qt's meta-type system.
Q_DECLARE_METATYPE(StackPlan)
Q_DECLARE_METATYPE(StackPlan::Input)
Q_DECLARE_METATYPE(std::optional<QRectF>)

class StackPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void noScreenFoldsEverything();
};

namespace {

using Card = StackPlan::Card;
using Rect = std::optional<QRectF>;

// A 1440 x 900 screen with a 24 pt top panel; y-up.
ScreenFrames screen(double visibleBottom = 0, double visibleLeft = 0, double visibleWidth = 1440)
{
    // The usable top stays at 876 whatever the bottom is, so raising the bottom shortens the area
    // from below.
    return {QRectF(0, 0, 1440, 900), QRectF(visibleLeft, visibleBottom, visibleWidth, 876 - visibleBottom)};
}

StackPlan::Input input(QList<Card> cards, ScreenFrames frames = screen())
{
    StackPlan::Input in;
    in.screen = frames;
    in.cards = std::move(cards);
    return in;
}

QRectF centred(double width, double top, double height)
{
    // 720 is the screen's middle. A QRectF starts at its smaller y, so a top of 866 and a height
    // of 120 give y 746.
    return QRectF(720 - width / 2, top - height, width, height);
}

} // namespace

// Cards are placed from the top with gaps of 10. If they do not all fit, a card stays only when
// the tab fits beneath it as well. In "short last card after a failure" the second card would end
// at 576, above the limit of 566, but the tab would then reach 576 - 10 - 52 = 514. That card
// folds, and so does the short one behind it.
void StackPlanTest::plan_data()
{
    QTest::addColumn<StackPlan::Input>("in");
    QTest::addColumn<QList<Rect>>("frames");
    QTest::addColumn<QList<qsizetype>>("folded");
    QTest::addColumn<Rect>("tab");
    QTest::addColumn<Rect>("clear");

    // The first card's top is 34 pt below the screen's top.
    QTest::newRow("one card") << input({{QSizeF(400, 120), true}}) << QList<Rect>{centred(400, 866, 120)}
                              << QList<qsizetype>{} << Rect() << Rect();

    StackPlan::Input listening = input({{QSizeF(400, 120), true}});
    listening.talkRoom = 42 + 10;
    QTest::newRow("below the Talk card") << listening << QList<Rect>{centred(400, 814, 120)}
                                         << QList<qsizetype>{} << Rect() << Rect();

    // 300 pt available: top 866, limit 566.
    const ScreenFrames tight = screen(556);
    // The third card would run from 646 to 546, below the limit, so the tab takes its place and
    // ends at 594.
    QTest::newRow("three cards in 300 pt")
        << input({{QSizeF(400, 100), true}, {QSizeF(400, 100), true}, {QSizeF(400, 100), true}}, tight)
        << QList<Rect>{centred(400, 866, 100), centred(400, 756, 100), Rect()} << QList<qsizetype>{2}
        << Rect(centred(400, 646, 52)) << Rect();

    StackPlan::Input open = input({{QSizeF(400, 200), false}, {QSizeF(400, 200), false},
                                   {QSizeF(400, 200), false}, {QSizeF(400, 200), false}});
    open.unfolded = true;
    // Two cards end at 456, the tab takes 446 to 394, and a third card follows from 384 to 184. A
    // fourth would reach 174 - 200 = -26, below the floor of 10.
    QTest::newRow("unfolded below the tab as far as the floor")
        << open << QList<Rect>{centred(400, 866, 200), centred(400, 656, 200), centred(400, 384, 200), Rect()}
        << QList<qsizetype>{3} << Rect(centred(400, 446, 52)) << Rect();

    // 145 + 10 + 145 = 300. No room is set aside for a tab when everything fits.
    QTest::newRow("exact fit: no tab")
        << input({{QSizeF(400, 145), false}, {QSizeF(400, 145), false}}, tight)
        << QList<Rect>{centred(400, 866, 145), centred(400, 711, 145)} << QList<qsizetype>{} << Rect()
        << Rect();

    // The walk stops at the first card that fails with the tab's room.
    QTest::newRow("short last card after a failure")
        << input({{QSizeF(400, 100), false}, {QSizeF(400, 180), false}, {QSizeF(400, 10), false}}, tight)
        << QList<Rect>{centred(400, 866, 100), Rect(), Rect()} << QList<qsizetype>{1, 2}
        << Rect(centred(400, 756, 52)) << Rect();

    // Hung from 866 it would end at -1134. Its bottom is held at 10 instead, and its top runs off
    // the screen.
    QTest::newRow("a lone card taller than the screen is still placed")
        << input({{QSizeF(400, 2000), true}}) << QList<Rect>{QRectF(520, 10, 400, 2000)}
        << QList<qsizetype>{} << Rect() << Rect();

    // Centred, it would start at -30. The left margin asks for 10 and the right one for -70, and
    // the right one is applied last.
    QTest::newRow("right clamp wins over the left")
        << input({{QSizeF(1500, 100), true}}) << QList<Rect>{QRectF(1440 - 10 - 1500, 766, 1500, 100)}
        << QList<qsizetype>{} << Rect() << Rect();

    // One card with a clear action is enough. The button's top is one gap below the last card: 756
    // - 100 - 10.
    QTest::newRow("Clear all under two cards")
        << input({{QSizeF(400, 100), false}, {QSizeF(400, 100), true}})
        << QList<Rect>{centred(400, 866, 100), centred(400, 756, 100)} << QList<qsizetype>{} << Rect()
        << Rect(centred(124, 646, 32));

    QTest::newRow("no Clear all without a clear action")
        << input({{QSizeF(400, 100), false}, {QSizeF(400, 100), false}})
        << QList<Rect>{centred(400, 866, 100), centred(400, 756, 100)} << QList<qsizetype>{} << Rect()
        << Rect();

    StackPlan::Input marks = input({{QSizeF(400, 100), true}, {QSizeF(400, 100), true}});
    marks.trayHasMarks = true;
    QTest::newRow("no Clear all while the tray shows marks")
        << marks << QList<Rect>{centred(400, 866, 100), centred(400, 756, 100)} << QList<qsizetype>{}
        << Rect() << Rect();

    // Two cards fill the room exactly, so the button would fall below the floor.
    QTest::newRow("no Clear all below the floor")
        << input({{QSizeF(400, 145), true}, {QSizeF(400, 145), true}}, tight)
        << QList<Rect>{centred(400, 866, 145), centred(400, 711, 145)} << QList<qsizetype>{} << Rect()
        << Rect();
}

void StackPlanTest::plan()
{
    QFETCH(StackPlan::Input, in);
    QFETCH(QList<Rect>, frames);
    QFETCH(QList<qsizetype>, folded);
    QFETCH(Rect, tab);
    QFETCH(Rect, clear);
    const StackPlan plan = StackPlan::of(in);
    QCOMPARE(plan.frames, frames);
    QCOMPARE(plan.folded, folded);
    QCOMPARE(plan.tab, tab);
    QCOMPARE(plan.clear, clear);
}

void StackPlanTest::noScreenFoldsEverything()
{
    StackPlan::Input in;
    in.cards = {{QSizeF(400, 100), true}, {QSizeF(400, 100), true}};
    const StackPlan plan = StackPlan::of(in);
    // One empty entry per card keeps the indexes in step with the input, though nothing is placed
    // or listed as folded.
    QCOMPARE(plan.frames, (QList<Rect>{Rect(), Rect()}));
    QVERIFY(plan.folded.isEmpty());
    QVERIFY(!plan.tab && !plan.clear);
}

QTEST_APPLESS_MAIN(StackPlanTest)
#include "tst_stackplan.moc"
