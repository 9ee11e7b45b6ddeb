#include "store/Keychain.h"

#include "platform/KeychainService.h"
#include "store/DiagnosticLog.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace vimsel {

namespace {

struct Entry {
    std::optional<QString> value;
    // Set by this process's own write or delete: a read that was already
    // asking the keyring must not replace it with what the keyring had.
    bool fromChange = false;
};

struct Cache {
    std::mutex mutex;
    QHash<QString, Entry> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::atomic<platform::KeychainService*> g_backend{nullptr};
std::atomic<bool> g_loggedUnavailable{false};

QString serviceName()
{
    return QString::fromLatin1(Keychain::service);
}

void setChanged(const QString& name, std::optional<QString> value)
{
    std::lock_guard lock(cache().mutex);
    cache().entries.insert(name, Entry{std::move(value), true});
}

} // namespace

void Keychain::install(platform::KeychainService* backend)
{
    std::lock_guard lock(cache().mutex);
    cache().entries.clear();
    g_backend = backend;
}

std::optional<QString> Keychain::read(const QString& name)
{
    {
        std::lock_guard lock(cache().mutex);
        const auto it = cache().entries.constFind(name);
        if (it != cache().entries.constEnd())
            return it->value;
    }
    platform::KeychainService* backend = g_backend;
    if (!backend)
        return std::nullopt;

    const auto result = backend->read(serviceName(), name);
    std::lock_guard lock(cache().mutex);
    const auto it = cache().entries.constFind(name);
    if (it != cache().entries.constEnd() && it->fromChange)
        return it->value;

    using Status = platform::KeychainService::Status;
    if (result.status == Status::Unavailable) {
        // Not remembered: the item becomes readable once the keyring unlocks.
        if (!g_loggedUnavailable.exchange(true))
            diagnosticLog(QStringLiteral("keychain: keyring unavailable"));
        return std::nullopt;
    }
    std::optional<QString> value;
    if (result.status == Status::Found)
        value = result.value;
    cache().entries.insert(name, Entry{value, false});
    return value;
}

bool Keychain::write(const QString& value, const QString& name)
{
    setChanged(name, value);
    platform::KeychainService* backend = g_backend;
    return backend && backend->write(serviceName(), name, value, QString::fromLatin1(label));
}

void Keychain::remove(const QString& name)
{
    setChanged(name, std::nullopt);
    if (platform::KeychainService* backend = g_backend)
        backend->remove(serviceName(), name);
}

} // namespace vimsel
