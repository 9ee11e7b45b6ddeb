#include "boards/EncyclopediaSearch.h"

#include "cards/WebRequests.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vimsel {

QUrl EncyclopediaSearch::url(const QUrl& site, const QString& text)
{
    return webEndpoint(site, "/w/api.php",
                       {{QStringLiteral("action"), QStringLiteral("query")},
                        {QStringLiteral("format"), QStringLiteral("json")},
                        {QStringLiteral("generator"), QStringLiteral("search")},
                        {QStringLiteral("gsrsearch"), text},
                        {QStringLiteral("gsrlimit"), QStringLiteral("3")},
                        {QStringLiteral("prop"), QStringLiteral("pageimages")},
                        {QStringLiteral("piprop"), QStringLiteral("thumbnail")},
                        {QStringLiteral("pithumbsize"), QStringLiteral("800")}});
}

std::optional<QString> EncyclopediaSearch::thumbnail(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue query = document.object().value(QLatin1String("query"));
    const QJsonValue pages = query.toObject().value(QLatin1String("pages"));
    if (!query.isObject() || !pages.isObject())
        return std::nullopt;
    QList<std::pair<double, QJsonObject>> ordered;
    for (const QJsonValue& page : pages.toObject()) {
        if (!page.isObject())
            return std::nullopt;
        const QJsonValue index = page.toObject().value(QLatin1String("index"));
        const double rank = index.isDouble() && index.toDouble() == std::floor(index.toDouble()) ? index.toDouble() : 99;
        ordered.append({rank, page.toObject()});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, page] : ordered) {
        const QJsonValue source = page.value(QLatin1String("thumbnail")).toObject().value(QLatin1String("source"));
        if (page.value(QLatin1String("thumbnail")).isObject() && source.isString())
            return source.toString();
    }
    return std::nullopt;
}

} // namespace vimsel
