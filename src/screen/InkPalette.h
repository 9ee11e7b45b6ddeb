#pragma once

#include <QColor>
#include <QString>

namespace vimsel {

// The cursor's colours of an ink theme, dark to light.
struct PenPalette {
    QColor deep;
    QColor main;
    QColor light;
};

// The ink of strokes, borders and text, and the fill of discs and panels.
struct PenColors {
    QColor ink;
    QColor fill;
};

// Names match exactly; unknown ones, "aurora" among them, get the default.
PenPalette penPalette(const QString& name);
PenColors penColors(const QString& name);

namespace inkColor {
inline const QColor auroraInk{232, 84, 26};
inline const QColor auroraFill{255, 106, 43};
inline const QColor white{255, 255, 255};
inline const QColor black{22, 22, 29};
} // namespace inkColor

} // namespace vimsel
