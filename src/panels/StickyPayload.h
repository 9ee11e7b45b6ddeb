#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The JSON object of one [STICKY] reply line, cleaned.
struct StickyPayload {
    static constexpr double minDays = 0.25;
    static constexpr double maxDays = 14;

    QString title;
    QStringList items;
    QStringList done;
    // The card's lifetime in seconds, when "days" was a number.
    std::optional<double> lifetime;

    // None when the text is not a JSON object.
    static std::optional<StickyPayload> parse(const QByteArray& text);

    // Lower-cased words, split at everything that is no letter or digit.
    static QSet<QString> words(const QString& text);
    // A row's text against a "done" text: the smaller word set holds a word
    // of 4 or more characters and lies wholly in the other.
    static bool textsMatch(const QString& row, const QString& done);
};

} // namespace vimsel
