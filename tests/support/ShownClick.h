#pragma once

#include "QuickItems.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

namespace vimsel::test {

inline QPoint centreOf(const QQuickItem& item)
{
    return item.mapToGlobal(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

// The user's click at `at` on the server's pointer.
inline void clickAt(const XServer& server, QPoint at)
{
    server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                           QStringLiteral("click"), QStringLiteral("1")});
}

// A click on the shown item of that name (for which `fits` holds), once its
// window shows it where it came to rest (cards slide in, and move when the
// cards above them change) for half a second and, for an overlay, has been
// drawn and shaped there.
inline void clickShown(const XServer& server, const QString& name,
                       const std::function<bool(QQuickItem&)>& fits = {})
{
    QPoint at;
    std::optional<QPoint> before;
    QElapsedTimer still;
    QString seen = name + QStringLiteral(" not shown");
    const auto ready = [&] {
        QQuickItem* item = shownItem(name, fits);
        if (!item || !item->window()->isExposed())
            return false;
        at = centreOf(*item);
        if (before != at)
            still.start();
        before = at;
        const bool resting = still.elapsed() >= 500;
        const QRect frame = item->window()->geometry();
        const OverlayPresenter* presenter = OverlayPresenter::of(item->window());
        const QRect drawn = presenter ? presenter->drawn().boundingRect() : QRect();
        seen = QStringLiteral("%1 at %2,%3 in a window at %4,%5, drawn %6x%7")
                   .arg(name).arg(at.x()).arg(at.y()).arg(frame.x()).arg(frame.y()).arg(drawn.width()).arg(drawn.height());
        return resting && (!presenter || presenter->drawn().contains(at - frame.topLeft()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(ready(), qPrintable(seen), 20000);
    clickAt(server, at);
}

} // namespace vimsel::test
