#include "store/Connector.h"

#include "kit/Graphemes.h"
#include "store/JsonCoding.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"

#include <algorithm>

namespace vimsel {

namespace {

// Absent or null gives `fallback`; a present value must read.
template <typename T, typename Read>
std::optional<T> readOr(const QJsonObject& object, QStringView key, T fallback, Read read)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    return read(value);
}

std::optional<QStringList> readCutList(const QJsonValue& value, qsizetype itemLength)
{
    std::optional<QStringList> list = json::readStringList(value);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const QString& item : list->mid(0, Connector::maxListLength))
        out.append(Graphemes::left(item, itemLength));
    return out;
}

std::optional<QMap<QString, QString>> readEnvironment(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QList<std::pair<QString, QString>> entries;
    entries.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        entries.append({it.key(), it.value().toString()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QMap<QString, QString> out;
    for (const auto& [name, text] : entries.mid(0, Connector::maxListLength))
        out.insert(Graphemes::left(name, Connector::maxKeyLength),
                   Graphemes::left(text, Connector::maxValueLength));
    return out;
}

std::optional<QString> readCutString(const QJsonValue& value, qsizetype length)
{
    std::optional<QString> text = json::readString(value);
    if (!text)
        return std::nullopt;
    return Graphemes::left(*text, length);
}

} // namespace

std::optional<Connector> Connector::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto cut = [](qsizetype length) {
        return [length](const QJsonValue& v) { return readCutString(v, length); };
    };
    const auto list = [](qsizetype length) {
        return [length](const QJsonValue& v) { return readCutList(v, length); };
    };

    const auto id = readOr(object, u"id", QUuid::createUuid(), json::readUuid);
    const auto name = readCutString(object.value(u"name"), maxNameLength);
    const auto url = readOr(object, u"url", QString(), cut(maxTextLength));
    const auto command = json::readOptional(object.value(u"command"), cut(maxTextLength));
    const auto arguments = readOr(object, u"arguments", QStringList(), list(maxTextLength));
    const auto environment = readOr(object, u"environment", QMap<QString, QString>(), readEnvironment);
    const auto secretKeys = readOr(object, u"secretEnvironmentKeys", QStringList(), list(maxKeyLength));
    const auto enabled = readOr(object, u"enabled", true, json::readBool);
    if (!id || !name || !url || !command || !arguments || !environment || !secretKeys || !enabled)
        return std::nullopt;

    Connector connector;
    connector.id = *id;
    connector.name = *name;
    connector.url = *url;
    connector.command = *command;
    connector.arguments = *arguments;
    connector.environment = *environment;
    connector.secretEnvironmentKeys = *secretKeys;
    connector.enabled = *enabled;
    return connector;
}

QJsonObject Connector::toJson() const
{
    QJsonObject object{
        {"id", json::uuidText(id)},
        {"name", name},
        {"enabled", enabled},
    };
    if (!url.isEmpty())
        object.insert(u"url", url);
    if (command)
        object.insert(u"command", *command);
    if (!arguments.isEmpty())
        object.insert(u"arguments", json::stringArray(arguments));
    if (!environment.isEmpty()) {
        QJsonObject values;
        for (auto it = environment.constBegin(); it != environment.constEnd(); ++it)
            values.insert(it.key(), it.value());
        object.insert(u"environment", values);
    }
    if (!secretEnvironmentKeys.isEmpty())
        object.insert(u"secretEnvironmentKeys", json::stringArray(secretEnvironmentKeys));
    return object;
}

QString Connector::keychainKey() const
{
    return QStringLiteral("connector.") + json::uuidText(id);
}

QString Connector::oauthItemName() const
{
    return keychainKey() + QStringLiteral(".oauth");
}

QString Connector::environmentItemName(const QString& variable) const
{
    return keychainKey() + QStringLiteral(".environment.") + variable;
}

std::optional<QString> Connector::resolvedToken() const
{
    if (accountToken)
        return accountToken;
    std::optional<QString> stored = Keychain::read(keychainKey());
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

QStringList Connector::environmentNames() const
{
    QStringList names = environment.keys();
    for (const QString& variable : secretEnvironmentKeys.mid(0, maxListLength)) {
        if (!names.contains(variable))
            names.append(variable);
    }
    return names;
}

QMap<QString, QString> Connector::resolvedEnvironment() const
{
    QMap<QString, QString> out = environment;
    for (const QString& variable : environmentNames()) {
        const std::optional<QString> stored = Keychain::read(environmentItemName(variable));
        if (stored && !stored->isEmpty())
            out.insert(variable, *stored);
    }
    return out;
}

void Connector::removeSecrets() const
{
    const QString key = keychainKey();
    MCPAuthStorage& auth = MCPAuthStorage::shared();
    auth.bumpGeneration(key);
    // Wait out any MCP sign-in step that holds the lock before each delete.
    { std::lock_guard guard(auth.lock); }
    Keychain::remove(key);
    { std::lock_guard guard(auth.lock); }
    Keychain::remove(oauthItemName());
    for (const QString& variable : environmentNames())
        Keychain::remove(environmentItemName(variable));
}

} // namespace vimsel
