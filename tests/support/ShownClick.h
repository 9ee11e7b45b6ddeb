#pragma once

#include "QuickItems.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <memory>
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
// window shows it where it came to rest: cards slide in, move when the cards
// above them change and settle their layout as a frame is drawn, so the item
// must have stood still for half a second with a frame drawn there; a window
// that fades in takes clicks once it is all there; an overlay must have been
// drawn and shaped where the item is.
inline void clickShown(const XServer& server, const QString& name,
                       const std::function<bool(QQuickItem&)>& fits = {})
{
    QPoint at;
    std::optional<QPoint> before;
    QElapsedTimer still;
    QString seen = name + QStringLiteral(" not shown");
    // Frames drawn since the item was first seen where it is now.
    QPointer<QQuickWindow> watched;
    QMetaObject::Connection swaps;
    const auto frames = std::make_shared<std::atomic<int>>(0);
    int framesThen = 0;
    const auto ready = [&] {
        QQuickItem* item = shownItem(name, fits);
        if (!item || !item->window()->isExposed())
            return false;
        QQuickWindow* window = item->window();
        if (window != watched) {
            QObject::disconnect(swaps);
            watched = window;
            swaps = QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; },
                                     Qt::DirectConnection);
            before.reset();
        }
        at = centreOf(*item);
        if (before != at) {
            before = at;
            still.start();
            framesThen = *frames;
            window->update();
            return false;
        }
        const QRect frame = window->geometry();
        const OverlayPresenter* presenter = OverlayPresenter::of(window);
        const QRect drawn = presenter ? presenter->drawn().boundingRect() : QRect();
        seen = QStringLiteral("%1 at %2,%3 in a window at %4,%5, drawn %6x%7")
                   .arg(name).arg(at.x()).arg(at.y()).arg(frame.x()).arg(frame.y()).arg(drawn.width()).arg(drawn.height());
        return still.elapsed() >= 500 && *frames > framesThen && qFuzzyCompare(window->opacity(), 1.0)
            && (!presenter || presenter->drawn().contains(at - frame.topLeft()));
    };
    const bool shown = QTest::qWaitFor(ready, 20000);
    QObject::disconnect(swaps);
    QVERIFY2(shown, qPrintable(seen));
    clickAt(server, at);
}

} // namespace vimsel::test
