#include "kit/TimeLimit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cmath>
#include <limits>

namespace vimsel {

const char* TimeoutError::what() const noexcept
{
    return "Timed out.";
}

QString TimeoutError::description() const
{
    return QStringLiteral("Timed out.");
}

namespace detail {

void runOnMainThread(std::function<void()> handler)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        handler();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(handler), Qt::QueuedConnection);
}

void resumeAt(const QPointer<QAbstractEventDispatcher>& home, std::coroutine_handle<> caller)
{
    // Already at home, the caller goes on at once rather than behind
    // whatever else the event loop holds.
    QAbstractEventDispatcher* dispatcher = home.data();
    if (dispatcher && dispatcher->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(dispatcher, [caller] { caller.resume(); }, Qt::QueuedConnection);
        return;
    }
    caller.resume();
}

std::chrono::milliseconds timerLimit(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::chrono::milliseconds(0);
    constexpr double most = std::numeric_limits<int>::max();
    return std::chrono::milliseconds(static_cast<qint64>(std::min(std::ceil(seconds * 1000), most)));
}

} // namespace detail

} // namespace vimsel
