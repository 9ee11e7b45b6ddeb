#include "panels/HandOffPanelModel.h"
#include "panels/RegionSelection.h"

#include <QTest>

using namespace vimsel;

class TestRegionPick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragDirectionDoesNotMatter();
    void clicks_data();
    void clicks();
    void sizeLabel_data();
    void sizeLabel();
    void capturePlan_data();
    void capturePlan();
    void panelTexts();
    void keptTargetAndCaps();
    void panelFrame_data();
    void panelFrame();
};

void TestRegionPick::dragDirectionDoesNotMatter()
{
    QCOMPARE(RegionSelection::between({300, 200}, {100, 50}), QRectF(100, 50, 200, 150));
    QCOMPARE(RegionSelection::between({100, 50}, {300, 200}), QRectF(100, 50, 200, 150));
    QCOMPARE(RegionSelection::sizeText(QRectF(0, 0, 199.6, 150.2)), QStringLiteral("200 × 150"));
}

void TestRegionPick::clicks_data()
{
    QTest::addColumn<QRectF>("selection");
    QTest::addColumn<bool>("click");
    QTest::newRow("12 x 40") << QRectF(0, 0, 12, 40) << true;
    QTest::newRow("40 x 12") << QRectF(0, 0, 40, 12) << true;
    QTest::newRow("13 x 13") << QRectF(0, 0, 13, 13) << false;
}

void TestRegionPick::clicks()
{
    QFETCH(QRectF, selection);
    QFETCH(bool, click);
    QCOMPARE(RegionSelection::isClick(selection), click);
}

void TestRegionPick::sizeLabel_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("origin");
    const QRectF selection(100, 100, 400, 300);
    QTest::newRow("left of the pointer") << QPointF(400, 200) << QPointF(312, 210);
    QTest::newRow("flips right near the left edge") << QPointF(150, 200) << QPointF(164, 210);
    QTest::newRow("kept inside the right edge") << QPointF(495, 200) << QPointF(407, 210);
    QTest::newRow("kept inside the bottom") << QPointF(400, 395) << QPointF(312, 368);
}

void TestRegionPick::sizeLabel()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, origin);
    QCOMPARE(RegionSelection::sizeLabelOrigin(pointer, QRectF(100, 100, 400, 300), 80), origin);
}

void TestRegionPick::capturePlan_data()
{
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<int>("screen"); // -1: none
    QTest::addColumn<QRectF>("clipped");
    QTest::addColumn<QSize>("pixels");
    // The second screen sits left of and above the primary one.
    QTest::newRow("primary") << QRectF(100, 100, 200, 100) << 0 << QRectF(100, 100, 200, 100) << QSize(200, 100);
    QTest::newRow("negative coordinates, scaled") << QRectF(-500, -300, 100, 50) << 1 << QRectF(-500, -300, 100, 50)
                                                  << QSize(200, 100);
    QTest::newRow("clipped at the edge") << QRectF(1700, 500, 400, 100) << 0 << QRectF(1700, 500, 220, 100)
                                         << QSize(220, 100);
    QTest::newRow("4 points left") << QRectF(1917, 500, 5, 100) << -1 << QRectF() << QSize();
    QTest::newRow("off every screen") << QRectF(5000, 5000, 50, 50) << -1 << QRectF() << QSize();
}

void TestRegionPick::capturePlan()
{
    QFETCH(QRectF, region);
    QFETCH(int, screen);
    QFETCH(QRectF, clipped);
    QFETCH(QSize, pixels);
    const QList<RegionSelection::Screen> screens{{QRect(0, 0, 1920, 1080), 1}, {QRect(-1280, -800, 1280, 800), 2}};
    const std::optional<RegionSelection::Capture> plan = RegionSelection::plan(region, screens);
    QCOMPARE(plan ? plan->screen : -1, screen);
    if (plan) {
        QCOMPARE(plan->region, clipped);
        QCOMPARE(plan->pixels, pixels);
    }
}

void TestRegionPick::panelTexts()
{
    HandOffPanelModel model;
    QCOMPARE(model.buttonTitle(), QStringLiteral("Hand off"));
    QCOMPARE(model.hint(), QString());
    const HandOffTarget chatgpt = HandOffTarget::catalog()[1];
    const HandOffTarget cursor = HandOffTarget::catalog()[3];
    model.reset(QImage(), {chatgpt, cursor});
    QCOMPARE(model.buttonTitle(), QStringLiteral("Paste in \u2068ChatGPT\u2069"));
    QCOMPARE(model.hint(), QStringLiteral("Your words and the picture wait in \u2068ChatGPT\u2069 for you to send. Change the default "
                                          "in Settings › Assistant."));
    QList<bool> stored;
    model.setSendsHook([&](bool sends) { stored.append(sends); });
    model.setSends(true);
    QCOMPARE(stored, QList<bool>{true});
    QCOMPARE(model.buttonTitle(), QStringLiteral("Send to \u2068ChatGPT\u2069"));
    QCOMPARE(model.hint(), QStringLiteral("The picture is pasted with your words. Nothing goes until you press the button."));
    model.choose(1);
    QCOMPARE(model.hint(), QStringLiteral("Coding agents get the picture as a file path, then your words."));
}

void TestRegionPick::keptTargetAndCaps()
{
    HandOffPanelModel model;
    const QList<HandOffTarget>& catalog = HandOffTarget::catalog();
    model.reset(QImage(), {catalog[0], catalog[4]});
    model.choose(1);
    model.setText(QStringLiteral("old words"));
    model.reset(QImage(), {catalog[9], catalog[0], catalog[4]});
    QCOMPARE(model.target()->name, QStringLiteral("VS Code"));
    QCOMPARE(model.text(), QString());
    model.reset(QImage(), {catalog[9], catalog[0]});
    QCOMPARE(model.target()->name, QStringLiteral("Terminal"));
    model.reset(QImage(), {});
    QVERIFY(!model.target());

    // A stored fn is worked by Right Ctrl here, and shows its cap.
    QCOMPARE(HandOffPanelModel::capsFor(TriggerKey::fn), QStringList{QStringLiteral("Right Ctrl")});
    QCOMPARE(HandOffPanelModel::capsFor(TriggerKey::rightOption), QStringList{QStringLiteral("Right Alt")});
    QCOMPARE(HandOffPanelModel::capsFor(TriggerKey::rightCommand), QStringList{QStringLiteral("Right Super")});
}

void TestRegionPick::panelFrame_data()
{
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QRect>("frame");
    const QRect screen(0, 0, 1920, 1080);
    QTest::newRow("below the region") << QRectF(600, 200, 400, 200) << QRect(552, 386, 496, 406);
    QTest::newRow("near the bottom: above") << QRectF(600, 800, 400, 200) << QRect(552, 408, 496, 406);
    QTest::newRow("near the right edge") << QRectF(1800, 100, 100, 100) << QRect(1408, 186, 496, 406);
    QTest::newRow("near the left edge") << QRectF(0, 100, 100, 100) << QRect(16, 186, 496, 406);
    QTest::newRow("tall region: kept on screen") << QRectF(600, 100, 400, 900) << QRect(552, 16, 496, 406);
}

void TestRegionPick::panelFrame()
{
    QFETCH(QRectF, region);
    QFETCH(QRect, frame);
    QCOMPARE(HandOffPanelModel::frameFor(region, QRect(0, 0, 1920, 1080)), frame);
}

QTEST_GUILESS_MAIN(TestRegionPick)
#include "tst_regionpick.moc"
