#pragma once

#include "cards/api/Place.h"
#include "cards/api/StockQuote.h"
#include "cards/api/WebImage.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace vimsel {

// The web lookups behind the result card. None of them fails: nothing found
// is an empty list or none.
class WebLookups {
public:
    virtual ~WebLookups() = default;
    // Pictures for a query from several sources, at most `limit` (1 to 12).
    virtual QCoro::Task<QList<WebImage>> searchPictures(QString query, int limit) = 0;
    // Candidate pictures of one subject, in the order to try them.
    virtual QCoro::Task<QList<WebImage>> findPictures(QString subject, int limit) = 0;
    // A picture of at most `maxBytes`, within `timeout` seconds; none on any
    // failure or when `stop` is asked.
    virtual QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                             std::stop_token stop) = 0;
    virtual QCoro::Task<QList<Place>> searchPlaces(QString query, int limit) = 0;
    // A map picture of the places at `size` points.
    virtual QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place> places, QSize size) = 0;
    // A quote for a symbol or company name over one chart range.
    virtual QCoro::Task<std::optional<StockQuote>> fetchQuote(QString text, QString range) = 0;
};

} // namespace vimsel
