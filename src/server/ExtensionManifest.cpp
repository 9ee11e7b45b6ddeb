#include "server/ExtensionManifest.h"

#include "store/Preferences.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vimsel {

QString ExtensionManifest::shippedFolder()
{
    return QStringLiteral(":/vimsel/server/ChromeExtension");
}

ExtensionManifest ExtensionManifest::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject manifest = QJsonDocument::fromJson(file.read(1024 * 1024)).object();
    ExtensionManifest out;
    out.version = manifest.value(QLatin1String("version")).toString();
    if (const QJsonValue key = manifest.value(QLatin1String("key")); key.isString())
        out.id = idFromKey(key.toString());
    return out;
}

const ExtensionManifest& ExtensionManifest::shipped()
{
    static const ExtensionManifest manifest = read(shippedFolder() + QStringLiteral("/manifest.json"));
    return manifest;
}

QString ExtensionManifest::idFromKey(const QString& base64Key)
{
    const QByteArray key = QByteArray::fromBase64(base64Key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (key.isEmpty())
        return QString();
    const QByteArray hex = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    for (const char digit : hex)
        id.append(QChar(u'a' + (digit <= '9' ? digit - '0' : digit - 'a' + 10)));
    return id;
}

QString ExtensionManifest::admittedID(const Preferences& preferences)
{
    const QString chosen = preferences.stringValue(QString::fromLatin1(idPreference));
    return chosen.isEmpty() ? shipped().id : chosen;
}

} // namespace vimsel
