/*
 * Renders helper glyphs and the progress ring off QML snippets into real windows and checks the
 * grabbed pixels. Each test builds its own Drawn, gets an image from draw() and first rejects a
 * null one, which is how a QML or window failure shows. Glyph pixels are compared with the C++
 * path for the same glyph and size; ring pixels are compared with fixed colours at sampled angles.
 */
#include "helpers/HelperGlyphShape.h"
#include "helpers/HelperLook.h"

#include <QPainterPathStroker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>
#include <numbers>

Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)

using namespace vimsel;

namespace {

// One QML item drawn on white in a window of its size.
struct Drawn {
    // Members are destroyed in reverse order, so the window goes first, then the item, then the
    // engine it was created by. Keep that order.
    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    QQuickWindow window;

    QImage draw(const QByteArray& qml, QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vimsel.Helpers\n" + qml, QUrl());
        made.reset(component.create());
        auto* item = qobject_cast<QQuickItem*>(made.get());
        if (!item) {
            qWarning() << component.errorString();
            return {};
        }
        window.setColor(Qt::white);
        window.resize(size);
        // This sets the visual parent and passes no ownership; the item still belongs to made.
        item->setParentItem(window.contentItem());
        item->setSize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        return window.grabWindow();
    }
};

bool inked(const QImage& image, QPoint at)
{
    // The grey level runs from 0 for black to 255 for white, so faint antialiased edge pixels of
    // 200 and up don't count as ink.
    return qGray(image.pixel(at)) < 200;
}

} // namespace

class TstHelperDrawing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyphInk_data();
    void glyphInk();
    void ringColours();
};

void TstHelperDrawing::glyphInk_data()
{
    QTest::addColumn<int>("glyph");
    for (const HelperGlyph glyph : allCases<HelperGlyph>())
        QTest::newRow(qPrintable(rawValue(glyph))) << int(glyph);
}

void TstHelperDrawing::glyphInk()
{
    QFETCH(int, glyph);
    const auto which = HelperGlyph(glyph);
    const QSize size(100, 80);
    Drawn drawn;
    const QImage image = drawn.draw("HelperGlyphView { glyph: \"" + rawValue(which).toLatin1() + "\"; color: \"black\" }",
                                    size);
    QVERIFY(!image.isNull());
    // Pixel and item coordinates are used interchangeably below, which needs an image of exactly
    // one pixel per unit.
    QCOMPARE(image.size(), size);
    const QPainterPath path = HelperGlyphShape::path(which, QRectF(QPointF(), size));
    QPainterPathStroker stroker;
    // The stroke, a pixel wider for antialiasing.
    stroker.setWidth(HelperGlyphShape::lineWidth(80) + 2);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(path);
    int ink = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (!inked(image, {x, y}))
                continue;
            ++ink;
            // A pixel is tested at its centre, hence the added 0.5.
            QVERIFY2(outline.contains(QPointF(x + 0.5, y + 0.5)), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }
    // The glyph is drawn along its whole path, centred in the item's square.
    for (int i = 0; i <= 20; ++i) {
        const QPointF on = path.pointAtPercent(i / 20.0);
        // A path point on a pixel border may ink either neighbour: x = 30.0 rounds to pixel 30,
        // while the second try gives 29.
        QVERIFY2(inked(image, on.toPoint()) || inked(image, QPoint(int(on.x() - 0.5), int(on.y() - 0.5))),
                 qPrintable(QStringLiteral("no ink at %1,%2").arg(on.x()).arg(on.y())));
    }
    QVERIFY(ink > 60);
    // The square is 80 wide in a 100 wide item, so it spans 10 to 90.
    QVERIFY(path.boundingRect().left() >= 10 && path.boundingRect().right() <= 90);
}

void TstHelperDrawing::ringColours()
{
    // Four steps, one done: orange, half orange, then two track segments.
    Drawn drawn;
    const QImage image = drawn.draw("HelperRing { diameter: 80; lineWidth: 8; done: 1; total: 4 }", QSize(100, 100));
    QVERIFY(!image.isNull());
    const auto at = [&](double fraction) {
        const double angle = fraction * 2 * std::numbers::pi;
        // Fractions run clockwise from the top, as y grows downwards: 0.125 is 45 degrees, which
        // gives pixel (78, 21).
        return image.pixelColor(QPoint(int(50 + 40 * std::sin(angle)), int(50 - 40 * std::cos(angle))));
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    };
    const QColor orange(255, 106, 43);
    // Orange at half strength over white: green is (106 + 255) / 2, about 180, and blue (43 + 255)
    // / 2 = 149.
    const QColor half(255, 180, 149);
    const QColor track(213, 213, 214);
    for (const double middle : {0.125, 0.375, 0.625, 0.875}) {
        const QColor want = middle < 0.25 ? orange : middle < 0.5 ? half : track;
        QVERIFY2(near(at(middle), want), qPrintable(QStringLiteral("%1 at %2").arg(at(middle).name()).arg(middle)));
    }
    // Inside and outside the ring stay clear.
    QCOMPARE(image.pixelColor(50, 50), QColor(Qt::white));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
}

QTEST_MAIN(TstHelperDrawing)
#include "tst_helperdrawing.moc"
