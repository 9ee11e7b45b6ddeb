/*
 * Searches a geocoder over HTTP and turns its JSON array into place items. A search reserves its
 * time slot, waits for it, sends the request and passes the results through itemFrom. The slot
 * lives in m_nextRequest, shared by the searches on one instance, so the spacing holds per
 * instance. A blank query, failed fetch or unusable answer gives an empty list.
 */
#include "cards/NominatimPlaceSearch.h"

#include "kit/ClockSleep.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vimsel {

namespace {

constexpr qint64 maxAnswerBytes = 2'000'000;

// Treats missing, non-string and blank values alike as absent, but returns a filled value
// untrimmed.
std::optional<QString> filledText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

NominatimPlaceSearch::NominatimPlaceSearch(WebServiceAddresses addresses, platform::Clock& clock)
    : m_addresses(std::move(addresses)), m_clock(clock)
{
}

std::optional<PlaceSearch::Item> NominatimPlaceSearch::itemFrom(const QJsonObject& result)
{
    const std::optional<double> latitude = webNumber(result.value(QStringLiteral("lat")));
    const std::optional<double> longitude = webNumber(result.value(QStringLiteral("lon")));
    // Item defaults both numbers to 0, which is a real point on the map, so a result without a
    // coordinate must be dropped rather than left at the default.
    if (!latitude || !longitude)
        return std::nullopt;
    const QJsonObject extra = result.value(QStringLiteral("extratags")).toObject();
    // OpenStreetMap data carries contact details either plain or prefixed, so "phone" is tried
    // first and then "contact:phone".
    const auto tag = [&extra](const QString& key) {
        std::optional<QString> value = filledText(extra, key);
        return value ? value : filledText(extra, QStringLiteral("contact:") + key);
    };
    Item item;
    item.name = filledText(result, QStringLiteral("name"));
    item.address = filledText(result, QStringLiteral("display_name")).value_or(QString());
    item.category = filledText(result, QStringLiteral("type"));
    item.phone = tag(QStringLiteral("phone"));
    // StrictMode yields an invalid QUrl for malformed text instead of repairing it. The optional
    // is filled even then, so whoever reads the item has to check the address.
    if (const std::optional<QString> site = tag(QStringLiteral("website")))
        item.website = QUrl(*site, QUrl::StrictMode);
    item.latitude = *latitude;
    item.longitude = *longitude;
    return item;
}

QCoro::Task<QList<PlaceSearch::Item>> NominatimPlaceSearch::search(QString query, int limit)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        co_return {};
    const int n = std::clamp(limit, 1, 12);
    // Each request takes the next free second.
    const double now = m_clock.now();
    const double wait = m_nextRequest - now;
    // The slot is taken before the wait, so a search starting meanwhile queues behind this one.
    // With the clock at 10 and nothing pending, the first goes at once and sets 11; one at 10.2
    // waits 0.8 and sets 12. Taking the maximum with `now` stops idle time from building up into a
    // burst.
    m_nextRequest = std::max(now, m_nextRequest) + secondsBetweenRequests;
    if (wait > 0) {
        std::unique_ptr<platform::Clock::Timer> sleep;
        co_await ClockSleep{&m_clock, wait, &sleep};
    }

    const QUrl url = webEndpoint(m_addresses.geocoder, "/search",
                                 {{QStringLiteral("q"), trimmed},
                                  {QStringLiteral("format"), QStringLiteral("jsonv2")},
                                  {QStringLiteral("extratags"), QStringLiteral("1")},
                                  {QStringLiteral("limit"), QString::number(n)}});
    WebRequestOptions options = m_addresses.requests;
    options.userAgent = m_addresses.identity;
    // Keeps the tighter of the configured limit and this one.
    options.maxBytes = std::min(options.maxBytes, maxAnswerBytes);
    auto fetch = fetchWebData(url, "application/json", std::nullopt, options);
    const std::optional<QByteArray> body = co_await fetch;
    if (!body)
        co_return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*body, &error);
    // Valid JSON that is not an array, such as an error object, counts as no results.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        co_return {};
    QList<Item> items;
    const QJsonArray results = document.array();
    for (qsizetype i = 0; i < std::min<qsizetype>(results.size(), n); ++i) {
        if (std::optional<Item> item = itemFrom(results.at(i).toObject()))
            items.append(*item);
    }
    co_return items;
}

} // namespace vimsel
