#pragma once

#include <QList>
#include <QPointer>

class QQmlEngine;
class QQuickWindow;

namespace vimsel {

// Closed windows on their way out: each is deleted at the event loop's next
// turn, or with this at the latest. Once one is gone, the engine drops the
// compiled views nothing uses any more and the allocator returns its free
// pages to the system. Main thread.
class ClosedWindows {
public:
    ClosedWindows() = default;
    ~ClosedWindows();
    ClosedWindows(const ClosedWindows&) = delete;
    ClosedWindows& operator=(const ClosedWindows&) = delete;

    void retire(QQuickWindow* closed, QQmlEngine* engine);

private:
    QList<QPointer<QQuickWindow>> m_waiting;
};

} // namespace vimsel
