#include "sketches/stage/SketchPanelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vimsel::SketchPanelLayout {

QSizeF panelSize(int count, const QSizeF& display)
{
    const double w = std::clamp(std::round(display.width() * 0.48), 440.0, 960.0);
    const double h = std::clamp(std::round(display.height() * 0.58), 400.0, 760.0);
    if (count <= 0)
        return {w, h};
    double s = ((display.width() - 88 - 24.0 * count) / (count + 1)) / w;
    if (!(s >= 0.5))
        s = 0.5;
    s = std::min(s, 1.0);
    return {std::round(w * s), std::round(h * s)};
}

QSizeF makeRoom(QList<QRectF>& panels, const QRectF& display, const std::function<void(int)>& evict,
                const std::function<void(int, double)>& move)
{
    QSizeF size = panelSize(int(panels.size()), display.size());
    while (!panels.isEmpty()) {
        const double widths = std::accumulate(panels.cbegin(), panels.cend(), 0.0,
                                              [](double sum, const QRectF& r) { return sum + r.width(); });
        const double free = display.width() - 88 - widths - 24.0 * double(panels.size());
        if (size.width() + 28 <= free)
            return size;
        if (0.55 * size.width() <= free - 28) {
            const double h = std::round(size.height() * (free - 28) / size.width());
            return {std::round(free - 28), h};
        }
        int rightmost = 0;
        for (int i = 1; i < panels.size(); ++i) {
            if (panels[i].left() > panels[rightmost].left())
                rightmost = i;
        }
        if (evict)
            evict(rightmost);
        panels.removeAt(rightmost);
        QList<int> order(panels.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&panels](int a, int b) { return panels[a].left() > panels[b].left(); });
        double x = display.right() - 40;
        for (int index : order) {
            panels[index].moveLeft(x - panels[index].width());
            if (move)
                move(index, panels[index].left());
            x -= panels[index].width() + 24;
        }
        size = panelSize(int(panels.size()), display.size());
    }
    return size;
}

QPointF newPanelOrigin(const QSizeF& size, const QRectF& display, const QList<QRectF>& panels)
{
    double left = display.right() - 40;
    bool any = false;
    for (const QRectF& panel : panels) {
        if (!panel.intersects(display))
            continue;
        left = any ? std::min(left, panel.left()) : panel.left();
        any = true;
    }
    return {std::max(display.left() + 24, left - 24 - size.width()),
            std::max(display.top() + 24, display.bottom() - 110 - size.height())};
}

QRectF fitOnScreen(const QRectF& frame, const QRectF& screen, const QList<QRectF>& panels)
{
    const double w = frame.width();
    const double h = frame.height();
    const auto inside = [&screen, w, h](double x, double y) {
        return QRectF(std::clamp(x, screen.left(), std::max(screen.left(), screen.right() - w)),
                      std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() - h)), w, h);
    };
    const QRectF fitted = inside(frame.x(), frame.y());
    const auto covered = [&panels](const QRectF& at) -> const QRectF* {
        for (const QRectF& panel : panels) {
            if (panel.intersects(at))
                return &panel;
        }
        return nullptr;
    };
    QRectF at = fitted;
    // Each step passes a panel or a row, so a few per panel reach the end.
    for (qsizetype step = 0; step <= 4 * panels.size(); ++step) {
        const QRectF* other = covered(at);
        if (!other)
            return at;
        double x = other->left() - 24 - w;
        double y = at.y();
        if (x < screen.left() + 24) {
            // The row is full: below its lowest panel, from the right.
            double lowest = at.top();
            for (const QRectF& panel : panels) {
                if (panel.top() < at.bottom() && panel.bottom() > at.top())
                    lowest = std::min(lowest, panel.top());
            }
            x = screen.right() - 40 - w;
            y = lowest - 24 - h;
            if (y < screen.top() + 24)
                return fitted;
        }
        at = inside(x, y);
    }
    return fitted;
}

} // namespace vimsel::SketchPanelLayout
