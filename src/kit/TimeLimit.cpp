#include "kit/TimeLimit.h"

#include <QCoreApplication>
#include <QMetaObject>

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
    if (QAbstractEventDispatcher* dispatcher = home.data()) {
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
