#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace vimsel {

// The filled, capsule-shaped accent button: everything its drawing needs,
// by state. The same in light and dark appearance.
struct BrandProminentButtonLook {
    QFont labelFont;        // system font, 13 pt semibold (not the brand face)
    QColor labelColor;      // sRGB (22, 22, 29)
    QColor fillColor;       // the accent, sRGB (255, 106, 43)
    qreal fillOpacity = 1;  // 0.8 while pressed: only the capsule dims
    qreal opacity = 1;      // the whole button; 0.45 when disabled
    QMarginsF padding;      // 16 left and right, 7 top and bottom

    static BrandProminentButtonLook forState(bool isEnabled, bool isPressed);

    // The button's size around `label`: the label's line plus the padding.
    QSizeF size(const QString& label) const;
    // A capsule: half the height.
    static qreal cornerRadius(const QSizeF& size) { return size.height() / 2; }
};

} // namespace vimsel
