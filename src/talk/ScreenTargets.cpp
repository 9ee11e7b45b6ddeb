/*
 * Works out which app, window owner or display is meant, from lists the caller passes in; no state
 * is kept. Searches over windows and elements take the first entry that qualifies, so the answer
 * is the frontmost one only if the caller lists them front to back.
 */
#include "talk/ScreenTargets.h"

namespace vimsel {

// The width must exceed 100, so a window exactly 100 wide is refused, as is one on a layer other
// than 0.
std::optional<QRect> ScreenTargets::isNormalWindow(const Window& window, const App& app)
{
    if (window.pid != app.pid || window.layer != 0 || window.bounds.isEmpty() || window.bounds.width() <= 100)
        return std::nullopt;
    return window.bounds;
}

bool ScreenTargets::isWindow(const Window& window, const App& app, const QRect& within)
{
    const std::optional<QRect> bounds = isNormalWindow(window, app);
    return bounds && bounds->intersects(within);
}

std::optional<ScreenTargets::App> ScreenTargets::frontAppOnDisplay(const QRect& display,
                                                                   const std::vector<Window>& windows, const Own& own)
{
    for (const Window& window : windows) {
        if (window.pid == 0 || window.bounds.isEmpty() || !window.bounds.intersects(display)
            || window.bounds.width() <= 100)
            continue;
        // Own windows are judged by their id in realWindows and not by layer. One that isn't
        // listed there is looked through, so the app behind it can be the answer.
        if (window.pid == own.pid) {
            if (own.realWindows.contains(window.id))
                return App{window.id, own.pid, own.appID, window.ownerName};
            continue;
        }
        if (window.layer == 0)
            return App{window.id, window.pid, window.appID, window.ownerName};
    }
    return std::nullopt;
}

// An own window in front on the display wins. Next comes `front` if it has a normal window there,
// then whatever app the display shows. Last, `front` is returned although it isn't on the display,
// unless it is the own app, which gives nullopt.
std::optional<ScreenTargets::App> ScreenTargets::targetAppOnDisplay(const std::optional<App>& front,
                                                                    const QRect& display,
                                                                    const std::vector<Window>& windows, const Own& own)
{
    const std::optional<App> onDisplay = frontAppOnDisplay(display, windows, own);
    if (onDisplay && (onDisplay->pid == own.pid || !front))
        return onDisplay;
    const App self{0, own.pid, own.appID, {}};
    if (front && !sameApp(*front, self)
        && std::any_of(windows.begin(), windows.end(),
                       [&](const Window& window) { return isWindow(window, *front, display); }))
        return front;
    if (onDisplay)
        return onDisplay;
    if (front && sameApp(*front, self))
        return std::nullopt;
    return front;
}

std::optional<QRect> ScreenTargets::displayShowingApp(const App& app, const std::vector<Window>& windows,
                                                      const std::vector<Display>& displays)
{
    std::optional<QRect> window;
    for (const Window& entry : windows) {
        // The assignment is intended: the first normal window of the app is kept and its later
        // ones are ignored.
        if ((window = isNormalWindow(entry, app)))
            break;
    }
    if (!window || displays.empty())
        return std::nullopt;
    std::optional<QRect> best;
    // Starting below zero lets the first display win with no overlap at all, so a window outside
    // the displays still gets one. A window with 300 columns on one display and 700 on the next
    // goes to the second.
    qint64 bestArea = -1;
    for (qsizetype i = 0; i < std::min<qsizetype>(qsizetype(displays.size()), 8); ++i) {
        const QRect common = displays[size_t(i)].bounds.intersected(*window);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = displays[size_t(i)].bounds;
            bestArea = area;
        }
    }
    return best;
}

// A missing point is read as (0, 0). If no display contains the point, the main one is used, then
// the first, and an empty rectangle comes back only for an empty list.
QRect ScreenTargets::displayAt(const std::optional<QPoint>& point, const std::vector<Display>& displays)
{
    const QPoint at = point.value_or(QPoint(0, 0));
    for (const Display& display : displays)
        if (display.bounds.contains(at))
            return display.bounds;
    for (const Display& display : displays)
        if (display.main)
            return display.bounds;
    return displays.empty() ? QRect() : displays.front().bounds;
}

std::optional<qint64> ScreenTargets::windowOwnerAt(const QList<ScreenElement>& elements,
                                                   const std::optional<QRectF>& display,
                                                   std::optional<qint64> defaultPid, const QPointF& point,
                                                   const std::function<std::optional<qint64>(QPointF)>& fileManagerAt)
{
    for (const ScreenElement& element : elements) {
        if (element.role == QLatin1String(ScreenElement::windowRole) && element.frame.contains(point)) {
            // The first window holding the point settles the matter: if its owner is unknown the
            // answer is nullopt, and neither the windows after it nor the fallbacks are tried.
            if (element.ownerPID)
                return qint64(*element.ownerPID);
            return std::nullopt;
        }
    }
    // Measured from the display's own top, which needn't be 0: with a top of 1080, y 1100 gives
    // defaultPid and y 1106 doesn't.
    if (display && point.y() - display->top() < 26)
        return defaultPid;
    if (fileManagerAt)
        return fileManagerAt(point);
    return std::nullopt;
}

} // namespace vimsel
