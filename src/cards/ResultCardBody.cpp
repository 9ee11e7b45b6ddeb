/*
 * Flattens a result card's content into a map of plain values for the view. describe first fills
 * in defaults shared by the cases, then the switch on the content's case overrides some and adds
 * keys of its own. Place lists go through placeRows, and outside text such as names and symbols is
 * cut by graphemes in several spots so that a long one cannot fill the card.
 */
#include "cards/ResultCardBody.h"

#include "cards/Sentence.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QVariantList>

namespace vimsel {

namespace {

QString caseName(ResultCardContent::Case what)
{
    // Without a default label the compiler can warn when a new case has no name here. The return
    // after the switch covers a value outside the enum.
    switch (what) {
    case ResultCardContent::Case::loading:
        return QStringLiteral("loading");
    case ResultCardContent::Case::images:
        return QStringLiteral("images");
    case ResultCardContent::Case::reference:
        return QStringLiteral("reference");
    case ResultCardContent::Case::places:
        return QStringLiteral("places");
    case ResultCardContent::Case::stock:
        return QStringLiteral("stock");
    case ResultCardContent::Case::event:
        return QStringLiteral("event");
    case ResultCardContent::Case::empty:
        return QStringLiteral("empty");
    }
    return {};
}

} // namespace

QString ResultCardBody::sentenceTitle(const QString& text)
{
    return asSentence(text);
}

QVariantList ResultCardBody::placeRows(const QList<Place>& places)
{
    QVariantList rows;
    // Rows stop at shownPlaces and are numbered from 1 in list order.
    for (qsizetype i = 0; i < std::min<qsizetype>(places.size(), shownPlaces); ++i) {
        const Place& place = places[i];
        // Collecting the filled parts first avoids a stray separator: a place with just an address
        // shows the address alone, and one with neither shows an empty detail.
        QStringList detail;
        if (!place.category.isEmpty())
            detail.append(place.category);
        if (!place.address.isEmpty())
            detail.append(place.address);
        rows.append(QVariantMap{
            {QStringLiteral("number"), static_cast<int>(i + 1)},
            {QStringLiteral("name"), Graphemes::left(place.name, 80)},
            {QStringLiteral("detail"), detail.join(QStringLiteral(" \u00b7 "))},
            {QStringLiteral("hasWebsite"), !place.website.isEmpty()},
            {QStringLiteral("directionsHelp"), QStringLiteral("Directions to ") + OutsideText::isolated(place.name)},
            {QStringLiteral("websiteHelp"), OutsideText::isolated(place.name) + QStringLiteral(" website")},
            {QStringLiteral("mapsHelp"),
             QStringLiteral("Open ") + OutsideText::isolated(place.name) + QStringLiteral(" in Maps")},
        });
    }
    return rows;
}

QVariantMap ResultCardBody::describe(const ResultCardContent& content)
{
    using Case = ResultCardContent::Case;
    using Kind = ResultCardContent::Kind;
    // These keys exist for every case, so the view can read them without checking. Others, such as
    // "caption", "rows", "hasMap" and "eventTitle", are added by a single case and are absent
    // otherwise, so "content" must be looked at first.
    QVariantMap body{
        {QStringLiteral("content"), caseName(content.what)},
        {QStringLiteral("markState"), QStringLiteral("idle")},
        {QStringLiteral("kindLabel"), ResultCardContent::kindName(content.kind)},
        {QStringLiteral("trailing"), QString()},
        {QStringLiteral("width"), 400},
        {QStringLiteral("title"), QString()},
        {QStringLiteral("titleLines"), 1},
        {QStringLiteral("text"), QString()},
        {QStringLiteral("textLines"), 2},
        {QStringLiteral("placeholders"), QVariantList()},
        {QStringLiteral("placeholderRow"), false},
    };
    switch (content.what) {
    case Case::loading:
        body[QStringLiteral("markState")] = QStringLiteral("thinking");
        body[QStringLiteral("text")] = content.text;
        // A photo search already takes the 480 width that the images case uses, so the card keeps
        // its width when the pictures arrive. It gets three placeholders of 90 in a row, a place
        // search gets one of 120, and other kinds get none.
        if (content.kind == Kind::photos) {
            body[QStringLiteral("width")] = 480;
            body[QStringLiteral("placeholders")] = QVariantList{90, 90, 90};
            body[QStringLiteral("placeholderRow")] = true;
        } else if (content.kind == Kind::places) {
            body[QStringLiteral("placeholders")] = QVariantList{120};
        }
        break;
    case Case::images:
        body[QStringLiteral("kindLabel")] = QStringLiteral("Photos");
        // Counts the whole list, however many the strip shows at once.
        body[QStringLiteral("trailing")] = QStringLiteral("%1 found").arg(content.pictures.size());
        body[QStringLiteral("width")] = 480;
        body[QStringLiteral("title")] = sentenceTitle(content.query);
        break;
    case Case::reference: {
        body[QStringLiteral("kindLabel")] = QStringLiteral("Reference");
        body[QStringLiteral("referenceTitle")] = QStringLiteral("The real thing, for comparison.");
        body[QStringLiteral("subject")] = content.subject;
        QStringList caption;
        if (!content.subject.isEmpty())
            caption.append(content.subject);
        // The credit can be absent or present but empty; both are left out, so the caption never
        // ends in a bare separator.
        if (content.credit && !content.credit->isEmpty())
            caption.append(*content.credit);
        body[QStringLiteral("caption")] = caption.join(QStringLiteral(" \u00b7 "));
        body[QStringLiteral("hasSource")] = content.source.has_value();
        // Names just the host, not the full address, and is empty when there is no source,
        // matching "hasSource".
        body[QStringLiteral("sourceHelp")] =
            content.source ? content.source->host(QUrl::FullyEncoded) : QString();
        break;
    }
    case Case::places:
        // This is the number of places found, which can be higher than the number of rows, as
        // placeRows stops at shownPlaces.
        body[QStringLiteral("kindLabel")] = QStringLiteral("Places \u00b7 %1 nearby").arg(content.places.size());
        body[QStringLiteral("title")] = sentenceTitle(content.query);
        body[QStringLiteral("rows")] = placeRows(content.places);
        // The map is optional; without it the rows are still described in full.
        body[QStringLiteral("hasMap")] = content.map.has_value();
        break;
    case Case::stock:
        body[QStringLiteral("kindLabel")] = QStringLiteral("Stock \u00b7 ") + Graphemes::left(content.quote.symbol, 12);
        // The full stop is added after the cut, so the title can reach 61 graphemes. It is
        // appended directly here, while the query titles above go through sentenceTitle.
        body[QStringLiteral("title")] = Graphemes::left(content.quote.name, 60) + QLatin1Char('.');
        break;
    case Case::event:
        // The event's title goes under its own key, and the shared "title" and "text" stay empty
        // for this case.
        body[QStringLiteral("eventTitle")] = Graphemes::left(content.title, 200);
        break;
    case Case::empty:
        body[QStringLiteral("title")] = content.title;
        // Overrides the single title line of the defaults, leaving room for a longer message; the
        // mark stays "idle".
        body[QStringLiteral("titleLines")] = 2;
        body[QStringLiteral("text")] = content.text;
        break;
    }
    return body;
}

} // namespace vimsel
