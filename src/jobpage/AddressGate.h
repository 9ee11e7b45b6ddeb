#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

namespace vimsel {

// Lets a picture be fetched only from a host whose every address is a
// public one: loopback, private, shared (100.64/10), link-local,
// unspecified and multicast addresses, also IPv4-mapped, keep it out.
class AddressGate {
public:
    using Resolve = std::function<void(const QString& host, std::function<void(const QList<QHostAddress>&)> done)>;

    // The system's resolver, and the public-address rule.
    AddressGate();
    AddressGate(Resolve resolve, std::function<bool(const QHostAddress&)> accept);

    // `done` with true when the host resolves, only to accepted addresses.
    void check(const QString& host, std::function<void(bool)> done) const;

    static bool isPublic(const QHostAddress& address);

private:
    Resolve m_resolve;
    std::function<bool(const QHostAddress&)> m_accept;
};

} // namespace vimsel
