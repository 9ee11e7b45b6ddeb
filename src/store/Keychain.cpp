#include "store/Keychain.h"

#include "platform/KeychainService.h"
#include "store/DiagnosticLog.h"
#include "kit/SerialQueue.h"

#include <QAbstractEventDispatcher>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <mutex>

namespace vimsel {

namespace {

using Status = platform::KeychainService::Status;
using TimePoint = std::chrono::steady_clock::time_point;

struct Entry {
    std::optional<QString> value;
    // Set by this process's own write or delete: a read that was already
    // asking the keyring must not replace it with what the keyring had.
    bool fromChange = false;
};

struct Cache {
    std::mutex mutex;
    QHash<QString, Entry> entries;
    platform::KeychainService* backend = nullptr;
    // Raised by every install, so answers for an older keyring are dropped.
    quint64 generation = 0;
    Keychain::Options options;
    // When the keyring last answered "unavailable", until it changes.
    std::optional<TimePoint> unavailableSince;
    bool loggedUnavailable = false;
    // Names a worker is asking the keyring for.
    QSet<QString> asking;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// The worker that asks the keyring for the ui thread. Never destroyed: a
// keyring that hangs must not hold up the process's exit.
SerialQueue& readQueue()
{
    static SerialQueue* queue = new SerialQueue("vimsel.keychain.read");
    return *queue;
}

QString serviceName()
{
    return QString::fromLatin1(Keychain::service);
}

TimePoint now(const Cache& c)
{
    return c.options.now ? c.options.now() : std::chrono::steady_clock::now();
}

// Under the lock.
bool holdingUnavailable(const Cache& c)
{
    return c.unavailableSince && now(c) - *c.unavailableSince < Keychain::unavailableHold;
}

void setChanged(const QString& name, std::optional<QString> value)
{
    std::lock_guard lock(cache().mutex);
    cache().entries.insert(name, Entry{std::move(value), true});
}

// Takes the keyring's answer into the cache (under the lock); the value the
// caller gets.
std::optional<QString> takeAnswer(Cache& c, const QString& name, const platform::KeychainService::ReadResult& result)
{
    const auto it = c.entries.constFind(name);
    if (it != c.entries.constEnd() && it->fromChange)
        return it->value;
    if (result.status == Status::Unavailable) {
        // Not remembered: the item becomes readable once the keyring unlocks.
        c.unavailableSince = now(c);
        if (!std::exchange(c.loggedUnavailable, true))
            diagnosticLog(QStringLiteral("keychain: keyring unavailable"));
        return std::nullopt;
    }
    c.unavailableSince.reset();
    std::optional<QString> value;
    if (result.status == Status::Found)
        value = result.value;
    c.entries.insert(name, Entry{value, false});
    return value;
}

// Under the lock: asks the keyring on the worker; the answer is cached and
// reported on the ui thread.
void askLater(Cache& c, const QString& name)
{
    if (!c.backend || c.asking.contains(name))
        return;
    c.asking.insert(name);
    const quint64 generation = c.generation;
    QPointer<QAbstractEventDispatcher> ui =
        c.options.uiThread ? QAbstractEventDispatcher::instance(c.options.uiThread) : nullptr;
    readQueue().async([name, generation, ui] {
        platform::KeychainService* backend = nullptr;
        {
            std::lock_guard lock(cache().mutex);
            Cache& current = cache();
            if (current.generation != generation)
                return;
            if (holdingUnavailable(current)) {
                current.asking.remove(name);
                return;
            }
            backend = current.backend;
        }
        const auto result = backend->read(serviceName(), name);
        std::function<void(const QString&)> answered;
        {
            std::lock_guard lock(cache().mutex);
            Cache& current = cache();
            if (current.generation != generation)
                return;
            current.asking.remove(name);
            (void)takeAnswer(current, name, result);
            if (result.status != Status::Unavailable)
                answered = current.options.answered;
        }
        if (answered && ui)
            QMetaObject::invokeMethod(ui.data(), [answered, name] { answered(name); }, Qt::QueuedConnection);
    });
}

} // namespace

void Keychain::install(platform::KeychainService* backend)
{
    install(backend, Options());
}

void Keychain::install(platform::KeychainService* backend, Options options)
{
    bool replaced = false;
    {
        std::lock_guard lock(cache().mutex);
        Cache& c = cache();
        replaced = c.backend != nullptr;
        c.entries.clear();
        c.asking.clear();
        c.unavailableSince.reset();
        c.backend = backend;
        ++c.generation;
        c.options = std::move(options);
    }
    // No worker still holds the keyring that was replaced once this returns.
    if (replaced)
        readQueue().waitUntilIdle();
    if (!backend)
        return;
    backend->watchChanges(&Keychain::keyringChanged);
    std::lock_guard lock(cache().mutex);
    for (const QString& name : cache().options.prefetch)
        askLater(cache(), name);
}

void Keychain::keyringChanged()
{
    std::lock_guard lock(cache().mutex);
    cache().unavailableSince.reset();
}

std::optional<QString> Keychain::read(const QString& name)
{
    platform::KeychainService* backend = nullptr;
    {
        std::lock_guard lock(cache().mutex);
        Cache& c = cache();
        const auto it = c.entries.constFind(name);
        if (it != c.entries.constEnd())
            return it->value;
        if (!c.backend || holdingUnavailable(c))
            return std::nullopt;
        if (c.options.uiThread && QThread::currentThread() == c.options.uiThread) {
            askLater(c, name);
            return std::nullopt;
        }
        backend = c.backend;
    }

    const auto result = backend->read(serviceName(), name);
    std::lock_guard lock(cache().mutex);
    if (cache().backend != backend)
        return std::nullopt;
    return takeAnswer(cache(), name, result);
}

bool Keychain::write(const QString& value, const QString& name)
{
    setChanged(name, value);
    platform::KeychainService* backend = nullptr;
    {
        std::lock_guard lock(cache().mutex);
        backend = cache().backend;
    }
    return backend && backend->write(serviceName(), name, value, QString::fromLatin1(label));
}

void Keychain::remove(const QString& name)
{
    setChanged(name, std::nullopt);
    platform::KeychainService* backend = nullptr;
    {
        std::lock_guard lock(cache().mutex);
        backend = cache().backend;
    }
    if (backend)
        backend->remove(serviceName(), name);
}

} // namespace vimsel
