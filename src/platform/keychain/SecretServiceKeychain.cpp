#include "platform/keychain/SecretServiceKeychain.h"

#include "platform/keychain/SecretServiceLock.h"
#include "platform/keychain/SecretServiceWatch.h"
#include "platform/libraries/LoadedLibraries.h"

#include <qt6keychain/keychain.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace vimsel::platform {

namespace {

using Attributes = QMap<QString, QString>;

const QString secretsService = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
constexpr int dbusTimeoutMs = 2000;

// QtKeychain keeps one job queue for the whole process, bound to the
// thread that first used it, so every job runs on this one thread.
class KeyringThread {
public:
    KeyringThread()
    {
        m_thread.setObjectName(QStringLiteral("vimsel.keychain"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~KeyringThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    void post(std::function<void()> work)
    {
        QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
    }

    QObject* context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

KeyringThread& keyringThread()
{
    static KeyringThread instance;
    return instance;
}

// What a job ended with, handed from the keyring thread to the caller.
// Shared, so an answer that comes after the caller gave up lands safely.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QByteArray data;
    bool lockedItems = false;

    void finish(QKeychain::Error e, QByteArray d, bool locked)
    {
        {
            std::lock_guard lock(mutex);
            finished = true;
            error = e;
            data = std::move(d);
            lockedItems = locked;
        }
        done.notify_all();
    }

    bool wait(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, timeout, [this] { return finished; });
    }
};

// Secret Service items that QtKeychain stored for this service and name.
// These direct calls never start a keyring daemon that is not running.
QList<QDBusObjectPath> searchItems(const QString& service, const QString& name, bool locked)
{
    static const bool registered = [] {
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusMessage call = QDBusMessage::createMethodCall(
        secretsService, secretsPath, QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    const Attributes attributes{{QStringLiteral("user"), name},
                                {QStringLiteral("server"), service}};
    call << QVariant::fromValue(attributes);
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, dbusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    const QVariant paths = reply.arguments().at(locked ? 1 : 0);
    if (!paths.canConvert<QDBusArgument>())
        return {};
    return qdbus_cast<QList<QDBusObjectPath>>(paths.value<QDBusArgument>());
}

// QtKeychain names the item after its key; ours all carry one label.
void setLabel(const QString& service, const QString& name, const QString& label)
{
    for (const QDBusObjectPath& item : searchItems(service, name, false)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            secretsService, item.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        call << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
             << QVariant::fromValue(QDBusVariant(label));
        call.setAutoStartService(false);
        QDBusConnection::sessionBus().call(call, QDBus::Block, dbusTimeoutMs);
    }
}

// libsecret keeps one connection with one session to the keyring daemon
// for the process. When the daemon restarts, that session is gone and every
// call fails until the connection is dropped; the next call then opens a
// fresh one.
void dropSecretServiceConnection()
{
    static const auto& libsecret = *new LoadedLibraries{{"secret-1", 0}};
    static const auto disconnect = libsecret.find<void (*)()>("secret_service_disconnect");
    if (disconnect)
        disconnect();
}

enum class Kind { Read, Write, Remove };

std::shared_ptr<Outcome> start(Kind kind, const QString& service, const QString& name,
                               const QString& value = {}, const QString& label = {})
{
    auto outcome = std::make_shared<Outcome>();
    KeyringThread& thread = keyringThread();
    thread.post([=, context = thread.context()] {
        QKeychain::Job* job = nullptr;
        if (kind == Kind::Read) {
            job = new QKeychain::ReadPasswordJob(service, context);
        } else if (kind == Kind::Write) {
            auto* write = new QKeychain::WritePasswordJob(service, context);
            write->setTextData(value);
            job = write;
        } else {
            job = new QKeychain::DeletePasswordJob(service, context);
        }
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(name);
        QObject::connect(job, &QKeychain::Job::finished, context, [=](QKeychain::Job* finished) {
            const QKeychain::Error error = finished->error();
            QByteArray data;
            bool locked = false;
            if (kind == Kind::Read && error == QKeychain::NoError)
                data = static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData();
            // A locked keyring whose unlock prompt was dismissed looks like a
            // missing item; the search still lists the item as locked.
            if (kind == Kind::Read && error == QKeychain::EntryNotFound)
                locked = !searchItems(service, name, true).isEmpty();
            if (kind == Kind::Write && error == QKeychain::NoError)
                setLabel(service, name, label);
            if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
                dropSecretServiceConnection();
            outcome->finish(error, std::move(data), locked);
        });
        job->start();
    });
    return outcome;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

KeychainService::ReadResult SecretServiceKeychain::read(const QString& service,
                                                        const QString& name)
{
    const auto outcome = start(Kind::Read, service, name);
    if (!outcome->wait(m_timeout))
        return {Status::Unavailable, {}};
    std::lock_guard lock(outcome->mutex);
    switch (outcome->error) {
    case QKeychain::NoError: {
        QStringDecoder decoder(QStringConverter::Utf8);
        QString value = decoder.decode(outcome->data);
        if (decoder.hasError())
            return {Status::NotFound, {}};
        return {Status::Found, value};
    }
    case QKeychain::EntryNotFound:
        return {outcome->lockedItems ? Status::Unavailable : Status::NotFound, {}};
    default:
        return {Status::Unavailable, {}};
    }
}

bool SecretServiceKeychain::write(const QString& service, const QString& name,
                                  const QString& value, const QString& label)
{
    const auto outcome = start(Kind::Write, service, name, value, label);
    if (!outcome->wait(m_timeout))
        return false;
    std::lock_guard lock(outcome->mutex);
    return outcome->error == QKeychain::NoError;
}

void SecretServiceKeychain::watchChanges(std::function<void()> changed)
{
    KeyringThread& thread = keyringThread();
    thread.post([context = thread.context(), changed = std::move(changed)] {
        // One watch at a time, on the keyring thread.
        static QPointer<SecretServiceWatch> watch;
        delete watch.data();
        if (changed)
            watch = new SecretServiceWatch(changed, context);
    });
}

std::optional<bool> SecretServiceKeychain::isLocked()
{
    return SecretServiceLock::locked(m_timeout);
}

bool SecretServiceKeychain::unlock()
{
    return SecretServiceLock::unlock(m_timeout, std::chrono::minutes(2));
}

void SecretServiceKeychain::remove(const QString& service, const QString& name)
{
    start(Kind::Remove, service, name)->wait(m_timeout);
}

} // namespace vimsel::platform
