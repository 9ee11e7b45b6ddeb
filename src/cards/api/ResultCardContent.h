#pragma once

#include "cards/api/Place.h"
#include "cards/api/StockQuote.h"
#include "cards/api/WebImage.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// What the result card shows: one case and its payload.
struct ResultCardContent {
    enum class Case { loading, images, reference, places, stock, event, empty };
    enum class Kind { photos, reference, places, stock, event };

    Case what = Case::loading;
    Kind kind = Kind::photos;
    // loading, empty: the line shown.
    QString text;
    // images, places: the query; event, empty: the title.
    QString query;
    QString title;
    QList<WebImage> pictures;
    // reference
    QString subject;
    QImage picture;
    std::optional<QString> credit;
    std::optional<QUrl> source;
    // places
    QList<Place> places;
    std::optional<QImage> map;
    // stock
    StockQuote quote;
    QString range;
    // event
    QDateTime start;
    std::optional<QDateTime> end;
    std::optional<QString> location;

    // The kind's label: "Photos", "Reference", "Places", "Stock", "Event".
    static QString kindName(Kind kind);

    static ResultCardContent loading(Kind kind, const QString& text);
    static ResultCardContent images(const QString& query, const QList<WebImage>& pictures);
    static ResultCardContent referencePicture(const QString& subject, const QImage& picture,
                                              const std::optional<QString>& credit, const std::optional<QUrl>& source);
    static ResultCardContent placesFound(const QString& query, const QList<Place>& places,
                                         const std::optional<QImage>& map);
    static ResultCardContent stockQuote(const StockQuote& quote, const QString& range);
    static ResultCardContent calendarEvent(const QString& title, const QDateTime& start,
                                           const std::optional<QDateTime>& end, const std::optional<QString>& location);
    static ResultCardContent nothingFound(Kind kind, const QString& title, const QString& text);
};

// Where adding the shown event to the calendar stands.
struct ResultCardEventStage {
    enum class Stage { asking, adding, added, failed };
    Stage stage = Stage::asking;
    // added: the confirmation line; failed: the error text.
    QString text;
    bool operator==(const ResultCardEventStage&) const = default;
};

} // namespace vimsel
