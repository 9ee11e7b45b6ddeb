#include "store/MCPAuthStorage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vimsel {

namespace {

QString recordItem(const QString& key)
{
    return key + QStringLiteral(".oauth");
}

// Puts an item back as it was before a save: its old value, or none.
void restore(MCPAuthKeychainStore& store, const QString& name, const std::optional<QString>& value)
{
    if (value)
        store.write(*value, name);
    else
        store.remove(name);
}

} // namespace

MCPAuthStorage& MCPAuthStorage::shared()
{
    static MCPAuthSystemKeychainStore system;
    static MCPAuthStorage instance(system);
    return instance;
}

MCPAuthStorage::MCPAuthStorage(MCPAuthKeychainStore& store)
    : m_store(store)
{
}

void MCPAuthStorage::bumpGeneration(const QString& key)
{
    std::lock_guard guard(lock);
    ++m_generations[key];
}

quint64 MCPAuthStorage::generation(const QString& key)
{
    std::lock_guard guard(lock);
    return m_generations.value(key, 0);
}

void MCPAuthStorage::removeCredentials(const QString& key)
{
    bumpGeneration(key);
    m_store.remove(key);
    m_store.remove(recordItem(key));
}

bool MCPAuthStorage::hasRecord(const QString& key)
{
    return m_store.read(recordItem(key)).has_value();
}

std::optional<OAuthRecord> MCPAuthStorage::loadRecord(const QString& key)
{
    const std::optional<QString> text = m_store.read(recordItem(key));
    return text ? decodeRecord(*text) : std::nullopt;
}

std::optional<QString> MCPAuthStorage::storedAccessToken(const QString& key)
{
    return m_store.read(key);
}

bool MCPAuthStorage::storeTokens(const QString& accessToken, const OAuthRecord& record, const QString& key,
                                 quint64 expected)
{
    const QString encoded = encodeRecord(record);
    std::lock_guard guard(lock);
    if (m_generations.value(key, 0) != expected)
        return false;
    const std::optional<QString> oldToken = m_store.read(key);
    const std::optional<QString> oldRecord = m_store.read(recordItem(key));
    if (m_store.write(accessToken, key) && m_store.write(encoded, recordItem(key)))
        return true;
    restore(m_store, key, oldToken);
    restore(m_store, recordItem(key), oldRecord);
    return false;
}

QString MCPAuthStorage::encodeRecord(const OAuthRecord& record)
{
    QJsonObject object{{"token_endpoint", record.tokenEndpoint},
                       {"client_id", record.clientID},
                       {"resource", record.resource}};
    if (record.refreshToken)
        object.insert("refresh_token", *record.refreshToken);
    if (record.expiresAt)
        object.insert("expires_at", QDateTime::fromSecsSinceEpoch(record.expiresAt->toSecsSinceEpoch(), Qt::UTC)
                                        .toString(Qt::ISODate));
    if (record.clientSecret)
        object.insert("client_secret", *record.clientSecret);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<OAuthRecord> MCPAuthStorage::decodeRecord(const QString& text)
{
    // The JSON reader takes "\/" for "/" as well.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue endpoint = object.value("token_endpoint");
    const QJsonValue client = object.value("client_id");
    const QJsonValue resource = object.value("resource");
    if (!endpoint.isString() || !client.isString() || !resource.isString())
        return std::nullopt;
    OAuthRecord record{std::nullopt, std::nullopt, endpoint.toString(), client.toString(), std::nullopt,
                       resource.toString()};
    const auto optionalText = [&object](const char* name, std::optional<QString>& into) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return false;
        into = value.toString();
        return true;
    };
    std::optional<QString> expiry;
    if (!optionalText("refresh_token", record.refreshToken) || !optionalText("client_secret", record.clientSecret)
        || !optionalText("expires_at", expiry))
        return std::nullopt;
    if (expiry) {
        static const QRegularExpression form(QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z\\z"));
        const QDateTime date = QDateTime::fromString(*expiry, Qt::ISODate);
        if (!form.match(*expiry).hasMatch() || !date.isValid())
            return std::nullopt;
        record.expiresAt = date.toUTC();
    }
    return record;
}

} // namespace vimsel
