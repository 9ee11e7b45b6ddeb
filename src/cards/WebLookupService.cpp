#include "cards/WebLookupService.h"

#include "cards/ImageDownload.h"
#include "cards/MapSnapshot.h"
#include "cards/PlaceLookup.h"

namespace vimsel {

WebLookupService::WebLookupService(WebServiceAddresses addresses, platform::Clock& clock)
    : m_addresses(addresses), m_images(addresses), m_stocks(addresses), m_places(addresses, clock), m_maps(addresses)
{
}

QCoro::Task<QList<WebImage>> WebLookupService::searchPictures(QString query, int limit)
{
    return m_images.searchOpenLicensed(std::move(query), limit);
}

QCoro::Task<QList<WebImage>> WebLookupService::findPictures(QString subject, int limit)
{
    return m_images.search(std::move(subject), limit);
}

QCoro::Task<std::optional<QImage>> WebLookupService::downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                                   std::stop_token stop)
{
    return vimsel::downloadImage(std::move(url), timeout, maxBytes, m_addresses.requests, std::move(stop));
}

QCoro::Task<QList<Place>> WebLookupService::searchPlaces(QString query, int limit)
{
    return vimsel::searchPlaces(m_places, std::move(query), limit);
}

QCoro::Task<std::optional<QImage>> WebLookupService::mapSnapshot(QList<Place> places, QSize size)
{
    return vimsel::mapSnapshot(std::move(places), size, m_maps);
}

QCoro::Task<std::optional<StockQuote>> WebLookupService::fetchQuote(QString text, QString range)
{
    return m_stocks.fetch(std::move(text), std::move(range));
}

} // namespace vimsel
