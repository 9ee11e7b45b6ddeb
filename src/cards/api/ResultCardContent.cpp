#include "cards/api/ResultCardContent.h"

namespace vimsel {

QString ResultCardContent::kindName(Kind kind)
{
    switch (kind) {
    case Kind::photos:
        return QStringLiteral("Photos");
    case Kind::reference:
        return QStringLiteral("Reference");
    case Kind::places:
        return QStringLiteral("Places");
    case Kind::stock:
        return QStringLiteral("Stock");
    case Kind::event:
        return QStringLiteral("Event");
    }
    return {};
}

ResultCardContent ResultCardContent::loading(Kind kind, const QString& text)
{
    ResultCardContent content;
    content.what = Case::loading;
    content.kind = kind;
    content.text = text;
    return content;
}

ResultCardContent ResultCardContent::images(const QString& query, const QList<WebImage>& pictures)
{
    ResultCardContent content;
    content.what = Case::images;
    content.kind = Kind::photos;
    content.query = query;
    content.pictures = pictures;
    return content;
}

ResultCardContent ResultCardContent::referencePicture(const QString& subject, const QImage& picture,
                                                      const std::optional<QString>& credit,
                                                      const std::optional<QUrl>& source)
{
    ResultCardContent content;
    content.what = Case::reference;
    content.kind = Kind::reference;
    content.subject = subject;
    content.picture = picture;
    content.credit = credit;
    content.source = source;
    return content;
}

ResultCardContent ResultCardContent::placesFound(const QString& query, const QList<Place>& places,
                                                 const std::optional<QImage>& map)
{
    ResultCardContent content;
    content.what = Case::places;
    content.kind = Kind::places;
    content.query = query;
    content.places = places;
    content.map = map;
    return content;
}

ResultCardContent ResultCardContent::stockQuote(const StockQuote& quote, const QString& range)
{
    ResultCardContent content;
    content.what = Case::stock;
    content.kind = Kind::stock;
    content.quote = quote;
    content.range = range;
    return content;
}

ResultCardContent ResultCardContent::calendarEvent(const QString& title, const QDateTime& start,
                                                   const std::optional<QDateTime>& end,
                                                   const std::optional<QString>& location)
{
    ResultCardContent content;
    content.what = Case::event;
    content.kind = Kind::event;
    content.title = title;
    content.start = start;
    content.end = end;
    content.location = location;
    return content;
}

ResultCardContent ResultCardContent::nothingFound(Kind kind, const QString& title, const QString& text)
{
    ResultCardContent content;
    content.what = Case::empty;
    content.kind = kind;
    content.title = title;
    content.text = text;
    return content;
}

} // namespace vimsel
