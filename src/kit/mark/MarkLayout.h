#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vimsel {

// Where the mark's design space (origin top left, y down) lands in a box:
// the crop is scaled to fit and centred.
struct MarkLayout {
    static constexpr QRectF defaultCrop() { return QRectF(18, 22, 62, 56); }

    QRectF bounds;
    QRectF crop = defaultCrop();
    double unit = 1;  // points per design unit
    double boost = 0; // 0…1: extra strength of motion for small marks
    QPointF origin;   // where design (0, 0) lands

    static MarkLayout fit(const QRectF& bounds, const QRectF& crop = defaultCrop());

    bool operator==(const MarkLayout&) const = default;

    QPointF map(const QPointF& design) const { return origin + design * unit; }
    QPointF map(double x, double y) const { return map(QPointF(x, y)); }
};

} // namespace vimsel
