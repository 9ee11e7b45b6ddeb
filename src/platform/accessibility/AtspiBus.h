#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace vimsel::platform {

// The accessibility bus of the session, and the AT-SPI2 calls our clients
// of it share. One connection serves the process; QtDBus is safe from any
// thread, and each message carries its own time-out.
class AtspiBus {
public:
    // An accessible object: the bus name of its application and its path.
    struct Ref {
        QString service;
        QString path;
        bool operator==(const Ref&) const = default;
    };

    static const QString accessibleInterface;
    static const QString rootPath;

    static AtspiBus& shared();

    // The bus, asked of the session bus, which starts it when no program
    // has yet; none without a session or accessibility bus.
    std::optional<QDBusConnection> connection();
    // The applications registered on the bus (their roots) with their
    // processes.
    std::vector<std::pair<Ref, qint64>> applications(int timeout);

    static QDBusMessage message(const Ref& ref, const QString& interface, const QString& method,
                                const QVariantList& arguments = {});
    static QDBusMessage property(const Ref& ref, const QString& interface, const QString& name);
    // The first argument of a finished call; invalid on an error reply.
    static QVariant firstArgument(QDBusPendingCall& call);
    static std::vector<Ref> references(const QVariant& value);
    static std::optional<Ref> reference(const QVariant& value);
    static std::optional<quint64> stateBits(const QVariant& value);
    // An a{ss} answer (an element's or a document's attributes); empty for
    // any other.
    static QHash<QString, QString> stringMap(const QVariant& value);
    static bool has(quint64 states, int state) { return states & (quint64(1) << state); }
    // A property's value out of its D-Bus variant.
    static QVariant unwrap(const QVariant& value);
    // Whole milliseconds of a time-out in seconds, at least 1.
    static int milliseconds(double seconds);

private:
    QMutex m_lock;
    std::optional<QDBusConnection> m_bus;
    QHash<QString, qint64> m_pids; // bus name → process
};

} // namespace vimsel::platform
