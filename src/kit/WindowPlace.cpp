#include "kit/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace vimsel {

namespace {

const char* const keepClearProperty = "vimselKeepClear";

qint64 covered(const QRect& frame, const QList<QRect>& shown)
{
    qint64 sum = 0;
    for (const QRect& other : shown) {
        const QRect both = frame & other;
        if (!both.isEmpty())
            sum += qint64(both.width()) * both.height();
    }
    return sum;
}

// `frame` moved in from every edge of `area` it crosses.
QRect inside(QRect frame, const QRect& area)
{
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    return frame;
}

bool managed(const QWindow& window)
{
    return !(window.flags() & Qt::X11BypassWindowManagerHint) && window.type() != Qt::Popup
        && window.type() != Qt::ToolTip && window.type() != Qt::Desktop;
}

// Where a frame of `size` may go among `shown`: where it first is, and
// beside each of them on every side.
QList<QRect> candidates(const QRect& start, const QList<QRect>& shown)
{
    QList<QRect> out{start};
    for (const QRect& other : shown) {
        const QRect room = other.adjusted(-WindowPlace::gap, -WindowPlace::gap, WindowPlace::gap, WindowPlace::gap);
        out << QRect(QPoint(room.right() + 1, start.top()), start.size())
            << QRect(QPoint(room.left() - start.width(), start.top()), start.size())
            << QRect(QPoint(start.left(), room.bottom() + 1), start.size())
            << QRect(QPoint(start.left(), room.top() - start.height()), start.size());
    }
    return out;
}

// The least covering of the candidates, then the nearest to `start`.
QRect best(const QRect& start, const QRect& area, const QList<QRect>& shown, qint64* cover)
{
    QRect chosen = inside(start, area);
    qint64 chosenCover = std::numeric_limits<qint64>::max();
    qint64 chosenDistance = std::numeric_limits<qint64>::max();
    for (const QRect& candidate : candidates(chosen, shown)) {
        const QRect placed = inside(candidate, area);
        const qint64 overlap = covered(placed, shown);
        const QPoint moved = placed.topLeft() - start.topLeft();
        const qint64 distance = qint64(moved.x()) * moved.x() + qint64(moved.y()) * moved.y();
        if (overlap < chosenCover || (overlap == chosenCover && distance < chosenDistance)) {
            chosen = placed;
            chosenCover = overlap;
            chosenDistance = distance;
        }
    }
    *cover = chosenCover;
    return chosen;
}

} // namespace

QRect WindowPlace::place(const QRect& wanted, const QRect& area, const QList<QRect>& shown, const QMargins& frame,
                         const QSize& minimum)
{
    if (area.isEmpty())
        return wanted;
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize size = wanted.size().expandedTo(minimum).boundedTo(room);
    const QSize smallest = minimum.isValid() ? minimum.expandedTo(QSize(1, 1)).boundedTo(size) : size;
    // The window's own size first; while it covers another, narrower and
    // shorter down to its minimum.
    QRect chosen;
    qint64 least = std::numeric_limits<qint64>::max();
    for (int step = 0; step <= 4; ++step) {
        const QSize tried(size.width() - (size.width() - smallest.width()) * step / 4,
                          size.height() - (size.height() - smallest.height()) * step / 4);
        qint64 cover = 0;
        const QRect placed =
            best(QRect(wanted.topLeft(), tried).marginsAdded(frame), area, shown, &cover).marginsRemoved(frame);
        if (cover < least) {
            chosen = placed;
            least = cover;
        }
        if (cover == 0)
            break;
    }
    return chosen;
}

QList<QRect> WindowPlace::shownFrames(const QWindow* except)
{
    QList<QRect> frames;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == except || !window->isVisible() || window->windowState() == Qt::WindowMinimized)
            continue;
        if (window->property(keepClearProperty).toBool())
            frames << window->geometry();
        else if (managed(*window))
            frames << window->frameGeometry();
    }
    return frames;
}

void WindowPlace::keepClear(QWindow& window)
{
    window.setProperty(keepClearProperty, true);
}

QMargins WindowPlace::frameOf(const QWindow& window)
{
    if (window.isVisible())
        return window.frameMargins();
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other->isVisible() && managed(*other) && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    // Only a window manager of X draws frames.
    return QGuiApplication::platformName() == QLatin1String("xcb") ? assumedFrame : QMargins();
}

bool WindowPlace::put(QWindow& window, const QPoint& point, const QPoint& wanted, const QList<QRect>& alsoShown)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    window.setScreen(screen);
    window.setGeometry(place(QRect(wanted, window.size()), screen->availableGeometry(), shownFrames(&window) + alsoShown,
                             frameOf(window), window.minimumSize()));
    return true;
}

} // namespace vimsel
