/*
 * Keeps one connection to the accessibility bus and turns raw D-Bus replies into plain values.
 * connection() learns the bus address from the session bus, and applications() uses that
 * connection to list application roots with their process ids. Other code builds a call with
 * message() or property(), sends it, and hands the pending call to firstArgument(), whose result
 * goes to a decoder such as references() or stateBits(). A failed call becomes an invalid
 * QVariant, which those decoders answer with an empty result or nullopt. m_lock guards m_bus and
 * m_pids; the static helpers touch no shared state.
 */
#include "platform/accessibility/AtspiBus.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutexLocker>

#include <cmath>

namespace vimsel::platform {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The path that stands for "no object": references() skips such entries and reference() answers
// nullopt for them.
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
const QString connectionName = QStringLiteral("vimsel-accessibility");

} // namespace

const QString AtspiBus::accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString AtspiBus::rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

AtspiBus& AtspiBus::shared()
{
    static AtspiBus bus;
    return bus;
}

std::optional<QDBusConnection> AtspiBus::connection()
{
    // Held through the whole reconnect, so a second thread waits here and then takes the
    // connection just made instead of opening its own.
    QMutexLocker locker(&m_lock);
    if (m_bus && m_bus->isConnected())
        return m_bus;
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString address = reply.arguments().constFirst().toString();
    // connectToBus() returns the connection already registered under a name, so a dead one has to
    // be dropped first or it would come straight back.
    QDBusConnection::disconnectFromBus(connectionName);
    QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
    if (!connection.isConnected())
        return std::nullopt;
    m_bus = connection;
    // Bus names mean something only on the bus that gave them out; after a reconnect the same name
    // may belong to another process.
    m_pids.clear();
    return m_bus;
}

std::vector<std::pair<AtspiBus::Ref, qint64>> AtspiBus::applications(int timeout)
{
    std::vector<std::pair<Ref, qint64>> out;
    std::optional<QDBusConnection> bus = connection();
    if (!bus)
        return out;
    QDBusPendingCall children = bus->asyncCall(
        message({QStringLiteral("org.a11y.atspi.Registry"), rootPath}, accessibleInterface,
                QStringLiteral("GetChildren")),
        timeout);
    for (const Ref& app : references(firstArgument(children))) {
        // 0 means unknown. An application whose process lookup fails is still listed with 0, and
        // since that is not cached the next call asks again.
        qint64 pid = 0;
        {
            // Released before the blocking call below, so a slow answer does not hold up other
            // threads that need the lock.
            QMutexLocker locker(&m_lock);
            pid = m_pids.value(app.service, 0);
        }
        if (pid == 0) {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            ask.setArguments({app.service});
            const QDBusMessage reply = bus->call(ask, QDBus::Block, timeout);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                pid = reply.arguments().constFirst().toLongLong();
                QMutexLocker locker(&m_lock);
                m_pids.insert(app.service, pid);
            }
        }
        out.push_back({Ref{app.service, rootPath}, pid});
    }
    return out;
}

QDBusMessage AtspiBus::message(const Ref& ref, const QString& interface, const QString& method,
                               const QVariantList& arguments)
{
    QDBusMessage out = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
    out.setArguments(arguments);
    return out;
}

QDBusMessage AtspiBus::property(const Ref& ref, const QString& interface, const QString& name)
{
    return message(ref, propertiesInterface, QStringLiteral("Get"), {interface, name});
}

QVariant AtspiBus::firstArgument(QDBusPendingCall& call)
{
    // Blocks until the reply or the call's time-out. Calls sent before the first wait run side by
    // side, so a batch should be sent whole before it is read.
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

std::vector<AtspiBus::Ref> AtspiBus::references(const QVariant& value)
{
    std::vector<Ref> out;
    if (!value.canConvert<QDBusArgument>())
        return out;
    // Reading moves the argument's cursor, so the fields must be taken in the order of the a(so)
    // reply: bus name, then object path.
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        if (path.path() != nullPath)
            out.push_back({service, path.path()});
    }
    argument.endArray();
    return out;
}

std::optional<AtspiBus::Ref> AtspiBus::reference(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    if (service.isEmpty() || path.path().isEmpty() || path.path() == nullPath)
        return std::nullopt;
    return Ref{service, path.path()};
}

QHash<QString, QString> AtspiBus::stringMap(const QVariant& value)
{
    QHash<QString, QString> out;
    if (!value.canConvert<QDBusArgument>())
        return out;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginMap();
    while (!argument.atEnd()) {
        QString key, entry;
        argument.beginMapEntry();
        argument >> key >> entry;
        argument.endMapEntry();
        out.insert(key, entry);
    }
    argument.endMap();
    return out;
}

std::optional<quint64> AtspiBus::stateBits(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    QList<quint32> words;
    argument.beginArray();
    while (!argument.atEnd()) {
        quint32 word = 0;
        argument >> word;
        words.append(word);
    }
    argument.endArray();
    if (words.isEmpty())
        return std::nullopt;
    // The first word holds states 0 to 31, the second 32 to 63; a missing second word reads as 0.
    // Words {0x1000, 0x2} give states 12 and 33.
    return quint64(words.value(0)) | (quint64(words.value(1)) << 32);
}

QVariant AtspiBus::unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

int AtspiBus::milliseconds(double seconds)
{
    // 0.25 gives 250, and 0.0001 rounds to 0 and is raised to 1. Zero, negative, infinite and NaN
    // inputs give 1 too, since D-Bus calls read -1 as their default time-out.
    return std::isfinite(seconds) && seconds > 0 ? std::max(1, int(std::lround(seconds * 1000))) : 1;
}

} // namespace vimsel::platform
