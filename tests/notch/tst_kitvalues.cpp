/*
 * Checks pure calculations (age labels, dial arcs, wrapped rows, notch mark motion, chip places
 * and colours) against numbers worked out by hand. Most cases are rows of a table that one slot
 * fills and its partner reads and compares. The slots share nothing but a constant screen layout,
 * so each can run alone and in any order. Times are measured from a fixed instant, so results do
 * not depend on the day of the run.
 */
#include "kit/AgeLabel.h"
#include "kit/Palette.h"
#include "kit/surface/FlowRows.h"
#include "kit/surface/JobDial.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchMarkMotion.h"

#include <QTest>

using namespace vimsel;
using Arc = JobDial::Arc;

// Makes the enum known to Qt's meta type system, through which the caret column of the dial table
// is stored and fetched.
Q_DECLARE_METATYPE(JobDial::Caret)

class KitValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once for each row made by the slot of the same name plus _data, so
    // rename the two together.
    void ages_data();
    void ages();
    void dayMonthFollowsLocale();
    void dial_data();
    void dial();
    void dialScale();
    void flow_data();
    void flow();
    void flowPlacesRowsLeftAligned();
    void markTarget_data();
    void markTarget();
    void markSpring_data();
    void markSpring();
    void marksDrawn();
    void launchChipPlaces();
    void paletteByScheme();
};

// Rows sit on both sides of each change of unit. Counts round down: 3599 s is 59 whole minutes,
// and 86399 s is 23 whole hours. "Yesterday" goes by elapsed time, from 24 up to 48 hours, not by
// the calendar.
void KitValuesTest::ages_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("future") << qint64(-1) << "Just now";
    QTest::newRow("59 s") << qint64(59) << "Just now";
    QTest::newRow("60 s") << qint64(60) << "1 min ago";
    QTest::newRow("300 s") << qint64(300) << "5 min ago";
    QTest::newRow("3599 s") << qint64(3599) << "59 min ago";
    QTest::newRow("3600 s") << qint64(3600) << "1 h ago";
    QTest::newRow("86399 s") << qint64(86399) << "23 h ago";
    QTest::newRow("86400 s") << qint64(86400) << "Yesterday";
    QTest::newRow("172799 s") << qint64(172799) << "Yesterday";
}

void KitValuesTest::ages()
{
    // QFETCH finds a column by the variable's name and type, so both must match the table.
    QFETCH(qint64, seconds);
    QFETCH(QString, label);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QCOMPARE(timeAgoLabel(now.addSecs(-seconds), now), label);
    // An invalid date gives the same label as a future one.
    QCOMPARE(timeAgoLabel(QDateTime(), now), QStringLiteral("Just now"));
}

void KitValuesTest::dayMonthFollowsLocale()
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Exactly 48 hours, one second past the last "Yesterday" row, is where the label turns into a
    // date.
    const QDateTime date = now.addSecs(-172800);
    const QString english = timeAgoLabel(date, now, QLocale(QLocale::English, QLocale::UnitedStates));
    const QString german = timeAgoLabel(date, now, QLocale(QLocale::German, QLocale::Germany));
    // The label shows the local day, so the expected one is converted too; west of UTC-8 this
    // instant falls a day earlier.
    const QString day = QString::number(date.toLocalTime().date().day());
    QVERIFY2(english.startsWith(QStringLiteral("Jan")) && english.endsWith(day), qPrintable(english));
    QVERIFY2(german.startsWith(day + QStringLiteral(".")), qPrintable(german));
    QVERIFY(!english.contains(QString::number(date.date().year())));
}

void KitValuesTest::dial_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("ticks");
    QTest::addColumn<QList<Arc>>("segments");
    QTest::addColumn<JobDial::Caret>("caret");
    QTest::addColumn<QString>("label");
    // Arcs run from 0 to 1 around the ring. Each end is drawn in by this much, so neighbours stand
    // 0.035 apart: with five steps, one arc ends at 0.1825 and the next starts at 0.2175.
    const double g = 0.0175;
    QTest::newRow("no steps: a full ring and the tick")
        << 0 << 0 << false << true << QList<Arc>{{0, 1}} << JobDial::Caret::tick << "Done";
    // Surplus steps are cut to the total: 7 of 5 draws five arcs, not seven.
    QTest::newRow("more done than steps")
        << 7 << 5 << false << true
        << QList<Arc>{{g, 0.2 - g}, {0.2 + g, 0.4 - g}, {0.4 + g, 0.6 - g}, {0.6 + g, 0.8 - g}, {0.8 + g, 1 - g}}
        << JobDial::Caret::tick << "Done";
    QTest::newRow("one step: no gaps") << 1 << 1 << false << true << QList<Arc>{{0, 1}} << JobDial::Caret::tick
                                       << "Done";
    // Only finished steps get an arc, and a failure outranks progress in both caret and label.
    QTest::newRow("failed halfway") << 2 << 4 << true << true << QList<Arc>{{g, 0.25 - g}, {0.25 + g, 0.5 - g}}
                                    << JobDial::Caret::bang << "Stopped at step 2 of 4";
    QTest::newRow("under way") << 1 << 3 << false << true << QList<Arc>{{g, 1.0 / 3 - g}}
                               << JobDial::Caret::plain << "1 of 3 steps done";
    // Without ticks, a complete dial keeps the plain caret and reads "Finished" instead of "Done".
    QTest::newRow("done without ticks") << 3 << 3 << false << false
                                        << QList<Arc>{{g, 1.0 / 3 - g}, {1.0 / 3 + g, 2.0 / 3 - g}, {2.0 / 3 + g, 1 - g}}
                                        << JobDial::Caret::plain << "Finished";
    QTest::newRow("without ticks and no steps") << 0 << 0 << false << false << QList<Arc>{{0, 1}}
                                                << JobDial::Caret::plain << "Finished";
}

void KitValuesTest::dial()
{
    QFETCH(int, done);
    QFETCH(int, steps);
    QFETCH(bool, failed);
    QFETCH(bool, ticks);
    QFETCH(QList<Arc>, segments);
    QFETCH(JobDial::Caret, caret);
    QFETCH(QString, label);
    const JobDial dial = JobDial::of(done, steps, failed, ticks, QRectF(0, 0, 20, 18));
    // A failed QCOMPARE leaves the slot, so the loop below never indexes past the shorter list.
    QCOMPARE(dial.segments.size(), segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // qFuzzyCompare is relative and useless near 0, where an arc may start, so both sides are
        // shifted by 1.
        QVERIFY(qFuzzyCompare(1 + dial.segments[i].from, 1 + segments[i].from));
        QVERIFY(qFuzzyCompare(1 + dial.segments[i].to, 1 + segments[i].to));
    }
    QCOMPARE(dial.caret, caret);
    QCOMPARE(dial.accessibilityLabel, label);
}

void KitValuesTest::dialScale()
{
    const QRectF frame(0, 0, 20, 18);
    const JobDial dial = JobDial::of(0, 0, false, true, frame);
    // The visible mark spans 62 by 56 units. Height is the tighter fit in a 20 by 18 frame: 18 /
    // 56 = 0.321 against 20 / 62 = 0.323.
    QCOMPARE(dial.scale, 18.0 / 56);
    QVERIFY(qAbs(dial.lineWidth - 2.57) < 0.01);
    // The visible part of the mark is centred in the frame.
    const QPointF topLeft = JobDial::map(QPointF(18, 22), frame);
    const QPointF bottomRight = JobDial::map(QPointF(80, 78), frame);
    QVERIFY(qFuzzyCompare((topLeft.x() + bottomRight.x()) / 2, 10.0));
    QVERIFY(qFuzzyCompare((topLeft.y() + bottomRight.y()) / 2, 9.0));
    QCOMPARE(dial.radius, 20 * 18.0 / 56);
}

void KitValuesTest::flow_data()
{
    QTest::addColumn<QList<QSizeF>>("sizes");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<QList<qsizetype>>>("rows");
    QTest::addColumn<QSizeF>("measured");
    // An unbounded width must not leak into the result: with no children, the measured width is 0,
    // not infinity.
    const double open = std::numeric_limits<double>::infinity();
    QTest::newRow("no children") << QList<QSizeF>{} << 200.0 << QList<QList<qsizetype>>{} << QSizeF(200, 0);
    QTest::newRow("no children, open width") << QList<QSizeF>{} << open << QList<QList<qsizetype>>{}
                                             << QSizeF(0, 0);
    // The gap counts towards the fit: 96 + 8 + 96 = 200 stays, while 96 + 8 + 97 = 201 wraps.
    QTest::newRow("exact fit stays on one row")
        << QList<QSizeF>{{96, 28}, {96, 28}} << 200.0 << QList<QList<qsizetype>>{{0, 1}} << QSizeF(200, 28);
    QTest::newRow("one point over wraps")
        << QList<QSizeF>{{96, 28}, {97, 20}} << 200.0 << QList<QList<qsizetype>>{{0}, {1}} << QSizeF(200, 56);
    // Heights add up with a gap between rows only: 3 * 28 + 2 * 8 = 100. The 500 wide child does
    // not widen the result.
    QTest::newRow("too wide gets its own row")
        << QList<QSizeF>{{50, 28}, {500, 28}, {50, 28}} << 200.0 << QList<QList<qsizetype>>{{0}, {1}, {2}}
        << QSizeF(200, 100);
    QTest::newRow("open width: one row") << QList<QSizeF>{{96, 28}, {300, 20}, {40, 30}} << open
                                         << QList<QList<qsizetype>>{{0, 1, 2}} << QSizeF(452, 30);
}

void KitValuesTest::flow()
{
    QFETCH(QList<QSizeF>, sizes);
    QFETCH(double, width);
    QFETCH(QList<QList<qsizetype>>, rows);
    QFETCH(QSizeF, measured);
    const FlowRows flow = FlowRows::of(sizes, width, 8);
    QList<QList<qsizetype>> items;
    for (const FlowRows::Row& row : flow.rows)
        items.append(row.items);
    QCOMPARE(items, rows);
    QCOMPARE(FlowRows::measure(sizes, 8, width), measured);
}

void KitValuesTest::flowPlacesRowsLeftAligned()
{
    const QList<QRectF> frames = FlowRows::place({{96, 28}, {97, 20}, {500, 28}}, 8, QRectF(10, 5, 200, 0));
    // Tops follow from row heights and gaps: 5 + 28 + 8 = 41, then 41 + 20 + 8 = 69. The 500 wide
    // child is narrowed to 200. The extra parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    QCOMPARE(frames, (QList<QRectF>{QRectF(10, 5, 96, 28), QRectF(10, 41, 97, 20), QRectF(10, 69, 200, 28)}));
}

namespace {
// 1440 x 900 with a 24 pt panel: notch (627.5, 876) 185 x 24, y-up.
const ScreenFrames screen{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 876)};
} // namespace

void KitValuesTest::markTarget_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("lean");
    QTest::newRow("inside the notch") << QPointF(720, 890) << 1.0 << 0.0;
    // The amount falls with distance from the notch's lower edge at 876: 60 pt gives 0.5 and 30 pt
    // gives 0.75.
    QTest::newRow("60 pt below") << QPointF(720, 816) << 0.5 << 0.0;
    QTest::newRow("30 pt below") << QPointF(720, 846) << 0.75 << 0.0;
    // Lean is the offset from the centre over half the notch's width: (812.5 - 720) / 92.5 = 1.
    // Further out it stays within -1 and 1, as the next row shows.
    QTest::newRow("at the right edge") << QPointF(812.5, 890) << 1.0 << 1.0;
    QTest::newRow("far left") << QPointF(10, 890) << 0.0 << -1.0;
    QTest::newRow("another screen") << QPointF(720, 1200) << 0.0 << 0.0;
}

void KitValuesTest::markTarget()
{
    QFETCH(QPointF, pointer);
    QFETCH(double, amount);
    QFETCH(double, lean);
    const auto target = NotchMarkMotion::target(screen, notchRect(screen), pointer);
    QCOMPARE(target.amount, amount);
    QCOMPARE(target.lean, lean);
}

void KitValuesTest::markSpring_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("lean");
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("rawLean");
    QTest::addColumn<int>("spring");
    using S = NotchMarkMotion::Spring;
    QTest::newRow("a small move is dropped") << 0.5 << 0.0 << 0.5 + 0.003 << 0.04 << int(S::none);
    QTest::newRow("nearer: the quick spring") << 0.2 << 0.0 << 0.75 << 0.0 << int(S::approach);
    QTest::newRow("away: the slow spring") << 0.8 << 0.0 << 0.2 << 0.0 << int(S::retreat);
    // Though small, this last step of 0.005 is not dropped, so the mark can come to rest exactly
    // at 0.
    QTest::newRow("settles at 0") << 0.005 << 0.0 << 0.0 << 0.0 << int(S::retreat);
    QTest::newRow("settles at 1") << 0.995 << 0.0 << 1.0 << 0.0 << int(S::approach);
    QTest::newRow("at rest at 0") << 0.0 << 0.0 << 0.0 << 0.0 << int(S::none);
}

void KitValuesTest::markSpring()
{
    QFETCH(double, amount);
    QFETCH(double, lean);
    QFETCH(double, raw);
    QFETCH(double, rawLean);
    QFETCH(int, spring);
    QCOMPARE(int(NotchMarkMotion::spring(amount, lean, {raw, rawLean})), spring);
}

void KitValuesTest::marksDrawn()
{
    QCOMPARE(NotchMarkMotion::smoothstep(0.5), 0.5);
    QCOMPARE(NotchMarkMotion::smoothstep(0.75), 0.84375);
    QCOMPARE(NotchMarkMotion::caretWidth(0, 185), 44.0);
    QCOMPARE(NotchMarkMotion::caretHeight(0), 3.0);
    QCOMPARE(NotchMarkMotion::caretWidth(1, 185), 185.0);
    QCOMPARE(NotchMarkMotion::caretHeight(1), 4.0);
    // At 0.25 the caret is 79.25 wide, leaving 52.875 free on either side; the shift is half of
    // that.
    QCOMPARE(NotchMarkMotion::caretShift(0.25, 1, 185), 0.5 * (185 - (0.25 * 141 + 44)) / 2);
    QCOMPARE(NotchMarkMotion::notchOpacity(0.0625), 0.5);
    QCOMPARE(NotchMarkMotion::notchOpacity(0.5), 1.0);
    QCOMPARE(NotchMarkMotion::notchRadius(1, 24), 12.0);
    QCOMPARE(NotchMarkMotion::notchRadius(0.5, 24), 6.0);
    // With y pointing up, 6 pt are added below, and the top edge stays at 900.
    QCOMPARE(NotchMarkMotion::panelRect(QRectF(627.5, 876, 185, 24)), QRectF(627.5, 870, 185, 30));
}

void KitValuesTest::launchChipPlaces()
{
    const QSizeF size(98, 40);
    // The chip starts 14 pt right of the pointer, its top edge 10 pt below: 450 + 40 = 490.
    QCOMPARE(launchChipStart(QPointF(400, 500), size, screen), QRectF(414, 450, 98, 40));
    // Near the right edge the chip stays 8 pt inside the visible frame.
    QCOMPARE(launchChipStart(QPointF(1400, 500), size, screen), QRectF(1440 - 8 - 98, 450, 98, 40));
    // Ends centred on the middle of the notch's lower edge, (720, 876).
    QCOMPARE(launchChipEnd(notchRect(screen)), QRectF(680, 866, 80, 20));
}

void KitValuesTest::paletteByScheme()
{
    QCOMPARE(Palette::color(Palette::Name::cardFill, true), QColor(38, 38, 47));
    QCOMPARE(Palette::color(Palette::Name::cardFill, false), QColor(22, 22, 29));
    QCOMPARE(Palette::color(Palette::Name::brand, false), QColor(232, 84, 26));
    // This colour must not depend on the flag, unlike the card fill.
    QCOMPARE(Palette::color(Palette::Name::sky, false), Palette::color(Palette::Name::sky, true));
}

QTEST_MAIN(KitValuesTest)
#include "tst_kitvalues.moc"
