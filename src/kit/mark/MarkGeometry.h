#pragma once

#include <QPointF>

// The mark in design units: origin top left, y down.
namespace vimsel::markgeometry {

inline constexpr QPointF ringCentre{42, 50};
inline constexpr double ringRadius = 20;
inline constexpr double strokeWidth = 8;
inline constexpr double caretX = 76;
inline constexpr double caretTop = 26;
inline constexpr double caretBottom = 74;
inline constexpr double tickWidth = 7;
inline constexpr QPointF tickPoints[3] = {{66, 50}, {72, 58}, {84, 40}};

} // namespace vimsel::markgeometry
