#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

namespace vimsel {

// Where sketch panels go on a display: packed along its top edge from the
// right, each new one shrinking, or the rightmost closing, to make room.
// Rectangles are y-up screen space (origin at the first screen's bottom
// left). Whole points, halves rounded away from zero.
namespace SketchPanelLayout {

// The size of a new panel on a display that already shows `count` panels.
QSizeF panelSize(int count, const QSizeF& display);

// The size of a new panel after room was made among `panels` (the frames
// on the display, in list order): may move panels (`move`, by index, to a
// new left edge) and close the rightmost (`evict`, by index; it leaves
// `panels`).
QSizeF makeRoom(QList<QRectF>& panels, const QRectF& display, const std::function<void(int index)>& evict,
                const std::function<void(int index, double minX)>& move);

// The bottom-left origin of a new panel left of the panels on the display.
QPointF newPanelOrigin(const QSizeF& size, const QRectF& display, const QList<QRectF>& panels);

// Where a new panel of `frame` goes on `screen` among the other `panels`:
// moved in from every edge it crosses, so that it is wholly on the screen,
// then, while it covers another panel, beside that one on its left, and
// when the row has no room left, in a row below, from the right. A screen
// with no free spot keeps it where it first fitted, on the screen.
QRectF fitOnScreen(const QRectF& frame, const QRectF& screen, const QList<QRectF>& panels);

} // namespace SketchPanelLayout

} // namespace vimsel
