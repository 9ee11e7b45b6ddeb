/*
 * Works out the card's top-left corner from a snapshot of windows, screens and pointer, with no
 * state of its own. place() takes the frontmost browser window and tries its right side, then the
 * inside of its right edge; fallback() serves when there is no such window or it is too narrow.
 */
#include "server/setup/SetupCardPlacement.h"

#include <algorithm>

namespace vimsel {

namespace {
// The edge just past the last pixel. QRect::right() is one less, which would put every gap off by
// one.
int rightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

int bottomOf(const QRect& rect)
{
    return rect.y() + rect.height();
}

SetupCardPlacement::Result fallback(const SetupCardPlacement::Desktop& desktop, const QSize& card)
{
    // With no screen the result holds neither a position nor a direction.
    if (desktop.screens.isEmpty())
        return {};
    const auto under = std::find_if(desktop.screens.begin(), desktop.screens.end(), [&](const auto& screen) {
        return screen.geometry.contains(desktop.pointer);
    });
    const QRect visible = (under != desktop.screens.end() ? *under : desktop.screens.front()).available;
    // For a usable area of 1920 by 1040 at the origin and a 340 by 300 card: x = 1920 - 340 - 24 =
    // 1556 and y = 1040 - 40 - 300 = 700.
    return {QPoint(rightOf(visible) - card.width() - SetupCardPlacement::insideGap,
                   bottomOf(visible) - SetupCardPlacement::fallbackBottom - card.height()),
            std::nullopt};
}
} // namespace

SetupCardPlacement::Result SetupCardPlacement::place(
    const Desktop& desktop, const QSize& card, const std::function<bool(const platform::WindowList::Window&)>& isBrowser)
{
    const auto front = std::find_if(desktop.windows.begin(), desktop.windows.end(), [&](const auto& window) {
        return window.layer == 0 && isBrowser(window);
    });
    // Only the frontmost match is considered: if it is 300 px wide or less, a wider browser window
    // behind it is not tried.
    if (front == desktop.windows.end() || front->bounds.width() <= narrowestWindow)
        return fallback(desktop, card);
    const QRect window = front->bounds;
    // The usable area of the first screen the window touches; with none, an
    // empty area at the primary screen's bottom edge.
    QRect visible(0, desktop.screens.isEmpty() ? 0 : bottomOf(desktop.screens.front().geometry), 0, 0);
    for (const Screen& screen : desktop.screens)
        if (screen.geometry.intersects(window)) {
            visible = screen.available;
            break;
        }
    // With a usable right edge of 1920 and a 340 px card, a window ending at 1300 gives x = 1314,
    // and the card ends at 1654, so it fits beside. A window ending at 1800 would need 2154, so x
    // becomes 1800 - 340 - 24 = 1436.
    int x = rightOf(window) + besideGap;
    const bool beside = rightOf(visible) >= x + card.width();
    if (!beside)
        x = rightOf(window) - card.width() - insideGap;
    const int middle = window.y() + window.height() / 2;
    // The smaller y wins, so the bottom margin can only lift the card above the window's middle,
    // never lower it.
    const int y = std::min(bottomOf(visible) - bottomMargin - card.height(), middle - card.height() / 2);
    return {QPoint(x, y), beside};
}

} // namespace vimsel
