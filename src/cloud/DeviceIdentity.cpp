#include "cloud/DeviceIdentity.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace vimsel {

std::optional<QString> platformUUID()
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString DeviceIdentity::derivedID(const QString& platformIdentifier)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayLiteral("qelnat-wumbix:") + platformIdentifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

QString DeviceIdentity::deviceName(const QString& hostName)
{
    return hostName.isEmpty() ? QStringLiteral("Computer") : hostName;
}

QString DeviceIdentity::systemHostName()
{
    return QSysInfo::machineHostName();
}

} // namespace vimsel
