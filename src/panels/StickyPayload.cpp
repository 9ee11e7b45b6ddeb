/*
 * Turns the JSON of a sticky reply into trimmed, length-limited texts and a lifetime in seconds,
 * and compares texts by their words. Only text that is not a JSON object is refused; a field of
 * the wrong type falls back to a default or is left out. The deck uses textsMatch to find the row
 * meant by a "done" text that equals none exactly.
 */
#include "panels/StickyPayload.h"

#include "kit/Graphemes.h"
#include "panels/StickyCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// A missing value or one that is no array gives an empty list. Elements that are not strings, or
// are blank after trimming, are skipped.
QStringList cleanTexts(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            continue;
        QString text = element.toString();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text = Graphemes::left(text.trimmed(), StickyRow::textLimit);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

std::optional<StickyPayload> StickyPayload::parse(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    StickyPayload payload;
    const QJsonValue title = object.value(QLatin1String("title"));
    payload.title = title.isString() ? Graphemes::left(title.toString().trimmed(), StickyCard::titleLimit)
                                     : QStringLiteral("To do");
    payload.items = cleanTexts(object.value(QLatin1String("items")));
    payload.done = cleanTexts(object.value(QLatin1String("done")));
    const QJsonValue days = object.value(QLatin1String("days"));
    // Out-of-range numbers are clamped, not refused: 0.1 days becomes 0.25, which is 21600
    // seconds, and 30 days becomes 14, which is 1209600 seconds.
    if (days.isDouble() && std::isfinite(days.toDouble()))
        payload.lifetime = std::clamp(days.toDouble(), minDays, maxDays) * 86400.0;
    return payload;
}

QSet<QString> StickyPayload::words(const QString& text)
{
    QSet<QString> set;
    QString word;
    const QString lower = text.toLower();
    const auto flush = [&] {
        if (!word.isEmpty())
            set.insert(word);
        word.clear();
    };
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        char32_t code = c.unicode();
        qsizetype width = 1;
        // Joins a surrogate pair into one code point, so letters outside the 16-bit range count as
        // letters. The loop then skips the second half.
        if (c.isHighSurrogate() && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, lower.at(i + 1));
            width = 2;
        }
        if (QChar::isLetterOrNumber(code))
            word += lower.mid(i, width);
        else
            flush();
        i += width - 1;
    }
    // Stores a word that runs to the end of the text, which no separator has closed.
    flush();
    return set;
}

bool StickyPayload::textsMatch(const QString& row, const QString& done)
{
    const QSet<QString> rowWords = words(row);
    const QSet<QString> doneWords = words(done);
    const bool rowSmaller = rowWords.size() <= doneWords.size();
    const QSet<QString>& smaller = rowSmaller ? rowWords : doneWords;
    const QSet<QString>& larger = rowSmaller ? doneWords : rowWords;
    // "Milk" matches "buy milk", but "buy it" does not match "buy it now", as no word has four
    // characters. This test also rejects an empty word set, which the subset test alone would
    // accept.
    const bool hasLongWord = std::any_of(smaller.begin(), smaller.end(),
                                         [](const QString& word) { return Graphemes::count(word) >= 4; });
    return hasLongWord && std::all_of(smaller.begin(), smaller.end(),
                                      [&](const QString& word) { return larger.contains(word); });
}

} // namespace vimsel
