#pragma once

#include <QList>
#include <QRect>

namespace vimsel {

// The island's panel as the controller drives it: a 640 × 400 overlay
// window, y-down global coordinates, regions window-local.
class IslandWindow {
public:
    static constexpr int width = 640;
    static constexpr int height = 400;

    virtual ~IslandWindow() = default;
    // Makes the view now, ahead of its first show.
    virtual void prepare() = 0;
    virtual bool onScreen() const = 0;
    // Shown and raised without taking focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual QRect frame() const = 0;
    virtual void moveTo(const QPoint& topLeft) = 0;
    // A fresh island view in place of the current one.
    virtual void rebuild() = 0;
    // Clicks land only inside `region`; empty: nowhere. (Without a
    // compositor the window is cut to what it draws by its presenter.)
    virtual void setInputRegion(const QList<QRect>& region) = 0;
    virtual double opacity() const = 0;
    // Some of the window can be seen.
    virtual bool exposed() const = 0;
};

} // namespace vimsel
