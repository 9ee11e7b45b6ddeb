#include "screen/ArrowGlass.h"
#include "screen/InkPalette.h"
#include "screen/OrbItem.h"
#include "screen/OrbSkin.h"

#include <QTest>

#include <cmath>

using namespace vimsel;

namespace {

// Whether any pixel of the image passes the test.
template <typename Test>
bool anyPixel(const QImage& image, Test test)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

bool close(const QColor& a, const QColor& b, int tolerance = 24)
{
    return a.alpha() > 240 && std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class OrbSkinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("skin");
        QTest::newRow("orb") << "orb" << int(OrbSkinKind::orb);
        QTest::newRow("Orb") << "Orb" << int(OrbSkinKind::arrow);
        QTest::newRow("empty") << "" << int(OrbSkinKind::arrow);
        QTest::newRow("ring") << "ring" << int(OrbSkinKind::ring);
        QTest::newRow("spark") << "spark" << int(OrbSkinKind::caret);
        QTest::newRow("caret") << "caret" << int(OrbSkinKind::caret);
        QTest::newRow("comet") << "comet" << int(OrbSkinKind::comet);
        QTest::newRow("pointer") << "pointer" << int(OrbSkinKind::pointer);
        QTest::newRow("arrow") << "arrow" << int(OrbSkinKind::arrow);
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, skin);
        QCOMPARE(int(OrbSkin::named(name)), skin);
    }

    void sizes_data()
    {
        QTest::addColumn<int>("skin");
        QTest::addColumn<bool>("large");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("ghosts");
        QTest::newRow("arrow") << int(OrbSkinKind::arrow) << false << 23.0 << 4.0 << 3;
        QTest::newRow("arrow large") << int(OrbSkinKind::arrow) << true << 34.0 << 5.0 << 3;
        QTest::newRow("ring large keeps 20 and 2") << int(OrbSkinKind::ring) << true << 20.0 << 2.0 << 3;
        QTest::newRow("orb") << int(OrbSkinKind::orb) << false << 22.0 << 4.0 << 3;
        QTest::newRow("comet") << int(OrbSkinKind::comet) << false << 23.0 << 4.0 << 4;
        QTest::newRow("pointer") << int(OrbSkinKind::pointer) << false << 22.0 << 4.0 << 0;
    }

    void sizes()
    {
        QFETCH(int, skin);
        QFETCH(bool, large);
        QFETCH(double, diameter);
        QFETCH(double, width);
        QFETCH(int, ghosts);
        const OrbSkin orb{OrbSkinKind(skin), large};
        QCOMPARE(orb.ringDiameter(), diameter);
        QCOMPARE(orb.ringWidth(), width);
        QCOMPARE(orb.ghosts().size(), ghosts);
        if (ghosts > 0)
            QCOMPARE(orb.ghosts().first().size, large ? 22.5 : 15.0);
    }

    void arrowTipOffset()
    {
        QCOMPARE((OrbSkin{OrbSkinKind::arrow, false}.arrowTipOffset()), QPointF(-7, -7));
        const QPointF large = OrbSkin{OrbSkinKind::comet, true}.arrowTipOffset();
        QVERIFY(std::abs(large.x() + 11.087) < 0.01);
        QCOMPARE(large.x(), large.y());
        QCOMPARE((OrbSkin{OrbSkinKind::arrow, false}.landing(100, 50)), QPointF(109, 59));
        QCOMPARE((OrbSkin{OrbSkinKind::ring, false}.landing(100, 50)), QPointF(110, 40));
        QCOMPARE((OrbSkin{OrbSkinKind::orb, true}.landing(100, 50)), QPointF(117, 33));
    }

    void glassSizes_data()
    {
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("pad");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("anchor");
        QTest::newRow("23 at 2") << 23.0 << 2.0 << 3.0 << 58 << 29.0 << 14.0 / 29;
        QTest::newRow("23 at 1") << 23.0 << 1.0 << 3.0 << 29 << 29.0 << 14.0 / 29;
        QTest::newRow("34 at 2") << 34.0 << 2.0 << 5.0 << 88 << 44.0 << 22.0 / 44;
        QTest::newRow("scale under 1 counts as 1") << 23.0 << 0.5 << 3.0 << 29 << 29.0 << 14.0 / 29;
    }

    void glassSizes()
    {
        QFETCH(double, box);
        QFETCH(double, scale);
        QFETCH(double, pad);
        QFETCH(int, pixels);
        QFETCH(double, side);
        QFETCH(double, anchor);
        const ArrowGlass glass{box, QStringLiteral("aurora")};
        QCOMPARE(glass.pad(), pad);
        QCOMPARE(glass.pixels(scale), pixels);
        QCOMPARE(glass.side(scale), side);
        QCOMPARE(glass.anchor(scale), anchor);
        const QImage image = glass.render(scale);
        QCOMPARE(image.width(), pixels);
        QCOMPARE(image.devicePixelRatio(), std::max(scale, 1.0));
    }

    // The glass: the palette's main colour inside, a white rim and a soft
    // dark shadow that reaches below the arrow.
    void glassInkRimAndShadow_data()
    {
        QTest::addColumn<QString>("ink");
        QTest::addColumn<QColor>("main");
        QTest::newRow("ocean") << "ocean" << QColor(74, 125, 255);
        QTest::newRow("unknown is the default") << "plum" << QColor(255, 106, 43);
    }

    void glassInkRimAndShadow()
    {
        QFETCH(QString, ink);
        QFETCH(QColor, main);
        const QImage image = ArrowGlass{23, ink}.render(4).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(anyPixel(image, [&](const QColor& c) { return close(c, main, 30); }));
        QVERIFY(anyPixel(image, [](const QColor& c) { return c.alpha() > 200 && c.red() > 235 && c.green() > 235 && c.blue() > 235; }));
        // Below the arrow's lowest point (y 18.8 of the design box) only the shadow lies.
        const int below = int((3 + 19.6) * 4);
        bool shadow = false;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, below);
            shadow = shadow || (c.alpha() > 0 && c.alpha() < 128 && c.red() < 60);
        }
        QVERIFY(shadow);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("arrow") << "arrow";
        QTest::newRow("comet") << "comet";
        QTest::newRow("orb") << "orb";
        QTest::newRow("ring") << "ring";
        QTest::newRow("caret") << "caret";
        QTest::newRow("pointer") << "pointer";
    }

    // Every skin draws ink, a white rim and a dark soft edge.
    void bodies()
    {
        QFETCH(QString, skin);
        OrbItem orb;
        orb.skin = {OrbSkin::named(skin), false};
        orb.color = penPalette(QStringLiteral("mint")).main;
        orb.ink = QStringLiteral("mint");
        orb.rebuild();
        orb.applyState();
        const QImage image = orb.bodyImage(2).convertToFormat(QImage::Format_ARGB32);
        const QColor ink = skin == QLatin1String("pointer") ? QColor(22, 22, 29) : orb.color;
        QVERIFY(anyPixel(image, [&](const QColor& c) { return close(c, ink, 40); }));
        QVERIFY(anyPixel(image, [](const QColor& c) { return c.alpha() > 200 && c.red() > 235 && c.green() > 235 && c.blue() > 235; }));
        QVERIFY(anyPixel(image, [](const QColor& c) { return c.alpha() > 0 && c.alpha() < 140 && c.red() < 90 && c.green() < 90; }));
    }

    void landingAndBadge()
    {
        OrbItem orb;
        orb.landing();
        QCOMPARE(orb.landingRunning(), !orb.still);
        orb.applyState();
        QVERIFY(!orb.landingRunning());
        orb.skin = {OrbSkinKind::pointer, false};
        orb.rebuild();
        orb.landing();
        QVERIFY(!orb.landingRunning());
        orb.showBadge(std::nullopt);
        QVERIFY(!orb.badgeShown());
        orb.showBadge(QStringLiteral("waveform"));
        QVERIFY(orb.badgeShown());
        orb.showBadge(QStringLiteral("no.such.symbol"));
        QVERIFY(orb.badgeShown());
        orb.skin = {OrbSkinKind::orb, false};
        orb.rebuild();
        QVERIFY(!orb.badgeShown());
    }
};

QTEST_MAIN(OrbSkinTest)
#include "tst_orbskin.moc"
