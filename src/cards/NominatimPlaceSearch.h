#pragma once

#include "cards/PlaceSearch.h"
#include "cards/WebServiceAddresses.h"

#include <QJsonObject>

namespace vimsel {

namespace platform {
class Clock;
}

// Place search through the public geocoder's search API. It asks to be
// named by the app and to get at most one request a second: requests wait
// their turn on `clock`.
class NominatimPlaceSearch final : public PlaceSearch {
public:
    NominatimPlaceSearch(WebServiceAddresses addresses, platform::Clock& clock);

    QCoro::Task<QList<Item>> search(QString query, int limit) override;

    // One search result as an item; none without a coordinate.
    static std::optional<Item> itemFrom(const QJsonObject& result);

    static constexpr double secondsBetweenRequests = 1;

private:
    WebServiceAddresses m_addresses;
    platform::Clock& m_clock;
    // When the next request may go, on the clock.
    double m_nextRequest = 0;
};

} // namespace vimsel
