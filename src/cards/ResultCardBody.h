#pragma once

#include "cards/api/ResultCardContent.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vimsel {

// What the result card's view draws for one content: the notch card's
// mark state, kind label, trailing text and width, its title and text, the
// loading placeholders and, per case, the parts below them.
class ResultCardBody {
public:
    // "markState" ("thinking" or "idle"), "kindLabel", "trailing", "width",
    // "title", "titleLines", "text", "textLines", "placeholders" (heights),
    // "placeholderRow", "content" (the case's name), and for a reference
    // "referenceTitle", "subject", "caption", "hasSource", "sourceHelp"; for
    // an event "eventTitle"; for places "rows" and "hasMap".
    static QVariantMap describe(const ResultCardContent& content);

    // Trims, upper-cases the first character and ends with "." unless the
    // text already ends with "." or "?"; empty stays empty.
    static QString sentenceTitle(const QString& text);

    // The place list's rows: "number", "name" (cut), "detail", "hasWebsite"
    // and the buttons' help texts with the whole name.
    static QVariantList placeRows(const QList<Place>& places);

    static constexpr qsizetype shownPlaces = 5;
};

} // namespace vimsel
