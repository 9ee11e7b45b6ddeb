// Stored boards drawn into still pictures: every item in its final state at
// pixel ratio 2, no photo searched for, and the still flag put back.

#include "boards/BoardPreview.h"
#include "kit/BrandFonts.h"
#include "kit/mark/RendersStill.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

const QRectF screen(0, 0, 1512, 982);

// The columns of the picture that hold a pixel near `color`.
QSet<int> columnsOf(const QImage& image, QColor color, int tolerance = 6)
{
    QSet<int> columns;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 250 && std::abs(c.red() - color.red()) <= tolerance
                && std::abs(c.green() - color.green()) <= tolerance && std::abs(c.blue() - color.blue()) <= tolerance)
                columns.insert(x);
        }
    }
    return columns;
}

// Runs of neighbouring columns.
int runs(const QSet<int>& columns)
{
    QList<int> sorted(columns.begin(), columns.end());
    std::sort(sorted.begin(), sorted.end());
    int count = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        count += i == 0 || sorted[i] != sorted[i - 1] + 1 ? 1 : 0;
    return count;
}

} // namespace

class TestBoardPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBrandFonts(); }

    void invalidTextGivesNoneAndLeavesTheFlag()
    {
        setRendersStill(false);
        QVERIFY(!BoardPreview::preview(m_engine, QStringLiteral("{nope"), screen));
        QVERIFY(!rendersStill());
        setRendersStill(true);
        QVERIFY(!BoardPreview::preview(m_engine, QStringLiteral("[]"), screen));
        QVERIFY(rendersStill());
        setRendersStill(false);
    }

    void everyItemInItsFinalState_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("runs");  // at least
        QTest::newRow("all the bars of a chart")
            << R"({"items":[{"chart":{"kind":"bar","points":[["a",3],["b",5],["c",4]]}}]})" << QColor(0x1F, 0x5F, 0x8F)
            << 3;
        QTest::newRow("a sticky note") << R"({"items":[{"note":"Remember"}]})" << QColor(0xFF, 0xE8, 0x8A) << 1;
        QTest::newRow("every number disc of a list") << R"({"items":[{"list":["a","b","c"]}]})"
                                                     << QColor(0xFF, 0xE8, 0xDC) << 1;
        QTest::newRow("the page's margin") << R"({"items":[{"page":"A page of words"}]})" << QColor(0xE8, 0x54, 0x1A)
                                           << 1;
        QTest::newRow("the photo that never waits") << R"({"items":[{"photo":"Eiffel Tower"}]})"
                                                    << QColor(0xF4, 0xF4, 0xEF) << 1;
        QTest::newRow("everything")
            << R"({"title":"All","items":[{"chart":{"y":"Sales in $ million","points":[["Q1",3],["Q2",5],["Q3 forecast",4]]}},)"
               R"({"note":"Sticky","color":"blue"},{"list":["one","two"],"checks":true},{"photo":"cat"},{"page":"- a
- b"}]})"
            << QColor(0x1F, 0x5F, 0x8F) << 1;
    }
    void everyItemInItsFinalState()
    {
        QFETCH(QString, json);
        QFETCH(QColor, color);
        setRendersStill(false);
        const std::optional<QImage> picture = BoardPreview::preview(m_engine, json, screen);
        QVERIFY(!rendersStill());
        QVERIFY(picture);
        QCOMPARE(picture->devicePixelRatio(), 2.0);
        QVERIFY(picture->width() > 1000);
        const QSet<int> columns = columnsOf(*picture, color);
        QVERIFY2(!columns.isEmpty(), "the item is not drawn");
        QFETCH(int, runs);
        QVERIFY(::runs(columns) >= runs);
        if (qEnvironmentVariableIsSet("BOARD_PREVIEW_DUMP"))
            picture->save(QStringLiteral("/tmp/preview-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    }

private:
    QQmlEngine m_engine;
};

QTEST_MAIN(TestBoardPreview)
#include "tst_boardpreview.moc"
