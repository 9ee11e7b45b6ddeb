#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace vimsel {

// The glossy arrow of the arrow and comet skins, rendered at a pixel ratio.
struct ArrowGlass {
    double box = 23;
    QString ink = QStringLiteral("aurora");

    // The padding round the design box, in points.
    double pad() const;
    // The rendered side in pixels at `scale` (at least 1).
    int pixels(double scale) const;
    // The side in points and the anchor, a fraction of it on both axes.
    double side(double scale) const;
    double anchor(double scale) const;

    // The arrow with its white rim and highlight over a soft shadow; the
    // image carries the pixel ratio.
    QImage render(double scale) const;

    // The outline in its 23-point design box, y down.
    static const QPainterPath& outline();
    // Where the rendered arrow draws, its rim included and its shadow
    // not, in the points of the rendered image.
    QPainterPath drawnOutline() const;
};

// A blurred copy of `image`'s alpha in `color`, of the same size.
QImage blurredShadow(const QImage& image, const QColor& color, double radiusPixels);

} // namespace vimsel
