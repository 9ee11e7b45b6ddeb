// Account refresh, sign-out, deletion, diagnostics and the agent model.
#include "cloud/VimselCloud.h"

#include "kit/CopyOf.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace vimsel {

// Succeeds without asking the server when no token is stored, clearing the account instead, so
// success alone does not mean that somebody is signed in. When the request fails, the account set
// earlier is not replaced here.
QCoro::Task<CloudResult<void>> VimselCloud::refreshAccount()
{
    // The object can be destroyed while the request is awaited. The pointer then turns null, and
    // it has to be tested before any member is touched again.
    QPointer<VimselCloud> self(this);
    if (!storedToken()) {
        setAccount(std::nullopt);
        if (hookFilled(bool(m_context.resetConnectedApps), "cloud: vimsel cloud account", "reset connected apps"))
            m_context.resetConnectedApps();
        co_return {};
    }
    CloudResult<QJsonObject> reply = co_await call("GET", QStringLiteral("/v1/me"), 30, std::nullopt);
    if (!self)
        co_return TransportError::cancelled();
    if (!reply)
        co_return reply.error();
    setAccount(CloudAccount::fromReply(reply.value()));
    // The reload is posted to the event loop, so it starts once control is back there, with the
    // account already set. Naming `this` as context drops it if the object goes first.
    if (hookFilled(bool(m_context.reloadConnectedApps), "cloud: vimsel cloud account", "reload connected apps"))
        QTimer::singleShot(0, this, [reload = m_context.reloadConnectedApps] { reload(); });
    alignEngines(true);
    co_return {};
}

// The token goes before tokenChanged is emitted, so a listener that reads the keychain no longer
// finds it. The account itself is still set at that moment.
void VimselCloud::localSignOut()
{
    Keychain::remove(QString::fromLatin1(Keychain::accountTokenName));
    Q_EMIT tokenChanged();
    setAccount(std::nullopt);
    if (hookFilled(bool(m_context.cancelMemoryPush), "cloud: vimsel cloud account", "cancel memory push"))
        m_context.cancelMemoryPush();
    alignEngines(false);
}

// The logout request carries the bearer token, so it must come before localSignOut() removes that
// token.
QCoro::Task<> VimselCloud::signOut()
{
    QPointer<VimselCloud> self(this);
    if (hookFilled(bool(m_context.resetConnectedApps), "cloud: vimsel cloud account", "reset connected apps"))
        m_context.resetConnectedApps();
    // Whatever the server says, the session ends here.
    (void)co_await call("POST", QStringLiteral("/v1/auth/logout"), 30, QJsonObject());
    if (!self)
        co_return;
    localSignOut();
}

QCoro::Task<CloudResult<void>> VimselCloud::deleteAccount()
{
    QPointer<VimselCloud> self(this);
    if (hookFilled(bool(m_context.resetConnectedApps), "cloud: vimsel cloud account", "reset connected apps"))
        m_context.resetConnectedApps();
    // Unlike signOut(), a failed request returns before localSignOut(), although the connected
    // apps have been reset by then.
    CloudResult<QJsonObject> reply = co_await call("DELETE", QStringLiteral("/v1/me"), 30, std::nullopt);
    if (!self)
        co_return TransportError::cancelled();
    if (!reply)
        co_return reply.error();
    localSignOut();
    co_return {};
}

QCoro::Task<CloudResult<void>> VimselCloud::sendDiagnostics(QString kind, QString version, QString report)
{
    const QJsonObject body{{"kind", kind}, {"version", version}, {"report", report}};
    CloudResult<QJsonObject> reply = co_await call("POST", QStringLiteral("/v1/diagnostics"), 60, body);
    if (!reply)
        co_return reply.error();
    co_return {};
}

QCoro::Task<QString> VimselCloud::agentModels()
{
    QPointer<VimselCloud> self(this);
    const QString fallback = QString::fromLatin1(fallbackAgentModel);
    // A cached name serves for under an hour by the context's clock: stored at 10:00, it is used
    // at 10:59 and asked for anew at 11:00.
    if (m_agentModelCache && m_agentModelCache->at.msecsTo(m_context.now()) < 3600 * 1000)
        co_return copyOf(m_agentModelCache->name);

    CloudResult<RawReply> answer = co_await rawRequest("GET", QStringLiteral("/agent/v1/models"), std::nullopt);
    // The fallback is returned without being cached, so the next call asks the server again.
    if (!self || !answer || answer->status != 200)
        co_return fallback;
    const QJsonValue models = answer->reply.value(QLatin1String("models"));
    if (!models.isArray() || models.toArray().isEmpty())
        co_return fallback;
    // One entry that is not an object rejects the whole list, even when the first entry is usable.
    for (const QJsonValue& model : models.toArray()) {
        if (!model.isObject())
            co_return fallback;
    }
    const QJsonValue slug = models.toArray().first().toObject().value(QLatin1String("slug"));
    if (!slug.isString() || slug.toString().isEmpty())
        co_return fallback;
    m_agentModelCache = ModelCacheEntry{slug.toString(), m_context.now()};
    co_return slug.toString();
}

} // namespace vimsel
