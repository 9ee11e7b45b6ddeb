#include "connectors/ConnectorCatalog.h"

#include "store/JsonCoding.h"

#include <QJsonArray>

namespace vimsel {

namespace {

using SignIn = ConnectorCatalog::SignIn;

QString kindKey(SignIn::Kind kind)
{
    return ConnectorCatalog::signInKeys().at(int(kind));
}

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

std::optional<QString> requiredString(const QJsonObject& object, const QString& key, QString* error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        fail(error, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(error, QStringLiteral("Expected to decode String for key \"%1\".").arg(key));
        return std::nullopt;
    }
    return value.toString();
}

// Absent or null gives none; anything else must be a string.
std::optional<std::optional<QString>> optionalString(const QJsonObject& object, const QString& key, QString* error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString()) {
        fail(error, QStringLiteral("Expected to decode String for key \"%1\".").arg(key));
        return std::nullopt;
    }
    return std::optional<QString>(value.toString());
}

std::optional<QStringList> requiredList(const QJsonObject& object, const QString& key, QString* error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        fail(error, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return std::nullopt;
    }
    std::optional<QStringList> list = json::readStringList(value);
    if (!list)
        fail(error, QStringLiteral("Expected to decode Array<String> for key \"%1\".").arg(key));
    return list;
}

} // namespace

const QStringList& ConnectorCatalog::appKeys()
{
    static const QStringList keys{"name",        "detail",         "category",   "url",     "signIn",
                                  "bundleIDs",   "websiteDomains", "titleWords", "hubHowTo"};
    return keys;
}

const QStringList& ConnectorCatalog::signInKeys()
{
    static const QStringList keys{"browser", "browserClient", "token", "none", "generatedURL"};
    return keys;
}

QJsonObject ConnectorCatalog::SignIn::toJson() const
{
    QJsonObject values;
    if (kind == Kind::browserClient || kind == Kind::token || kind == Kind::generatedURL)
        values.insert(u"_0", first);
    if (kind == Kind::generatedURL)
        values.insert(u"_1", second);
    return QJsonObject{{kindKey(kind), values}};
}

std::optional<ConnectorCatalog::SignIn> ConnectorCatalog::SignIn::fromJson(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        fail(error, QStringLiteral("Expected to decode Dictionary<String, Any> for key \"signIn\"."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    QList<Kind> named;
    for (const QString& key : object.keys()) {
        const qsizetype index = signInKeys().indexOf(key);
        if (index >= 0)
            named.append(Kind(index));
    }
    if (named.size() != 1) {
        fail(error, QStringLiteral("Invalid number of keys found, expected one."));
        return std::nullopt;
    }
    const Kind kind = named.first();
    const QJsonValue payload = object.value(kindKey(kind));
    if (!payload.isObject()) {
        fail(error, QStringLiteral("Expected to decode Dictionary<String, Any> for key \"%1\".").arg(kindKey(kind)));
        return std::nullopt;
    }
    const QJsonObject texts = payload.toObject();
    SignIn out;
    out.kind = kind;
    if (kind == Kind::browserClient || kind == Kind::token || kind == Kind::generatedURL) {
        const std::optional<QString> text = requiredString(texts, QStringLiteral("_0"), error);
        if (!text)
            return std::nullopt;
        out.first = *text;
    }
    if (kind == Kind::generatedURL) {
        const std::optional<QString> link = requiredString(texts, QStringLiteral("_1"), error);
        if (!link)
            return std::nullopt;
        out.second = *link;
    }
    return out;
}

QJsonObject ConnectorCatalog::App::toJson() const
{
    QJsonObject object{
        {"name", name},
        {"detail", detail},
        {"category", title(category)},
        {"signIn", signIn.toJson()},
        {"bundleIDs", json::stringArray(bundleIDs)},
        {"websiteDomains", json::stringArray(websiteDomains)},
        {"titleWords", json::stringArray(titleWords)},
    };
    if (url)
        object.insert(u"url", *url);
    if (hubHowTo)
        object.insert(u"hubHowTo", *hubHowTo);
    return object;
}

std::optional<ConnectorCatalog::App> ConnectorCatalog::App::fromJson(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        fail(error, QStringLiteral("Expected to decode Dictionary<String, Any>."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    App app;
    const auto name = requiredString(object, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    const auto detail = requiredString(object, QStringLiteral("detail"), error);
    if (!detail)
        return std::nullopt;
    const auto categoryText = requiredString(object, QStringLiteral("category"), error);
    if (!categoryText)
        return std::nullopt;
    const std::optional<Category> category = categoryFromTitle(*categoryText);
    if (!category) {
        fail(error, QStringLiteral("Cannot initialize Category from invalid String value %1").arg(*categoryText));
        return std::nullopt;
    }
    const auto url = optionalString(object, QStringLiteral("url"), error);
    if (!url)
        return std::nullopt;
    if (!object.contains(u"signIn")) {
        fail(error, QStringLiteral("No value associated with key \"signIn\"."));
        return std::nullopt;
    }
    const auto signIn = SignIn::fromJson(object.value(u"signIn"), error);
    if (!signIn)
        return std::nullopt;
    const auto bundleIDs = requiredList(object, QStringLiteral("bundleIDs"), error);
    const auto domains = bundleIDs ? requiredList(object, QStringLiteral("websiteDomains"), error) : std::nullopt;
    const auto words = domains ? requiredList(object, QStringLiteral("titleWords"), error) : std::nullopt;
    if (!words)
        return std::nullopt;
    const auto howTo = optionalString(object, QStringLiteral("hubHowTo"), error);
    if (!howTo)
        return std::nullopt;
    app.name = *name;
    app.detail = *detail;
    app.category = *category;
    app.url = *url;
    app.signIn = *signIn;
    app.bundleIDs = *bundleIDs;
    app.websiteDomains = *domains;
    app.titleWords = *words;
    app.hubHowTo = *howTo;
    return app;
}

} // namespace vimsel
