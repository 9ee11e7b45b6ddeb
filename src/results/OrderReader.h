#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vimsel {

// Finds orders in a text as its reader would take them. A word stands as an
// order at the start of the text, of a line or of a sentence ("." "!" "?"
// or ";" and a space, or "。"), and after "then", "and" or "please",
// whatever blanks, bullets or punctuation lie between. Invisible characters
// (format and control characters, default-ignorable ones, combining marks)
// both part words and join them, so "send\u200Bthe" and "se\u200Bnd" both
// hold "send"; letters spaced one by one read as one word; letters and
// digits compare by Unicode's confusable skeletons, so Cyrillic "Ѕеnd" or
// "p0st" reads as the Latin word it looks like. Linear in the text.
class OrderReader {
public:
    // The verbs to look for, in lower-case Latin letters.
    explicit OrderReader(const QStringList& verbs);

    // Whether one of the verbs stands as an order in `text`; true also when
    // the text cannot be compared (no confusables data).
    bool findsOrder(const QString& text) const;

private:
    bool m_ready = false;
    QSet<QString> m_verbs;
    QSet<QString> m_leads;
    qsizetype m_longest = 0;
};

} // namespace vimsel
