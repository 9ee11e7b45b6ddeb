// The content items against their rules: the chart's labels, tooltip and
// hover on measured text, the note's style and width, the list's markers
// and pace, the page's watch of the voice on a fake clock, and the model
// request cleaner.

#include "FakeClock.h"

#include "boards/BoardReader.h"
#include "boards/ChartItemLook.h"
#include "boards/ChartItemLayout.h"
#include "boards/ListItemLook.h"
#include "boards/ModelSubject.h"
#include "boards/NoteItemLook.h"
#include "boards/PageItemLook.h"
#include "kit/BrandFonts.h"
#include "kit/mark/RendersStill.h"
#include "voice/VoicePace.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace vimsel;

namespace {

const BoardMetrics standard;

Board::Chart chartOf(const char* json)
{
    return std::get<Board::Chart>(
        BoardReader::parse(QString::fromUtf8(QByteArray(R"({"items":[{"chart":)") + json + "}]}"))->items.first());
}

} // namespace

class TestBoardContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBrandFonts(); }
    void cleanup() { setRendersStill(false); }

    void chartKinds()
    {
        QVERIFY(ChartItemLayout(chartOf(R"({"kind":"bar","points":[[1,2]]})"), 400, 300, 1).bar());
        QVERIFY(!ChartItemLayout(chartOf(R"({"kind":"Bar","points":[[1,2]]})"), 400, 300, 1).bar());
        QVERIFY(!ChartItemLayout(chartOf(R"({"points":[[1,2]]})"), 400, 300, 1).bar());
        const ChartItemLayout forecast(chartOf(R"j({"kind":"bar","points":[[2024,3],[2025,4],["2026 (forecast)",5]]})j"),
                                       400, 300, 1);
        QVERIFY(!forecast.projected(0));
        QVERIFY(forecast.projected(2));
        const QList<ChartItemLayout::Label> labels = forecast.valueLabels(3);
        const auto third = std::find_if(labels.begin(), labels.end(),
                                        [](const ChartItemLayout::Label& l) { return l.text == QStringLiteral("5"); });
        QVERIFY(third != labels.end());
        QCOMPARE(third->color, QColor(0x5B, 0x5B, 0x66));
    }

    void chartLabels()
    {
        // Seven bars: a label on every bar unless they collide.
        QByteArray seven = R"({"kind":"bar","points":[)";
        for (int i = 0; i < 7; ++i)
            seven += QByteArray(i ? "," : "") + "[\"D" + QByteArray::number(i) + "\"," + QByteArray::number(i + 1) + "]";
        const ChartItemLayout roomy(chartOf((seven + "]}").constData()), 600, 300, 1);
        QCOMPARE(roomy.valueLabels(7).size(), 7);
        // Ten bars: only the labelled and the first, last and peak.
        QByteArray ten = R"({"kind":"bar","points":[)";
        for (int i = 0; i < 10; ++i)
            ten += QByteArray(i ? "," : "") + "[\"D" + QByteArray::number(i) + "\"," + QByteArray::number(i == 4 ? 50 : 10 + i) + "]";
        const ChartItemLayout many(chartOf((ten + "]}").constData()), 600, 300, 1);
        QStringList texts;
        for (const ChartItemLayout::Label& label : many.valueLabels(10))
            texts << label.text;
        texts.sort();
        QCOMPARE(texts, (QStringList{"10", "19", "50"}));
        // Two labels within 4 points of each other: the one listed first stays.
        const ChartItemLayout crowded(chartOf(R"({"kind":"bar","points":[["a",100,"first label"],["b",100,"second label"]]})"),
                                      160, 300, 1);
        const QList<ChartItemLayout::Label> kept = crowded.valueLabels(2);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().text, QStringLiteral("first label"));
        // Nothing shown yet: no value labels.
        QVERIFY(roomy.valueLabels(0).isEmpty());
    }

    void chartHoverAndTooltip()
    {
        const ChartItemLayout chart(chartOf(R"({"y":"Visitors","points":[[1,10],[2,20],[3,15]]})"), 400, 300, 1);
        const ChartLayout::Plot& plot = chart.plot();
        QCOMPARE(chart.hoveredAt(QPointF(plot.xs[1] + 1, plot.plot.center().y())), std::optional<int>(1));
        // 11 points outside the plot still light the nearest; 13 clear it.
        QCOMPARE(chart.hoveredAt(QPointF(plot.plot.left() - 11, plot.plot.center().y())), std::optional<int>(0));
        QCOMPARE(chart.hoveredAt(QPointF(plot.plot.left() - 13, plot.plot.center().y())), std::optional<int>());
        // Halfway between two points, the lower index wins.
        QCOMPARE(chart.hoveredAt(QPointF((plot.xs[0] + plot.xs[1]) / 2, plot.plot.center().y())),
                 std::optional<int>(0));
        // The tooltip of the first point flips to its right and stays in.
        const std::optional<ChartItemLayout::Tooltip> first = chart.tooltip(3, 0);
        QVERIFY(first);
        QVERIFY(first->box.left() > plot.xs[0]);
        QVERIFY(first->box.right() <= plot.plot.right() + 1e-9);
        QCOMPARE(first->value, QStringLiteral("10 visitors"));
        const std::optional<ChartItemLayout::Tooltip> last = chart.tooltip(3, 2);
        QVERIFY(last->box.right() < plot.xs[2]);
        QVERIFY(!chart.tooltip(1, 2));
        const ChartItemLayout dollars(chartOf(R"j({"y":"Revenue ($ million)","points":[[1,2.5]]})j"), 400, 300, 1);
        QCOMPARE(dollars.tooltip(1, 0)->value, QStringLiteral("$2.5M"));
        QCOMPARE(chart.accessibleName(), QStringLiteral("Visitors; 1 10; 2 20; 3 15"));
        const ChartItemLayout untitled(chartOf(R"({"points":[["Mon",1,"low"]]})"), 400, 300, 1);
        QCOMPARE(untitled.accessibleName(), QStringLiteral("Chart; Mon 1, low"));
    }

    // The hovered point's tooltip is a white box with a hairline, over a
    // line chart's blue dots as over a bar chart's bars.
    void chartTooltipIsWhite_data()
    {
        QTest::addColumn<QByteArray>("chart");
        QTest::newRow("line") << QByteArray(R"({"points":[[1,10],[2,20],[3,15]]})");
        QTest::newRow("bar") << QByteArray(R"({"kind":"bar","points":[[1,10],[2,20],[3,15]]})");
    }
    void chartTooltipIsWhite()
    {
        QFETCH(QByteArray, chart);
        test::FakeClock clock;
        BoardMotion motion(clock);
        setRendersStill(true);
        ChartItemLook look(motion, standard, chartOf(chart.constData()), 400, 300);
        const ChartLayout::Plot& plot = look.layout().plot();
        look.hover(QPointF(plot.xs[1], plot.ys[1]));
        const std::optional<ChartItemLayout::Tooltip> tip = look.layout().tooltip(3, look.hovered());
        QVERIFY(tip);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xDC, 0xEF, 0xFB));
        QPainter painter(&image);
        look.paint(painter);
        painter.end();
        // Right of the texts, inside the hairline.
        const QColor inside = image.pixelColor((tip->box.bottomRight() - QPointF(5, 5)).toPoint());
        QVERIFY2(inside.lightness() > 245, qPrintable(inside.name()));
    }

    void chartReveal()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        ChartItemLook look(motion, standard, chartOf(R"({"points":[[1,1],[2,2],[3,3]]})"), 400, 300);
        QCOMPARE(look.shown(), 0);
        look.begin();
        QCOMPARE(look.shown(), 1);
        clock.advance(0.17);
        QCOMPARE(look.shown(), 1);
        clock.advance(0.02);
        QCOMPARE(look.shown(), 2);
        clock.advance(1);
        QCOMPARE(look.shown(), 3);
        setRendersStill(true);
        ChartItemLook still(motion, standard, chartOf(R"({"points":[[1,1],[2,2],[3,3]]})"), 400, 300);
        QCOMPARE(still.shown(), 3);
    }

    void noteStyles_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QColor>("paper");
        QTest::newRow("blue in any case") << " BLUE " << false << QColor(0xDC, 0xEF, 0xFB);
        QTest::newRow("gold") << "gold" << true << QColor(0xFF, 0xE8, 0x8A);
        QTest::newRow("none") << "" << true << QColor(0xFF, 0xE8, 0x8A);
        QTest::newRow("red takes pink paper") << "red" << false << QColor(0xFF, 0xD9, 0xC7);
        QTest::newRow("green") << "#00aa00" << false << QColor(0xCF, 0xF2, 0xDD);
        QTest::newRow("grey") << "silver" << true << QColor(0xFF, 0xE8, 0x8A);
    }
    void noteStyles()
    {
        QFETCH(QString, color);
        QFETCH(bool, sticky);
        test::FakeClock clock;
        BoardMotion motion(clock);
        NoteItemLook note(motion, standard, {}, Board::Note{QStringLiteral("Hi"), color}, 600, -3);
        QCOMPARE(note.sticky(), sticky);
        QTEST(note.paper(), "paper");
        QCOMPARE(note.radius(), sticky ? 6.0 : 16.0);
    }

    void noteWidths()
    {
        QCOMPARE(NoteItemLook::cardWidth(71, false, 600, 1), 270.0);
        QCOMPARE(NoteItemLook::cardWidth(50, true, 600, 1), 210.0);
        QCOMPARE(NoteItemLook::cardWidth(50, false, 600, 1), 228.0);
        QCOMPARE(NoteItemLook::cardWidth(141, true, 600, 1), 320.0);
        QCOMPARE(NoteItemLook::cardWidth(50, true, 100, 1), 160.0);
        QCOMPARE(NoteItemLook::cardWidth(50, true, 600, 1.5), 315.0);
    }

    void listMarkersAndPace()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        ListItemLook numbered(motion, standard, {}, Board::List{{"one", "two", "three"}, false}, 400);
        QStringList numbers;
        for (const QVariant& row : numbered.rows())
            numbers << row.toMap().value("number").toString();
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        numbered.begin();
        clock.advance(0.89);
        QVERIFY(numbered.writers()[2]->runs().isEmpty() || numbered.writers()[2]->runs().first().text.isEmpty());
        clock.advance(0.05);
        QVERIFY(!numbered.writers()[2]->runs().isEmpty());
        QVERIFY(numbered.writers()[0]->runs().size() > 0);
        ListItemLook empty(motion, standard, {}, Board::List{{}, true}, 400);
        QCOMPARE(empty.implicitHeight(), 0.0);
    }

    void pageSizes()
    {
        test::FakeClock clock;
        BoardMotion motion(clock);
        QCOMPARE(PageItemLook::fontSize(380, 1), 24.0);
        QCOMPARE(PageItemLook::pitch(381, 1), 29.0);
        PageItemLook page(motion, standard, {}, Board::Page{QString(100, u'a')}, 500);
        QVERIFY(page.implicitHeight() >= 260);
        const QList<double> rules = page.rules();
        QVERIFY(!rules.isEmpty());
        QCOMPARE(rules[1] - rules[0], 34.0);
        QVERIFY(rules.last() < page.implicitHeight() - 2);
        QVERIFY(rules.last() + 34 >= page.implicitHeight() - 2);
    }

    void pageFollowsTheVoice()
    {
        test::FakeClock clock;
        VoicePace pace(clock);
        BoardMotion motion(clock);
        BoardEnvironment environment;
        environment.writing.clock = &clock;
        environment.writing.pace = &pace;
        // Silent and nothing queued: no caption, and the watch gives up after 10 s.
        {
            PageItemLook page(motion, standard, environment, Board::Page{QStringLiteral("Words")}, 500);
            page.begin();
            clock.advance(9.6);
            QVERIFY(page.watching());
            QVERIFY(!page.voiced());
            clock.advance(0.5);
            QVERIFY(!page.watching());
        }
        // A line speaks: the caption shows; 2 s after it ends the watch ends.
        PageItemLook page(motion, standard, environment, Board::Page{QStringLiteral("Words")}, 500);
        page.begin();
        const int generation = pace.lineQueued();
        clock.advance(0.3);
        QVERIFY(page.voiced());
        pace.lineStarted(generation);
        clock.advance(5);
        QVERIFY(page.voiced());
        pace.lineFinished(generation, true);
        clock.advance(0.3);
        QVERIFY(!page.voiced());
        QVERIFY(page.watching());
        clock.advance(2);
        QVERIFY(!page.watching());
        // Queued more than 2.5 s ago and not speaking: not voice.
        PageItemLook late(motion, standard, environment, Board::Page{QStringLiteral("Words")}, 500);
        pace.lineQueued();
        clock.advance(3);
        late.begin();
        QVERIFY(!late.voiced());
        // In a still picture there is no watch.
        setRendersStill(true);
        PageItemLook still(motion, standard, environment, Board::Page{QStringLiteral("Words")}, 500);
        still.begin();
        QVERIFY(!still.watching());
    }

    void cleaner_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("subject");
        QTest::newRow("steam engine") << "Hey, can you make me a 3D model of a steam engine and show me how it works?"
                                      << "steam engine";
        QTest::newRow("cutaway") << "Please build a cutaway of a jet engine" << "jet engine";
        QTest::newRow("photo tail") << "Show me the heart with a real photo next to it" << "heart";
        QTest::newRow("how it works") << "Show how a clock works" << "clock";
        QTest::newRow("for me") << "Make a rocket for me to study" << "rocket";
        QTest::newRow("draw a car") << "draw a car" << "car";
        QTest::newRow("five words") << "a big red double decker sightseeing bus" << "big red double decker sightseeing";
        QTest::newRow("two passes only") << "so can you ok please ok make a boat" << "ok make a boat";
        QTest::newRow("quotes and the wake word") << "vimsel, make \u201Cthe Eiffel tower\u201D in 3D" << "eiffel tower";
        QTest::newRow("make it") << "Make it" << "";
        QTest::newRow("a model") << "make a model" << "";
        QTest::newRow("an ox") << "make an ox" << "";
        QTest::newRow("only this") << "show me this" << "";
    }
    void cleaner()
    {
        QFETCH(QString, request);
        QFETCH(QString, subject);
        QCOMPARE(modelSubject(request).value_or(QString()), subject);
    }
};

QTEST_MAIN(TestBoardContent)
#include "tst_boardcontent.moc"
