/*
 * Steps a column of cards by hand through a fake screen, pointer and Escape watch, and checks
 * order, placement, folding, hovering and lifetimes. A test sets the pointer and then calls
 * tick(), which is where the stack notices hovering and counts lives down by a quarter second.
 * relayout(false) puts the frames in place at once, so geometry can be compared without waiting;
 * tests about fades wait for opacity or visibility instead. Tests that count ticks run no event
 * loop in between, so their own calls are the ones that count.
 */
#include "LogTail.h"

#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "notch/CardStack.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using Slot = NotchStack::Slot;

// Lets the afterHover data column carry an optional, where an empty one is a case of its own.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// One 1440 x 900 screen with a 24 px top panel. In y-down terms the first
// card's top is at 34 and the column is centred on x 720.
ScreenSpace oneScreen()
{
    return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 876)}});
}

// Counts by lifetime: the constructor adds one and the destructor takes it away, so the counter
// shows how many watches the stack holds right now.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(int& count)
        : m_count(count)
    {
        ++m_count;
    }
    ~EscapeWatch() override { --m_count; }

private:
    int& m_count;
};

// The stack must stay the last member. Its initialiser calls deps(), whose lambdas capture this,
// and its destruction may still lower escapeWatches through a watch, so the other members have to
// be built before it and outlive it.
struct Fixture {
    // Near the bottom left corner, well away from the column around x 720, so nothing is hovered
    // until a test moves it.
    QPointF pointer{5, 890};
    int escapeWatches = 0;
    // Empty until the stack asks for its first watch; calling it earlier would throw. It keeps the
    // latest callback even after the watch itself is gone.
    std::function<void()> escape;
    CardStack stack{deps()};

    CardStack::Dependencies deps()
    {
        CardStack::Dependencies d;
        d.screens = [] { return oneScreen(); };
        d.pointer = [this] { return pointer; };
        d.watchEscape = [this](std::function<void()> onEscape) -> std::unique_ptr<QObject> {
            escape = std::move(onEscape);
            return std::make_unique<EscapeWatch>(escapeWatches);
        };
        return d;
    }
};

} // namespace

class CardStackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so the log folder is settled before a card can cause a
    // line to be written.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_logFolder.path())); }
    void ordersBySlotThenArrival();
    void presentAgainUpdatesInPlace();
    void placesUnderTheNotch();
    void clearAllSparesCardsWithoutClear();
    void escapeWatchOnlyWithTwoCards();
    void dismissThenPresentStaysMapped();
    void releasedPanelOutlivesFade();
    void destroyedPanelLeavesColumn();
    void lowestEdge();
    void tenSecondLife();
    void hoverHoldsEveryLife();
    void afterHover_data();
    void afterHover();
    void lifeRegisteredWhileHoveredStartsHeld();
    void hoverArea_data();
    void hoverArea();
    void foldTabUnfoldsAndFolds();
    void tickerStopsWhenEmpty();
    void aCardThatMeasuresLateIsNoZeroCard();

private:
    QTemporaryDir m_logFolder;
};

void CardStackTest::ordersBySlotThenArrival()
{
    Fixture f;
    QWindow notice, talk, countdown, notice2;
    f.stack.present(&notice, Slot::Notice, "Crash report", {}, QSizeF(400, 100));
    f.stack.present(&talk, Slot::Talk, "Talk", {}, QSizeF(400, 100));
    f.stack.present(&countdown, Slot::Countdown, "Meeting", {}, QSizeF(400, 100));
    f.stack.present(&notice2, Slot::Notice, "Mic trouble", {}, QSizeF(400, 100));
    // The slot decides first, whatever the order of arrival: the talk came second and the
    // countdown third, yet both precede the notices. The two notices share a slot and keep the
    // order they came in.
    QCOMPARE(f.stack.panels(), (QList<QWindow*>{&talk, &countdown, &notice, &notice2}));
    QVERIFY(f.stack.holds(&notice));
    QVERIFY(notice.isVisible());
}

void CardStackTest::presentAgainUpdatesInPlace()
{
    Fixture f;
    QWindow a, b, c;
    int cleared = 0;
    f.stack.present(&a, Slot::Notice, "First", [&] { ++cleared; }, QSizeF(400, 100));
    f.stack.present(&b, Slot::Reply, "Reply", [] {}, QSizeF(400, 100));
    f.stack.present(&c, Slot::Chips, "Chips", [] {}, QSizeF(400, 100));
    // Presenting a held panel again takes over the new size but not the new slot: Talk would sort
    // it first, yet it stays last. The empty function does not replace the first clear callback
    // either, which is why clearAll still counts one.
    f.stack.present(&a, Slot::Talk, QString(), {}, QSizeF(400, 150));
    QCOMPARE(f.stack.panels(), (QList<QWindow*>{&b, &c, &a}));
    f.stack.relayout(false);
    QCOMPARE(a.height(), 150);
    f.stack.clearAll();
    QCOMPARE(cleared, 1);
}

void CardStackTest::placesUnderTheNotch()
{
    Fixture f;
    QWindow a, b;
    f.stack.present(&a, Slot::Talk, "Talk", {}, QSizeF(400, 100));
    // Centred on 720 a 400 wide card starts at 720 - 200 = 520, and its top is 10 below the 24 px
    // panel.
    QTRY_COMPARE_WITH_TIMEOUT(a.geometry(), QRect(520, 34, 400, 100), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(a.opacity(), 1.0, 20000);
    f.stack.present(&b, Slot::Notice, "Notice", {}, QSizeF(300, 80));
    f.stack.relayout(false);
    // The second card starts 10 below the first, 34 + 100 + 10 = 144, and is centred by its own
    // width, 720 - 150 = 570.
    QCOMPARE(b.geometry(), QRect(570, 144, 300, 80));
    QVERIFY(!b.flags().testFlag(Qt::WindowTransparentForInput));
}

void CardStackTest::clearAllSparesCardsWithoutClear()
{
    Fixture f;
    QWindow panels[5];
    QStringList cleared;
    const Slot slots[] = {Slot::Talk, Slot::Countdown, Slot::Step, Slot::Reply, Slot::Notice};
    for (int i = 0; i < 5; ++i) {
        QWindow* panel = &panels[i];
        // Stays empty for the countdown and the step, which marks them as cards that clearAll must
        // leave alone.
        std::function<void()> clear;
        if (slots[i] != Slot::Countdown && slots[i] != Slot::Step)
            clear = [&f, &cleared, panel, i] {
                // The callback removes its own card while clearAll is still working through the
                // cards, so the stack has to bear being changed from inside. The list records that
                // 0, 3 and 4 are called once each, in column order.
                cleared << QString::number(i);
                f.stack.dismiss(panel);
            };
        f.stack.present(panel, slots[i], QString::number(i), clear, QSizeF(400, 60));
    }
    f.stack.clearAll();
    QCOMPARE(cleared, (QStringList{"0", "3", "4"}));
    QCOMPARE(f.stack.panels(), (QList<QWindow*>{&panels[1], &panels[2]}));
    QVERIFY(!f.stack.unfolded());
}

void CardStackTest::escapeWatchOnlyWithTwoCards()
{
    Fixture f;
    QWindow a, b;
    int cleared = 0;
    f.stack.present(&a, Slot::Reply, "A", [&] { ++cleared; }, QSizeF(400, 100));
    // One card needs no watch; the second brings exactly one for the whole column, not one per
    // card.
    QCOMPARE(f.escapeWatches, 0);
    f.stack.present(&b, Slot::Notice, "B", [&] { ++cleared; }, QSizeF(400, 100));
    QCOMPARE(f.escapeWatches, 1);
    QVERIFY(f.stack.showsClearAll());

    f.escape(); // the pointer is elsewhere
    // Lets a queued clear run, so that the zero below is not read too early.
    QCoreApplication::processEvents();
    QCOMPARE(cleared, 0);

    f.stack.relayout(false);
    // Inside the first card, which spans x 520 to 920 and y 34 to 134. The stack learns of the
    // move at the next tick, so Escape pressed before that would still find nothing hovered.
    f.pointer = QPointF(720, 60);
    f.stack.tick();
    QVERIFY(f.stack.hovered());
    f.escape();
    QTRY_COMPARE_WITH_TIMEOUT(cleared, 2, 20000);

    // The callbacks here only count, so both cards are still held; dropping to one card ends the
    // watch at once.
    f.stack.dismiss(&b);
    QCOMPARE(f.escapeWatches, 0);
}

void CardStackTest::dismissThenPresentStaysMapped()
{
    Fixture f;
    QWindow a;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    QTRY_COMPARE_WITH_TIMEOUT(a.opacity(), 1.0, 20000);
    // The stack lets go of the card at once while the window is still fading. Presenting it again
    // in that time must cancel the pending hide, or the returned card would vanish.
    f.stack.dismiss(&a);
    QVERIFY(!f.stack.holds(&a));
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    QTRY_COMPARE_WITH_TIMEOUT(a.opacity(), 1.0, 20000);
    QVERIFY(a.isVisible());

    f.stack.dismiss(&a);
    QTRY_VERIFY_WITH_TIMEOUT(!a.isVisible(), 20000);
}

void CardStackTest::releasedPanelOutlivesFade()
{
    Fixture f;
    QWindow a, b;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    f.stack.present(&b, Slot::Notice, "B", {}, QSizeF(400, 100));
    // A released card leaves panels() and gives up its place, but the stack still holds it and its
    // window stays visible until dismiss.
    f.stack.release(&a);
    QVERIFY(f.stack.holds(&a));
    QCOMPARE(f.stack.panels(), QList<QWindow*>{&b});
    f.stack.relayout(false);
    QCOMPARE(b.geometry().top(), 34); // the column closed up
    QVERIFY(a.isVisible());
    f.stack.dismiss(&a);
    QVERIFY(!f.stack.holds(&a));
    QTRY_VERIFY_WITH_TIMEOUT(!a.isVisible(), 20000);
}

void CardStackTest::destroyedPanelLeavesColumn()
{
    Fixture f;
    // On the heap, so that it can be deleted while the stack holds it. The stack must forget the
    // pointer by itself, as no dismiss is called.
    auto* a = new QWindow;
    QWindow b;
    f.stack.present(a, Slot::Talk, "A", {}, QSizeF(400, 100));
    f.stack.present(&b, Slot::Notice, "B", {}, QSizeF(400, 100));
    delete a;
    QCOMPARE(f.stack.panels(), QList<QWindow*>{&b});
    f.stack.relayout(false);
    QCOMPARE(b.geometry().top(), 34);
}

void CardStackTest::lowestEdge()
{
    Fixture f;
    QWindow a;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    f.stack.relayout(false);
    // The strip covers x 0 to 100 and the card starts at 520, so there is no edge to report. The
    // next strip crosses the card and gives its bottom, 34 + 100 = 134.
    QCOMPARE(f.stack.lowestEdge(QRectF(0, 0, 100, 900)), std::nullopt);
    QCOMPARE(f.stack.lowestEdge(QRectF(700, 0, 10, 900)), std::optional<double>(134));
    // Moving to a taller place counts both frames.
    a.setGeometry(520, 300, 400, 100);
    // The window was moved without telling the stack: its planned frame ends at 134, its real one
    // at 300 + 100 = 400, and the lower of the two counts.
    QCOMPARE(f.stack.lowestEdge(QRectF(700, 0, 10, 900)), std::optional<double>(400));
}

void CardStackTest::tenSecondLife()
{
    Fixture f;
    QWindow a;
    int ended = 0;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    // Ends by dismissing its own card from within tick(), so the stack must cope with losing a
    // card while it counts lives.
    NotchLife life(10, [&] {
        ++ended;
        f.stack.dismiss(&a);
    });
    f.stack.setLife(&a, &life);
    QCOMPARE(life.secondsLeft(), 10);
    f.stack.tick();
    // 9.75 s are left and are shown as 10, since part seconds round up. After 39 ticks 0.25 s is
    // left, shown as 1, and the fortieth tick ends it.
    QCOMPARE(life.secondsLeft(), 10);
    for (int i = 1; i < 39; ++i)
        f.stack.tick();
    QCOMPARE(life.secondsLeft(), 1);
    QCOMPARE(ended, 0);
    f.stack.tick();
    QCOMPARE(ended, 1);
    QVERIFY(!f.stack.holds(&a));
    f.stack.tick();
    QCOMPARE(ended, 1);

    // A length below zero ends at the first tick, and this life runs although its panel is no
    // longer held.
    NotchLife brief(-1, [&] { ++ended; });
    f.stack.setLife(&a, &brief);
    f.stack.tick();
    QCOMPARE(ended, 2);
}

void CardStackTest::hoverHoldsEveryLife()
{
    Fixture f;
    QWindow a, b;
    f.stack.present(&a, Slot::Talk, "A", {}, QSizeF(400, 100));
    f.stack.present(&b, Slot::Notice, "B", {}, QSizeF(400, 100));
    f.stack.relayout(false);
    NotchLife lifeA(10, [] {}), lifeB(10, [] {});
    f.stack.setLife(&a, &lifeA);
    f.stack.setLife(&b, &lifeB);
    QSignalSpy hovered(&f.stack, &NotchStack::hoveredChanged);
    // The pointer is over the first card only, yet both lives must stop: hovering holds the whole
    // column. Eight ticks would otherwise have cost each life 2 s.
    f.pointer = QPointF(720, 60);
    for (int i = 0; i < 8; ++i)
        f.stack.tick();
    QCOMPARE(hovered.count(), 1);
    QVERIFY(lifeA.held() && lifeB.held());
    QCOMPARE(lifeA.remaining(), 10.0);
    QCOMPARE(lifeB.remaining(), 10.0);
    f.pointer = QPointF(5, 890);
    f.stack.tick();
    QVERIFY(!lifeA.held() && !lifeB.held());
    // The tick that notices the pointer leaving also counts, so 10 becomes 9.75 straight away.
    QCOMPARE(lifeB.remaining(), 9.75);
}

void CardStackTest::afterHover_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<std::optional<double>>("afterHover");
    QTest::addColumn<double>("left");
    // `left` is what remains at the moment the pointer leaves, before that tick's quarter second
    // comes off.
    QTest::newRow("4 s after a long look") << 15.0 << std::optional<double>(4) << 4.0;
    QTest::newRow("raised to 0.5") << 15.0 << std::optional<double>(0.2) << 0.5;
    QTest::newRow("capped at the total") << 20.0 << std::optional<double>(60) << 20.0;
    QTest::newRow("none keeps what it had") << 15.0 << std::optional<double>() << 15.0;
}

void CardStackTest::afterHover()
{
    QFETCH(double, total);
    QFETCH(std::optional<double>, afterHover);
    QFETCH(double, left);
    Fixture f;
    QWindow a;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    f.stack.relayout(false);
    NotchLife life(total, afterHover, [] {});
    f.stack.setLife(&a, &life);
    f.pointer = QPointF(720, 60);
    f.stack.tick();
    f.pointer = QPointF(5, 890);
    f.stack.tick(); // leaves, then counts one tick down
    // For the first row, 15 is replaced by 4 on leaving and the same tick takes it to 3.75.
    // Quarter seconds are exact in binary, so comparing doubles directly works.
    QCOMPARE(life.remaining(), left - 0.25);
}

void CardStackTest::lifeRegisteredWhileHoveredStartsHeld()
{
    Fixture f;
    QWindow a;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    f.stack.relayout(false);
    f.pointer = QPointF(720, 60);
    f.stack.tick();
    NotchLife life(5, [] {});
    f.stack.setLife(&a, &life);
    // No tick has run since setLife, so the life must take the hover state from the stack as it is
    // registered.
    QVERIFY(life.held());
    f.stack.tick();
    QCOMPARE(life.remaining(), 5.0);
}

void CardStackTest::hoverArea_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<bool>("over");
    // The one placed card is (520, 34) 400 x 100; the second is folded.
    QTest::newRow("on the card") << QPointF(600, 80) << true;
    // The hover area reaches a little beyond the card: 3 away counts and 6 away does not, so the
    // margin lies somewhere between.
    QTest::newRow("3 pt left of it") << QPointF(517, 80) << true;
    QTest::newRow("3 pt below it") << QPointF(600, 137) << true;
    QTest::newRow("6 pt left of it") << QPointF(514, 80) << false;
    QTest::newRow("on the tab") << QPointF(720, 170) << true;
    QTest::newRow("elsewhere") << QPointF(100, 600) << false;
}

void CardStackTest::hoverArea()
{
    QFETCH(QPointF, pointer);
    QFETCH(bool, over);
    CardStack::Dependencies d;
    // The usable area ends at y 300. The second card would run from 144 to 344, which does not
    // fit, so it folds and leaves a tab.
    d.screens = [] { return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 276)}}); };
    d.pointer = [&pointer] { return pointer; };
    CardStack stack(d);
    QWindow a, b;
    stack.present(&a, Slot::Talk, "A", {}, QSizeF(400, 100));
    stack.present(&b, Slot::Notice, "B", {}, QSizeF(400, 200));
    stack.relayout(false);
    // The plan names folded cards by their index in the column, so 1 is the second card. A folded
    // window is fully transparent and lets input through, so it cannot catch clicks meant for what
    // is beneath.
    QCOMPARE(stack.lastPlan().folded, QList<qsizetype>{1});
    QVERIFY(b.flags().testFlag(Qt::WindowTransparentForInput));
    QCOMPARE(b.opacity(), 0.0);
    stack.tick();
    QCOMPARE(stack.hovered(), over);
}

void CardStackTest::foldTabUnfoldsAndFolds()
{
    QPointF pointer(100, 600);
    CardStack::Dependencies d;
    // 300 px below the notch before the three-quarter line... and a low floor.
    d.screens = [] { return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 876)}}); };
    d.pointer = [&pointer] { return pointer; };
    CardStack stack(d);
    QWindow a, b, c;
    stack.present(&a, Slot::Talk, "A", {}, QSizeF(400, 300));
    stack.present(&b, Slot::Reply, "B", {}, QSizeF(400, 300));
    stack.present(&c, Slot::Notice, "C", {}, QSizeF(400, 100));
    stack.relayout(false);
    QCOMPARE(stack.foldedLabels(), (QStringList{"B", "C"}));
    // The plan's frames count y upwards while the pointer counts it downwards, so the tab is
    // converted before the pointer is put on it.
    const QRectF tab = oneScreen().toYDown(*stack.lastPlan().tab);

    pointer = tab.center();
    stack.tick();
    QVERIFY(stack.unfolded());
    QVERIFY(stack.lastPlan().frames[1].has_value());
    // Puts the unfolded cards at their final places, as the pointer is aimed at the second one's
    // geometry next.
    stack.relayout(false);

    pointer = QPointF(720, b.geometry().center().y());
    stack.tick();
    QVERIFY(stack.unfolded());

    // Away from both cards and tab, a single tick folds the column again, with the same labels as
    // before.
    pointer = QPointF(100, 600);
    stack.tick();
    QVERIFY(!stack.unfolded());
    QCOMPARE(stack.foldedLabels(), (QStringList{"B", "C"}));
}

void CardStackTest::tickerStopsWhenEmpty()
{
    Fixture f;
    QWindow a, b;
    f.stack.present(&a, Slot::Notice, "A", {}, QSizeF(400, 100));
    f.stack.present(&b, Slot::Notice, "B", {}, QSizeF(400, 100));
    QVERIFY(f.stack.ticking());
    // One second is four ticks. The first is spent before the ticking() check and the loop adds
    // four, so the life is over by the end of it.
    NotchLife life(1, [] {});
    f.stack.setLife(&a, &life);
    f.stack.release(&a);
    f.stack.dismiss(&b);
    f.stack.tick();
    QVERIFY(f.stack.ticking()); // the released card's life still runs
    for (int i = 0; i < 4; ++i)
        f.stack.tick();
    QVERIFY(life.ended());
    // With no card in the column and no life running, one more tick finds nothing to do and stops
    // the ticker.
    f.stack.tick();
    QVERIFY(!f.stack.ticking());
}

// A card whose view has its size only after it showed (the job-finished
// notice's deck) is no 0 × 0 card; one that never has a size is said so.
void CardStackTest::aCardThatMeasuresLateIsNoZeroCard()
{
    QTemporaryDir dir;
    QFile view(dir.filePath(QStringLiteral("Late.qml")));
    QVERIFY(view.open(QIODevice::WriteOnly));
    // `ready` switches the view's implicit size from 0 × 0 to 300 × 80, which stands for a view
    // that measures itself late.
    view.write("import QtQuick\nItem { property bool ready: false; implicitWidth: ready ? 300 : 0;"
               " implicitHeight: ready ? 80 : 0 }\n");
    view.close();
    QQmlEngine engine;
    Fixture f;
    test::LogTail log;
    NotchCardPanel late(engine, QUrl::fromLocalFile(view.fileName()), {});
    NotchCardPanel never(engine, QUrl::fromLocalFile(view.fileName()), {});
    QVERIFY(late.card() && never.card());
    f.stack.present(&late, Slot::Notice, "Late", {}, late.fittingSize());
    f.stack.present(&never, Slot::Notice, "Never", {}, never.fittingSize());
    QVERIFY(late.fittingSize().isEmpty());
    late.card()->setProperty("ready", true);
    // The late card gets a real size before it is dismissed, so it must not be reported; the other
    // one never does and must be, exactly once.
    f.stack.resize(&late, late.fittingSize());
    f.stack.dismiss(&late);
    f.stack.dismiss(&never);
    // Pushes pending lines out before the log is read back.
    DiagnosticLog::shared().flush();
    QCOMPARE(log.lines().filter(QStringLiteral("measures 0")),
             QStringList{QStringLiteral("notch: the card \u201cNever\u201d measures 0 \u00d7 0")});
}

QTEST_MAIN(CardStackTest)
#include "tst_cardstack.moc"
