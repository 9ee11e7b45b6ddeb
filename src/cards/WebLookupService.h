#pragma once

#include "cards/NominatimPlaceSearch.h"
#include "cards/StockLookup.h"
#include "cards/TileMapRenderer.h"
#include "cards/WebImageSearch.h"
#include "cards/WebServiceAddresses.h"
#include "cards/api/WebLookups.h"

namespace vimsel {

namespace platform {
class Clock;
}

// The result card's lookups over the keyless public web services.
class WebLookupService final : public WebLookups {
public:
    WebLookupService(WebServiceAddresses addresses, platform::Clock& clock);

    QCoro::Task<QList<WebImage>> searchPictures(QString query, int limit) override;
    QCoro::Task<QList<WebImage>> findPictures(QString subject, int limit) override;
    QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                     std::stop_token stop) override;
    QCoro::Task<QList<Place>> searchPlaces(QString query, int limit) override;
    QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place> places, QSize size) override;
    QCoro::Task<std::optional<StockQuote>> fetchQuote(QString text, QString range) override;

    const WebServiceAddresses& addresses() const { return m_addresses; }

private:
    WebServiceAddresses m_addresses;
    WebImageSearch m_images;
    StockLookup m_stocks;
    NominatimPlaceSearch m_places;
    TileMapRenderer m_maps;
};

} // namespace vimsel
