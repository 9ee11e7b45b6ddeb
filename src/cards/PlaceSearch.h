#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// A search of the map for free text.
class PlaceSearch {
public:
    // One thing the search found.
    struct Item {
        std::optional<QString> name;
        // One line; empty when the service gives none.
        QString address;
        std::optional<QString> category;
        std::optional<QString> phone;
        std::optional<QUrl> website;
        double latitude = 0;
        double longitude = 0;
    };

    virtual ~PlaceSearch() = default;
    // Up to `limit` items in the service's order; empty on failure.
    virtual QCoro::Task<QList<Item>> search(QString query, int limit) = 0;
};

} // namespace vimsel
