#include "jobpage/AddressGate.h"

#include <QCoreApplication>
#include <QHostInfo>

namespace vimsel {

namespace {

bool inSubnet(const QHostAddress& address, const char* subnet)
{
    return address.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
}

} // namespace

AddressGate::AddressGate()
    : AddressGate(
          [](const QString& host, std::function<void(const QList<QHostAddress>&)> done) {
              QHostInfo::lookupHost(host, qApp, [done = std::move(done)](const QHostInfo& info) {
                  done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
              });
          },
          &AddressGate::isPublic)
{
}

AddressGate::AddressGate(Resolve resolve, std::function<bool(const QHostAddress&)> accept)
    : m_resolve(std::move(resolve))
    , m_accept(std::move(accept))
{
}

void AddressGate::check(const QString& host, std::function<void(bool)> done) const
{
    const auto accept = m_accept;
    m_resolve(host, [accept, done = std::move(done)](const QList<QHostAddress>& addresses) {
        bool allowed = !addresses.isEmpty();
        for (const QHostAddress& address : addresses)
            allowed = allowed && accept(address);
        done(allowed);
    });
}

bool AddressGate::isPublic(const QHostAddress& given)
{
    QHostAddress address = given;
    bool mapped = false;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            address = QHostAddress(v4);
    }
    if (address.isNull() || address.isLoopback() || address.isMulticast() || address.isLinkLocal()
        || address.isBroadcast() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return !inSubnet(address, "0.0.0.0/8") && !inSubnet(address, "10.0.0.0/8")
            && !inSubnet(address, "100.64.0.0/10") && !inSubnet(address, "172.16.0.0/12")
            && !inSubnet(address, "192.168.0.0/16") && !inSubnet(address, "169.254.0.0/16");
    return !inSubnet(address, "fc00::/7") && !inSubnet(address, "fe80::/10");
}

} // namespace vimsel
