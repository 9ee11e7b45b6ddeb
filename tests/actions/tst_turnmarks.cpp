#include "actions/reply/TurnMarks.h"

#include <QTest>

using namespace vimsel;
using Target = TalkLine::Target;

namespace {

// A 1,920 × 1,080 pixel screenshot of a display of 960 × 540 points at (100, 0).
ScreenShot shot()
{
    ScreenShot s;
    s.displayBounds = QRect(100, 0, 960, 540);
    s.pixelSize = QSize(1920, 1080);
    return s;
}

ScreenElement element(qint64 id, QRectF frame, QString label = {})
{
    ScreenElement e;
    e.id = id;
    e.role = QStringLiteral("AXButton");
    e.label = std::move(label);
    e.frame = frame;
    return e;
}

} // namespace

class TurnMarksTest : public QObject {
    Q_OBJECT

    QStringList m_logs;

    TurnMarks marks(QList<ScreenElement> elements = {}, TurnMarks::Snap snap = {})
    {
        return TurnMarks(shot(), std::move(elements), std::move(snap), [this](const QString& line) { m_logs << line; });
    }

private Q_SLOTS:
    void init() { m_logs.clear(); }

    // Numbers above 100 are pixels of the screenshot, not percent.
    void pointsInPixels()
    {
        const std::optional<TurnMark> mark = marks().mark(Target(Target::Point{150, 80}), "circle", "");
        QVERIFY(mark);
        QCOMPARE(mark->point.x, 150.0 / 1920.0);
        QCOMPARE(mark->point.y, 80.0 / 1080.0);
        QCOMPARE(mark->point.width, 0.0);
        QCOMPARE(mark->frame, QRectF(100 + 960 * 150.0 / 1920.0, 540 * 80.0 / 1080.0, 0, 0));
        // In percent: the same point.
        QCOMPARE(marks().screenPoint(Target(Target::Point{50, 50})), QPointF(580, 270));
        QVERIFY(!marks().screenPoint(Target(Target::Element{3})));
    }

    void aSnappedPointMarksItsElement()
    {
        const QList<ScreenElement> elements{element(7, QRectF(400, 200, 80, 40), QStringLiteral("Save"))};
        const TurnMarks resolver = marks(elements, [](QPointF, const QList<ScreenElement>& all) {
            return std::optional<ScreenElement>(all.first());
        });
        const std::optional<TurnMark> mark = resolver.mark(Target(Target::Point{30, 40}), "box", "Save");
        QVERIFY(mark);
        QCOMPARE(mark->frame, QRectF(400, 200, 80, 40));
        QCOMPARE(mark->point.label, QStringLiteral("Save"));
    }

    void rectangles_data()
    {
        QTest::addColumn<QList<double>>("edges");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("logs");
        const QStringList most{QStringLiteral("talk mark skipped: covers most of the screen")};
        QTest::newRow("a quarter") << QList<double>{0, 0, 50, 50} << true << QStringList{};
        QTest::newRow("70 percent") << QList<double>{0, 0, 100, 70} << false << most;
        QTest::newRow("55 percent") << QList<double>{0, 0, 100, 55} << true << QStringList{};
        QTest::newRow("in pixels") << QList<double>{0, 0, 960, 540} << true << QStringList{};
        QTest::newRow("no width") << QList<double>{0, 0, 0, 50} << false << QStringList{};
    }

    void rectangles()
    {
        QFETCH(QList<double>, edges);
        QFETCH(bool, marked);
        QFETCH(QStringList, logs);
        const Target target(Target::Rect{edges[0], edges[1], edges[2], edges[3]});
        QCOMPARE(marks().mark(target, "box", "").has_value(), marked);
        QCOMPARE(m_logs, logs);
    }

    void elementRanges()
    {
        const QList<ScreenElement> elements{element(1, QRectF(100, 0, 10, 10)), element(2, QRectF(200, 100, 10, 10)),
                                            element(9, QRectF(900, 500, 10, 10))};
        const std::optional<TurnMark> mark = marks(elements).mark(Target(Target::Elements{1, 2}), "box", "");
        QVERIFY(mark);
        QCOMPARE(mark->frame, QRectF(100, 0, 110, 110));
        QVERIFY(!marks(elements).mark(Target(Target::Elements{3, 8}), "box", ""));
        QVERIFY(!marks(elements).mark(Target(Target::Element{4}), "box", ""));
    }

    void theLogLine()
    {
        const QList<ScreenElement> elements{element(4, QRectF(110.4, 10.6, 20, 20), QStringLiteral("Send"))};
        const TurnMarks resolver = marks(elements);
        const Target target(Target::Element{4});
        QCOMPARE(resolver.logLine(target, resolver.mark(target, "circle", "")),
                 QStringLiteral("talk mark: element(4) AXButton \"Send\" → (110, 10, 21, 21)"));
        QCOMPARE(resolver.logLine(Target(Target::Element{5}), std::nullopt),
                 QStringLiteral("talk mark: element(5) (no such element) → not found"));
        QCOMPARE(resolver.logLine(Target(Target::Elements{3, 12}), std::nullopt),
                 QStringLiteral("talk mark: elements(3, 12) → not found"));
        QCOMPARE(resolver.logLine(Target(Target::Point{12.5, 1e-7}), std::nullopt),
                 QStringLiteral("talk mark: point(12.5, 1e-07) → not found"));
        QCOMPARE(resolver.logLine(Target(Target::Rect{0, 2.25, 1234567, 100}), std::nullopt),
                 QStringLiteral("talk mark: rect(0, 2.25, 1.23457e+06, 100) → not found"));
    }

    void connectLabels()
    {
        MarkPoint point;
        point.x = 0.25;
        point.y = 0.5;
        point.width = 0.125;
        point.height = 1.0 / 3.0;
        QCOMPARE(TurnMarks::connectLabel(point), QStringLiteral("0.2500,0.5000,0.1250,0.3333"));
    }
};

QTEST_GUILESS_MAIN(TurnMarksTest)
#include "tst_turnmarks.moc"
