#pragma once

#include <QRectF>

class QScreen;

namespace vimsel {

// The notch rectangle of a screen in global coordinates (y down): the camera
// housing's area when there is one, else a drawn notch 185 points wide
// centred at the top, as high as the top panel (20 to 44 points, else 24).
// Linux screens have no camera housing.
QRectF notchRect(const QScreen& screen);

// The height a screen's top panel takes, 0 when it has none.
double topInset(const QScreen& screen);

} // namespace vimsel
