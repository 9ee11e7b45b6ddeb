#include "panels/StickyCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> readID(const QJsonValue& value)
{
    if (!value.isString() || value.toString().size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull())
        return std::nullopt;
    return id;
}

QString dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> readDate(const QJsonValue& value)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(value.toString().chopped(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::UTC);
    return date;
}

std::optional<StickyRow> readRow(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = readID(object.value(QLatin1String("id")));
    const QJsonValue text = object.value(QLatin1String("text"));
    const QJsonValue done = object.value(QLatin1String("done"));
    if (!value.isObject() || !id || !text.isString() || !done.isBool())
        return std::nullopt;
    return StickyRow{*id, text.toString(), done.toBool()};
}

std::optional<StickyCard> readCard(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    StickyCard card;
    const std::optional<QUuid> id = readID(object.value(QLatin1String("id")));
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue rows = object.value(QLatin1String("rows"));
    const std::optional<QDateTime> created = readDate(object.value(QLatin1String("created")));
    const QJsonValue collapsed = object.value(QLatin1String("collapsed"));
    if (!id || !title.isString() || !rows.isArray() || !created || !collapsed.isBool())
        return std::nullopt;
    card.id = *id;
    card.title = title.toString();
    card.created = *created;
    card.collapsed = collapsed.toBool();
    for (const QJsonValue& row : rows.toArray()) {
        const std::optional<StickyRow> decoded = readRow(row);
        if (!decoded)
            return std::nullopt;
        card.rows.append(*decoded);
    }
    if (object.contains(QLatin1String("expires"))) {
        card.expires = readDate(object.value(QLatin1String("expires")));
        if (!card.expires)
            return std::nullopt;
    }
    if (object.contains(QLatin1String("origin"))) {
        const QJsonArray origin = object.value(QLatin1String("origin")).toArray();
        if (origin.size() != 2 || !origin[0].isDouble() || !origin[1].isDouble())
            return std::nullopt;
        const double x = origin[0].toDouble();
        const double y = origin[1].toDouble();
        if (!std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        card.origin = QPointF(x, y);
    }
    return card;
}

} // namespace

int StickyCard::doneCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const StickyRow& row) { return row.done; }));
}

QByteArray StickyCard::encode(const QList<StickyCard>& cards)
{
    QJsonArray array;
    for (const StickyCard& card : cards) {
        QJsonArray rows;
        for (const StickyRow& row : card.rows)
            rows.append(QJsonObject{{"id", idText(row.id)}, {"text", row.text}, {"done", row.done}});
        QJsonObject object{{"id", idText(card.id)},
                           {"title", card.title},
                           {"rows", rows},
                           {"created", dateText(card.created)},
                           {"collapsed", card.collapsed}};
        if (card.expires)
            object.insert(QLatin1String("expires"), dateText(*card.expires));
        if (card.origin)
            object.insert(QLatin1String("origin"), QJsonArray{card.origin->x(), card.origin->y()});
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::optional<QList<StickyCard>> StickyCard::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<StickyCard> cards;
    for (const QJsonValue& value : document.array()) {
        const std::optional<StickyCard> card = readCard(value);
        if (!card)
            return std::nullopt;
        cards.append(*card);
    }
    return cards;
}

} // namespace vimsel
