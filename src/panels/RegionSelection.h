#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace vimsel {

// The geometry of a region pick and of its capture, in Qt's global
// coordinates (y down from the top-left of the virtual desktop).
class RegionSelection {
public:
    static constexpr double clickLimit = 12;
    static constexpr double captureMinimum = 4;

    // The rectangle between two points, whatever the drag's direction.
    static QRectF between(QPointF start, QPointF current);
    // A gesture no wider or taller than 12 points picks the whole screen.
    static bool isClick(const QRectF& selection);
    // "<w> × <h>", whole points.
    static QString sizeText(const QRectF& selection);
    // The size label's top-left corner, view coordinates (y down).
    static QPointF sizeLabelOrigin(QPointF pointer, const QRectF& selection, double pillWidth);

    struct Screen {
        QRect geometry;
        double devicePixelRatio = 1;
    };
    struct Capture {
        int screen = 0;
        // The region clipped to its screen, global points.
        QRectF region;
        QSize pixels;
    };
    // The screen holding the region's midpoint, the region clipped to it
    // and its size in pixels; none when no screen holds it or 4 points or
    // less are left.
    static std::optional<Capture> plan(const QRectF& region, const QList<Screen>& screens);
};

} // namespace vimsel
