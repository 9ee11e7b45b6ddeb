#include "store/Keychain.h"

#include "platform/KeychainService.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace vimsel {

namespace {

struct Cache {
    std::mutex mutex;
    QHash<QString, std::optional<QString>> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::atomic<platform::KeychainService*> g_backend{nullptr};

QString serviceName()
{
    return QString::fromLatin1(Keychain::service);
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
            return *it;
    }
    std::optional<QString> value;
    if (platform::KeychainService* backend = g_backend) {
        const auto result = backend->read(serviceName(), name);
        if (result.status == platform::KeychainService::Status::Found)
            value = result.value;
    }
    std::lock_guard lock(cache().mutex);
    cache().entries.insert(name, value);
    return value;
}

bool Keychain::write(const QString& value, const QString& name)
{
    {
        std::lock_guard lock(cache().mutex);
        cache().entries.insert(name, value);
    }
    platform::KeychainService* backend = g_backend;
    return backend && backend->write(serviceName(), name, value, QString::fromLatin1(label));
}

void Keychain::remove(const QString& name)
{
    {
        std::lock_guard lock(cache().mutex);
        cache().entries.insert(name, std::nullopt);
    }
    if (platform::KeychainService* backend = g_backend)
        backend->remove(serviceName(), name);
}

} // namespace vimsel
