#include "connectors/SignInRefresh.h"

#include "kit/ClockWait.h"
#include "kit/OffMainThread.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace vimsel {

namespace {

QCoro::Task<bool> renewAll(std::vector<QCoro::Task<std::optional<QString>>> renewals)
{
    for (auto& renewal : renewals)
        (void)co_await std::move(renewal);
    co_return true;
}

} // namespace

SignInRefresh::SignInRefresh(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

bool SignInRefresh::due()
{
    const double now = m_services.clock->now();
    if (m_stamp && now - *m_stamp <= minimumSeconds)
        return false;
    m_stamp = now;
    return true;
}

QCoro::Task<> SignInRefresh::refreshSignIns(QList<Connector> connectors)
{
    const QPointer<SignInRefresh> self(this);
    std::function<QStringList()> findKeys = [connectors, hasItem = m_services.hasItem] {
        QStringList out;
        for (const Connector& connector : connectors) {
            if (connector.enabled && hasItem && hasItem(connector.oauthItemName()))
                out.append(connector.keychainKey());
        }
        return out;
    };
    const QStringList keys = co_await offMainThread<QStringList>(std::move(findKeys));
    if (!self || keys.isEmpty() || !m_services.accessToken || !due())
        co_return;

    // Every renewal at once; at the cut each wait ends, and a renewal the
    // token service shares with other callers runs on without us.
    auto stop = std::make_shared<std::stop_source>();
    std::vector<QCoro::Task<std::optional<QString>>> renewals;
    for (const QString& key : keys)
        renewals.push_back(m_services.accessToken(key, stop->get_token()));
    const std::optional<bool> finished =
        co_await beforeDeadline(*m_services.clock, cutSeconds, renewAll(std::move(renewals)));
    if (!finished)
        stop->request_stop();
}

} // namespace vimsel
