#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QString>
#include <QStringList>

namespace vimsel {

// The text rules the day suggestions share, and the key that recognises a
// suggestion again on a later day.
class DaySuggestionText {
public:
    // Pieces between white space, joined by single spaces.
    static QString collapse(const QString& text);
    // The first `n` user-perceived characters.
    static QString cut(const QString& text, qsizetype n);
    // Collapsed, then cut.
    static QString line(const QString& text, qsizetype n) { return cut(collapse(text), n); }
    // The lower-case runs of letters and numbers, a run with a number as
    // "#": "Prep notes for the 3pm sync!" gives "prep notes for the # sync".
    static QString titlePattern(const QString& title);
    // The source in lower case, "|", the title pattern.
    static QString suggestionKey(const DaySuggestion& suggestion);
    // The lower-case runs of letters alone; every other character splits.
    static QStringList letterRuns(const QString& text);
};

} // namespace vimsel
