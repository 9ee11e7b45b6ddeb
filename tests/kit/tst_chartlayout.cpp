// The chart geometry: domains, label steps, curves, the page's bars and the
// plot with axes that a board's chart draws in.
#include "kit/ChartLayout.h"

#include <QTest>

#include <cmath>

using namespace vimsel;

using Domain = std::pair<double, double>;
Q_DECLARE_METATYPE(Domain)

class TestChartLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void niceDomains_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<Domain>("domain");
        // From zero, rounded out to a nice step.
        QTest::newRow("to fifty") << 3.0 << 47.0 << Domain{0, 50};
        QTest::newRow("below zero") << -12.0 << 30.0 << Domain{-20, 30};
        QTest::newRow("nothing") << 0.0 << 0.0 << Domain{0, 1};
        QTest::newRow("fractions") << 0.2 << 0.9 << Domain{0, 1};
        QTest::newRow("step of 2.5") << 0.0 << 11.0 << Domain{0, 12.5};
    }
    void niceDomains()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QTEST(ChartLayout::niceDomain(lo, hi), "domain");
    }

    void lineXDomains_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Domain>("domain");
        QTest::newRow("none") << 0 << Domain{-0.25, 1.25};
        QTest::newRow("one") << 1 << Domain{-0.25, 1.25};
        QTest::newRow("five") << 5 << Domain{-0.25, 4.25};
    }
    void lineXDomains()
    {
        QFETCH(int, count);
        QTEST(ChartLayout::lineXDomain(count), "domain");
    }

    void lineYDomains_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<Domain>("domain");
        QTest::newRow("one value") << QList<double>{50} << Domain{49.5, 50.5};
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << Domain{-0.0001, 0.0001};
        QTest::newRow("none") << QList<double>{} << Domain{0 - 0.12, 1 + 0.12};
        QTest::newRow("two") << QList<double>{10, 20} << Domain{10 - 1.2, 20 + 1.2};
    }
    void lineYDomains()
    {
        QFETCH(QList<double>, values);
        QTEST(ChartLayout::lineYDomain(values), "domain");
    }

    void onePointSitsASixthAcross()
    {
        const Domain x = ChartLayout::lineXDomain(1);
        QCOMPARE((0 - x.first) / (x.second - x.first), 1.0 / 6);
    }

    void labelIndexes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("every second") << 12 << QList<int>{0, 2, 4, 6, 8, 10};
        QTest::newRow("every one") << 8 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("none") << 0 << QList<int>{};
    }
    void labelIndexes()
    {
        QFETCH(int, count);
        QTEST(ChartLayout::labelIndexes(count), "indexes");
    }

    void bars()
    {
        ChartLayout bars;
        bars.setProperty("values", QVariantList{5, -5});
        bars.setProperty("width", 200);
        bars.setProperty("height", 100);
        const QVariantList rects = bars.bars();
        QCOMPARE(rects.size(), 2);
        // The negative bar hangs below the zero line.
        QCOMPARE(rects.at(1).toMap().value("y").toDouble(), bars.zeroY());
        QVERIFY(rects.at(0).toMap().value("y").toDouble() < bars.zeroY());
        QCOMPARE(rects.at(0).toMap().value("width").toDouble(), 100 * ChartLayout::barShare);
    }

    void curveThroughPoints()
    {
        const QString path = ChartLayout::curvePath({{0, 10}, {10, 0}, {20, 10}, {30, 10}});
        QVERIFY(path.startsWith(QLatin1String("M 0.000 10.000 C ")));
        QCOMPARE(path.count(u'C'), 3);
        QVERIFY(path.endsWith(QLatin1String("30.000 10.000")));
        QCOMPARE(ChartLayout::curvePath({{5, 5}}), QStringLiteral("M 5.000 5.000"));
        QVERIFY(!ChartLayout::curvePath({{0, 0}, {0, 0}, {1, 1}}).contains(QLatin1String("nan")));
    }

    void plotRanges_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("all zero") << QList<double>{0, 0} << 0.0 << 1.2 << QList<double>{0, 0.4, 0.8, 1.2};
        QTest::newRow("negative") << QList<double>{-5, 10} << -6.5 << 12.25 << QList<double>{-5, 0, 5, 10};
        QTest::newRow("hundreds") << QList<double>{120, 340, 90} << 0.0 << 400.0
                                  << QList<double>{0, 100, 200, 300, 400};
    }
    void plotRanges()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, ticks);
        QList<double> xs;
        for (qsizetype i = 0; i < values.size(); ++i)
            xs << double(i);
        const ChartLayout::Plot plot = ChartLayout::plot(values, {}, xs, true, 400, 300, 1, 40, 40);
        QTEST(plot.low, "low");
        QTEST(plot.high, "high");
        QCOMPARE(plot.ticks.size(), ticks.size());
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QVERIFY(std::abs(plot.ticks[i] - ticks[i]) < 1e-9);
        QCOMPARE(plot.plot, QRectF(40, 28, 400 - 40 - 12, 300 - 68));
        // The baseline is the value 0.
        QVERIFY(std::abs(plot.baseline - (plot.plot.bottom() - (0 - plot.low) / (plot.high - plot.low)
                                                                     * plot.plot.height())) < 1e-9);
    }

    void plotPlaces()
    {
        const ChartLayout::Plot bar = ChartLayout::plot({5}, {}, {0}, true, 400, 300, 1, 40, 40);
        QCOMPARE(bar.xs, QList<double>{40 + 348 / 2.0});
        QCOMPARE(bar.peak, 0);
        QCOMPARE(bar.valued, QSet<int>{0});
        const ChartLayout::Plot line = ChartLayout::plot({5}, {0}, {3}, false, 400, 300, 1, 40, 40);
        QCOMPARE(line.xs, QList<double>{line.plot.center().x()});
        QVERIFY(line.valued.isEmpty());
        const ChartLayout::Plot spread
            = ChartLayout::plot({1, 9, 9, 2}, {3}, {0, 10, 20, 30}, false, 400, 300, 1, 40, 40);
        QCOMPARE(spread.xs.first(), spread.plot.left() + spread.plot.width() * 0.06);
        QCOMPARE(spread.xs.last(), spread.plot.left() + spread.plot.width() * 0.94);
        QCOMPARE(spread.peak, 1);
        QCOMPARE(spread.valued, (QSet<int>{0, 1}));
        QList<double> seventeen(17, 1.0);
        QList<double> seventeenXs;
        for (int i = 0; i < 17; ++i)
            seventeenXs << i;
        QVERIFY(ChartLayout::plot(seventeen, {}, seventeenXs, true, 400, 300, 1, 40, 40).dense);
        QVERIFY(!ChartLayout::plot(seventeen.mid(1), {}, seventeenXs.mid(1), true, 400, 300, 1, 40, 40).dense);
        // Labels 40 wide and 10 apart need 50 of the ~20.5 per point: every third.
        const ChartLayout::Plot ticked = ChartLayout::plot(seventeen, {}, seventeenXs, true, 400, 300, 1, 40, 40);
        QCOMPARE(ticked.ticked, (QList<int>{0, 3, 6, 9, 12, 15}));
    }
};

QTEST_GUILESS_MAIN(TestChartLayout)
#include "tst_chartlayout.moc"
