#include "kit/FocusMonitor.h"

#include "platform/FocusStatus.h"

#include <QPointer>

namespace vimsel {

namespace {

QPointer<FocusMonitor> g_monitor;

} // namespace

FocusMonitor::FocusMonitor(platform::FocusStatus& status, Clock clock, QObject* parent)
    : QObject(parent)
    , m_status(status)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void FocusMonitor::requestAuthorization()
{
    if (m_status.authorizationStatus() != platform::FocusStatus::Authorization::NotDetermined)
        return;
    if (m_requestMade)
        return;
    m_requestMade = true;
    QPointer<FocusMonitor> self(this);
    m_status.requestAuthorization([self](platform::FocusStatus::Authorization) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self)
                    return;
                self->m_cached.reset();
                Q_EMIT self->authorizationAnswered();
            },
            Qt::QueuedConnection);
    });
}

std::optional<bool> FocusMonitor::currentState()
{
    const auto now = m_clock();
    if (m_cached && now - m_cachedAt < cacheLifetime)
        return *m_cached;
    std::optional<bool> answer;
    if (m_status.authorizationStatus() == platform::FocusStatus::Authorization::Authorized)
        answer = m_status.isFocused();
    m_cached = answer;
    m_cachedAt = now;
    return answer;
}

void installFocusMonitor(FocusMonitor* monitor)
{
    g_monitor = monitor;
}

void requestFocusAuthorization()
{
    if (g_monitor)
        g_monitor->requestAuthorization();
}

std::optional<bool> currentFocusState()
{
    return g_monitor ? g_monitor->currentState() : std::nullopt;
}

} // namespace vimsel
