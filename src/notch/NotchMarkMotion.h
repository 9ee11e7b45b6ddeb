#pragma once

#include "kit/ScreenSpace.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace vimsel {

// How near the pointer is to one screen's notch, and the marks drawn from
// it: the line under the notch and the drawn notch above it. y-up.
struct NotchMarkMotion {
    struct Target {
        double amount = 0; // raw nearness, 0...1
        double lean = 0;   // -1...1, in half-widths of the notch
    };
    enum class Spring { none, approach, retreat };

    // The raw nearness of `pointer` to `notch` on `screen`.
    static Target target(const ScreenFrames& screen, const QRectF& notch, QPointF pointer);
    static double smoothstep(double raw) { return raw * raw * (3 - 2 * raw); }
    // Which spring moves the marks from (`amount`, `lean`) to the target,
    // none when the change is too small to show.
    static Spring spring(double amount, double lean, const Target& target);

    // The line's size and sideways shift for a state in a panel `maxWidth` wide.
    static double caretWidth(double amount, double maxWidth) { return amount * (maxWidth - 44) + 44; }
    static double caretHeight(double amount) { return amount + 3; }
    static double caretShift(double amount, double lean, double maxWidth);
    // The drawn notch: its height, bottom corner radius and opacity.
    static double notchHeight(double amount, double fullHeight) { return fullHeight * amount; }
    static double notchRadius(double amount, double fullHeight);
    static double notchOpacity(double amount);

    // The panel of a screen's marks: the notch and a 6 pt strip under it.
    static QRectF panelRect(const QRectF& notch) { return notch.adjusted(0, -6, 0, 0); }
};

// Where the launch chip starts, y-up: 14 pt right of the pointer and 10 pt
// below it, pulled left to stay 8 pt inside the visible frame.
QRectF launchChipStart(QPointF pointer, const QSizeF& size, const ScreenFrames& screen);
// Where its flight ends: 80 x 20 centred on the notch's lower edge.
QRectF launchChipEnd(const QRectF& notch);

} // namespace vimsel
