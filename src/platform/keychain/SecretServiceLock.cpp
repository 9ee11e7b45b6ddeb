#include "platform/keychain/SecretServiceLock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

namespace vimsel::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");

// A connection of this call's own: a prompt answers only the connection
// that asked for it, and its signal is waited for on this thread.
class OwnConnection {
public:
    OwnConnection()
        : m_name(QStringLiteral("vimsel-secret-lock-") + QUuid::createUuid().toString(QUuid::Id128))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
    {
    }
    ~OwnConnection() { QDBusConnection::disconnectFromBus(m_name); }
    QDBusConnection& bus() { return m_bus; }

private:
    QString m_name;
    QDBusConnection m_bus;
};

std::optional<QDBusObjectPath> defaultCollection(QDBusConnection& bus, int timeout)
{
    QDBusMessage alias = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage reply = bus.call(alias, QDBus::Block, timeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusObjectPath path = reply.arguments().at(0).value<QDBusObjectPath>();
    if (path.path().isEmpty() || path.path() == QLatin1String("/"))
        return std::nullopt;
    return path;
}

std::optional<bool> lockedOn(QDBusConnection& bus, int timeout)
{
    const std::optional<QDBusObjectPath> collection = defaultCollection(bus, timeout);
    if (!collection)
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(service, collection->path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// Receives the prompt's Completed signal.
class PromptWait : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
public Q_SLOTS:
    void completed(bool dismissed, const QDBusVariant&)
    {
        Q_UNUSED(dismissed);
        loop.quit();
    }
};

} // namespace

std::optional<bool> SecretServiceLock::locked(std::chrono::milliseconds timeout)
{
    // No prompt to wait for: the shared connection answers.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return lockedOn(bus, int(timeout.count()));
}

bool SecretServiceLock::unlock(std::chrono::milliseconds timeout, std::chrono::milliseconds promptTimeout)
{
    OwnConnection connection;
    QDBusConnection& bus = connection.bus();
    const int limit = int(timeout.count());
    const std::optional<QDBusObjectPath> collection = bus.isConnected() ? defaultCollection(bus, limit) : std::nullopt;
    if (!collection)
        return false;
    QDBusMessage unlock = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, QStringLiteral("Unlock"));
    unlock << QVariant::fromValue(QList<QDBusObjectPath>{*collection});
    const QDBusMessage reply = bus.call(unlock, QDBus::Block, limit);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return false;
    const QDBusObjectPath prompt = reply.arguments().at(1).value<QDBusObjectPath>();
    if (!prompt.path().isEmpty() && prompt.path() != QLatin1String("/")) {
        PromptWait wait;
        bus.connect(service, prompt.path(), promptInterface, QStringLiteral("Completed"), &wait,
                    SLOT(completed(bool, QDBusVariant)));
        QDBusMessage show = QDBusMessage::createMethodCall(service, prompt.path(), promptInterface, QStringLiteral("Prompt"));
        show << QString();
        const QDBusMessage shown = bus.call(show, QDBus::Block, limit);
        if (shown.type() != QDBusMessage::ReplyMessage)
            return false;
        QTimer::singleShot(promptTimeout, &wait.loop, &QEventLoop::quit);
        wait.loop.exec();
    }
    return lockedOn(bus, limit) == false;
}

} // namespace vimsel::platform

#include "SecretServiceLock.moc"
