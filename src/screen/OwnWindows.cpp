/*
 * Sorts the application's windows by their flags, type and marker property, then collects ids or
 * tests for overlap, keeping no state between calls.
 */
#include "screen/OwnWindows.h"

#include "screen/api/ScreenElement.h"

#include <QGuiApplication>
#include <QWindow>

namespace vimsel {

bool OwnWindows::isReal(const QWindow& window)
{
    return window.property(ScreenElement::realWindowIdentifier).toBool();
}

bool OwnWindows::isNormalLevel(const QWindow& window)
{
    const Qt::WindowFlags flags = window.flags();
    // One of these hints is enough to fail, whatever the type. Tool windows, popups and tooltips
    // fail the type check below instead.
    if (flags & (Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnBottomHint))
        return false;
    const Qt::WindowType type = window.type();
    return type == Qt::Window || type == Qt::Dialog;
}

QSet<quint64> OwnWindows::numbers(const QList<QWindow*>& windows)
{
    QSet<quint64> out;
    for (QWindow* window : windows) {
        // A window without a platform window has no number yet; asking
        // winId() would make one.
        if (!window || !window->handle() || !(isNormalLevel(*window) || isReal(*window)))
            continue;
        if (const quint64 id = window->winId(); id >= 1)
            out.insert(id);
    }
    return out;
}

QSet<quint64> OwnWindows::numbers()
{
    return numbers(QGuiApplication::allWindows());
}

bool OwnWindows::realWindowVisible(const QList<QWindow*>& windows, const QRectF& in)
{
    // Only the marker property counts here, so a normal window without it is passed over. The
    // frame includes the window's decorations, and rectangles that merely share an edge don't
    // intersect.
    for (QWindow* window : windows)
        if (window && isReal(*window) && window->isVisible() && QRectF(window->frameGeometry()).intersects(in))
            return true;
    return false;
}

bool OwnWindows::realWindowVisible(const QRectF& in)
{
    return realWindowVisible(QGuiApplication::allWindows(), in);
}

} // namespace vimsel
