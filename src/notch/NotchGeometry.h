#pragma once

#include "kit/ScreenSpace.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace vimsel {

// The drawn notch of a screen, y-up: 185 points wide, centred, its top on
// the frame's top, as high as the top panel's strip (20 to 44 points,
// anything else gives 24). Linux screens have no camera housing.
QRectF notchRect(const ScreenFrames& screen);

// The open outline of a notch's sides and bottom with rounded bottom
// corners, in y-down coordinates; the top edge is not drawn.
QPainterPath notchRimPath(const QRectF& rect, double radius);

// The attention stroke traced round a notch: where it goes on its stage
// and how it animates.
struct RimTrace {
    struct Key {
        double time;  // 0...1 of the whole duration
        double value;
        bool operator==(const Key&) const = default;
    };

    QRectF rect;   // stage-local, y-down, 1.5 points wider on each side
    double radius = 0;
    int cycles = 1;
    double duration = 0.9; // seconds
    QList<Key> opacity;
    QList<Key> strokeEnd; // empty with reduce motion: the outline only pulses

    // `notch` is y-down and stage-local already; `times` is clamped to 1...3.
    static RimTrace of(const QRectF& notch, int times, bool reduceMotion);
    // A track's value at `time` (0...1), linear between keys; an empty
    // track (no progressive drawing) reads 1.
    static double valueAt(const QList<Key>& track, double time);
};

// The launch chip panel for a title: the title's width in the system font
// 13 pt semibold, rounded up, plus 57, at most 300; 40 high.
QSizeF launchChipSize(const QString& title);
QSizeF launchChipSize(double titleWidth);

} // namespace vimsel
