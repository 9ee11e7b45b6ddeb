/*
 * Turns a JSON value of unknown shape into plain text of limited length, and finds a tagged line
 * in a text. snapshotText chooses the form by JSON type and cuts the result once, at the end, so
 * the limit covers the head and body together. A wrong shape is not an error: a field of the wrong
 * type is passed over and the next one is tried.
 */
#include "talk/PageSnapshot.h"

#include "kit/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace vimsel {

namespace {

constexpr qsizetype snapshotCharacters = 20000;

// All or nothing: ["a", 1] gives nullopt, so objectText moves on to the next field. An empty array
// gives an empty string, which still counts as found.
std::optional<QString> stringLines(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) {
        if (!line.isString())
            return std::nullopt;
        lines.append(line.toString());
    }
    return lines.join(QLatin1Char('\n'));
}

QString objectText(const QJsonObject& object)
{
    QStringList head;
    for (const char* key : {"title", "url"})
        if (object.value(QLatin1String(key)).isString())
            head.append(object.value(QLatin1String(key)).toString());
    QString body;
    if (const std::optional<QString> lines = stringLines(object.value(QLatin1String("lines"))))
        body = *lines;
    else if (object.value(QLatin1String("text")).isString())
        body = object.value(QLatin1String("text")).toString();
    else if (object.value(QLatin1String("snapshot")).isString())
        body = object.value(QLatin1String("snapshot")).toString();
    // With a head the newline is added even when the body is empty.
    if (head.isEmpty())
        return body;
    return head.join(QStringLiteral(" \u00B7 ")) + QLatin1Char('\n') + body;
}

QString description(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 17 significant digits are enough to tell any two doubles apart; 5 stays "5", while 0.1
        // becomes "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    // Only strings and objects land here, and snapshotText has handled both before calling.
    default:
        return QString();
    }
}

} // namespace

QString snapshotText(const QJsonValue& snapshot)
{
    QString text;
    if (snapshot.isString())
        text = snapshot.toString();
    else if (snapshot.isObject())
        text = objectText(snapshot.toObject());
    else
        text = description(snapshot);
    return Graphemes::left(text, snapshotCharacters);
}

// The tag is compared literally and with its case, and the brackets keep tag "1" from matching
// "[12]". The line comes back whole and untrimmed.
std::optional<QString> firstLineContainingTag(const QString& tag, const QString& text)
{
    const QString bracketed = QLatin1Char('[') + tag + QLatin1Char(']');
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.contains(bracketed); });
    if (found == lines.end())
        return std::nullopt;
    return *found;
}

} // namespace vimsel
