#include "kit/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace vimsel {

namespace {

const char* const keepClearProperty = "vimselKeepClear";
const char* const stepsAsideProperty = "vimselStepsAside";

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

// The sizes a window tries: its own (within the area), then narrower and
// shorter down to its minimum.
QList<QSize> sizesToTry(const QSize& wanted, const QRect& area, const QMargins& frame, const QSize& minimum)
{
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    const QSize size = wanted.expandedTo(minimum).boundedTo(room);
    const QSize smallest = minimum.isValid() ? minimum.expandedTo(QSize(1, 1)).boundedTo(size) : size;
    QList<QSize> sizes;
    for (int step = 0; step <= 4; ++step)
        sizes << QSize(size.width() - (size.width() - smallest.width()) * step / 4,
                       size.height() - (size.height() - smallest.height()) * step / 4);
    return sizes;
}

// The frames `window` and `aside` side by side (across, else one above the
// other), `aside` left or above when `asideFirst`: the gap between them
// where the area has room for it, less or overlapping where it has not; the
// pair together where it covers the least of `shown`, nearest to `aside`'s
// top (across) or middle (one above the other) and to halfway between the
// two the other way. `cover` counts the pair's own overlap too.
WindowPlace::Beside pair(const QRect& window, const QRect& aside, const QRect& area, const QList<QRect>& shown,
                         bool across, bool asideFirst, qint64* cover)
{
    const QRect& first = asideFirst ? aside : window;
    const QRect& second = asideFirst ? window : aside;
    const int spare = across ? area.width() - first.width() - second.width()
                             : area.height() - first.height() - second.height();
    const int gap = std::min(WindowPlace::gap, spare);
    const QSize size = across ? QSize(first.width() + gap + second.width(), std::max(first.height(), second.height()))
                              : QSize(std::max(first.width(), second.width()), first.height() + gap + second.height());
    const QPoint middle = (window.center() + aside.center()) / 2;
    const QPoint start = across ? QPoint(middle.x() - size.width() / 2, aside.top())
                                : QPoint(aside.center().x() - size.width() / 2, middle.y() - size.height() / 2);
    qint64 groupCover = 0;
    const QRect group = best(QRect(start, size), area, shown, &groupCover);
    QRect firstAt(group.topLeft(), first.size());
    QRect secondAt(group.topLeft(), second.size());
    if (across) {
        secondAt.moveLeft(group.left() + first.width() + gap);
    } else {
        firstAt.moveLeft(group.left() + (group.width() - first.width()) / 2);
        secondAt.moveLeft(group.left() + (group.width() - second.width()) / 2);
        secondAt.moveTop(group.top() + first.height() + gap);
    }
    const WindowPlace::Beside placed = asideFirst ? WindowPlace::Beside{secondAt, firstAt}
                                                  : WindowPlace::Beside{firstAt, secondAt};
    *cover = covered(placed.window, shown) + covered(placed.aside, shown) + covered(placed.window, {placed.aside});
    return placed;
}

QList<QRect> framesBut(const QWindow* except, const QWindow* alsoExcept)
{
    QList<QRect> frames;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == except || window == alsoExcept || !window->isVisible()
            || window->windowState() == Qt::WindowMinimized)
            continue;
        if (window->property(keepClearProperty).toBool())
            frames << window->geometry();
        else if (managed(*window))
            frames << window->frameGeometry();
    }
    return frames;
}

} // namespace

QRect WindowPlace::place(const QRect& wanted, const QRect& area, const QList<QRect>& shown, const QMargins& frame,
                         const QSize& minimum)
{
    if (area.isEmpty())
        return wanted;
    // The window's own size first; while it covers another, narrower and
    // shorter down to its minimum.
    QRect chosen;
    qint64 least = std::numeric_limits<qint64>::max();
    for (const QSize& tried : sizesToTry(wanted.size(), area, frame, minimum)) {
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

WindowPlace::Beside WindowPlace::placeBeside(const QRect& wanted, const QRect& area, const QRect& aside,
                                             const QList<QRect>& shown, const QMargins& frame, const QSize& minimum)
{
    if (area.isEmpty() || aside.isEmpty())
        return {place(wanted, area, shown, frame, minimum), aside};
    const QList<QRect> all = shown + QList<QRect>{aside};
    // At each size, where it stands alone first, then beside `aside` moved;
    // the least covering, then the least moved of `aside` (by more than a
    // gap: the window right of `aside` or below it before the mirror image).
    Beside chosen;
    qint64 least = std::numeric_limits<qint64>::max();
    int leastMoved = std::numeric_limits<int>::max();
    const auto consider = [&](const Beside& placed, qint64 cover) {
        const int moved = (placed.aside.topLeft() - aside.topLeft()).manhattanLength();
        if (cover < least || (cover == least && moved + gap < leastMoved)) {
            chosen = placed;
            least = cover;
            leastMoved = moved;
        }
    };
    for (const QSize& tried : sizesToTry(wanted.size(), area, frame, minimum)) {
        const QRect start = QRect(wanted.topLeft(), tried).marginsAdded(frame);
        qint64 cover = 0;
        const QRect alone = best(start, area, all, &cover);
        consider({alone, aside}, cover);
        for (const bool across : {true, false}) {
            for (const bool asideFirst : {true, false}) {
                const Beside placed = pair(start, aside, area, shown, across, asideFirst, &cover);
                consider(placed, cover);
            }
        }
        if (least == 0)
            break;
    }
    chosen.window = chosen.window.marginsRemoved(frame);
    return chosen;
}

QList<QRect> WindowPlace::shownFrames(const QWindow* except)
{
    return framesBut(except, nullptr);
}

void WindowPlace::keepClear(QWindow& window)
{
    window.setProperty(keepClearProperty, true);
}

void WindowPlace::stepsAside(QWindow& window)
{
    window.setProperty(stepsAsideProperty, true);
}

QRect WindowPlace::placeOpening(const QWindow& window, const QRect& wanted, const QRect& area,
                                const QList<QRect>& alsoShown, const QMargins& frame, const QSize& minimum)
{
    QWindow* aside = nullptr;
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        for (QWindow* other : QGuiApplication::topLevelWindows()) {
            if (other != &window && other->isVisible() && other->windowState() != Qt::WindowMinimized
                && other->property(stepsAsideProperty).toBool() && area.intersects(other->frameGeometry())) {
                aside = other;
                break;
            }
        }
    }
    const QList<QRect> shown = framesBut(&window, aside) + alsoShown;
    if (!aside)
        return place(wanted, area, shown, frame, minimum);
    const QRect asideFrame = aside->frameGeometry();
    const Beside placed = placeBeside(wanted, area, asideFrame, shown, frame, minimum);
    if (placed.aside != asideFrame)
        aside->setGeometry(placed.aside.marginsRemoved(aside->frameMargins()));
    return placed.window;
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
    window.setGeometry(placeOpening(window, QRect(wanted, window.size()), screen->availableGeometry(), alsoShown,
                                    frameOf(window), window.minimumSize()));
    return true;
}

} // namespace vimsel
