#include "library/drawings/DrawingCoding.h"

#include "store/JsonCoding.h"

#include <QJsonDocument>

namespace vimsel {

namespace {

QJsonObject encodeItem(const LibraryItem& item)
{
    return QJsonObject{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("kind"), item.kind},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("question"), item.question},
        {QStringLiteral("created"), json::referenceSeconds(item.created)},
        {QStringLiteral("saved"), item.saved},
        {QStringLiteral("payload"), item.payload},
        {QStringLiteral("sourceID"), item.sourceID},
    };
}

std::optional<LibraryItem> decodeItem(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = json::readUuid(object.value(QStringLiteral("id")));
    const std::optional<QString> kind = json::readString(object.value(QStringLiteral("kind")));
    const std::optional<QString> title = json::readString(object.value(QStringLiteral("title")));
    const std::optional<QString> question = json::readString(object.value(QStringLiteral("question")));
    const std::optional<QDateTime> created = json::readDate(object.value(QStringLiteral("created")));
    const std::optional<bool> saved = json::readBool(object.value(QStringLiteral("saved")));
    const std::optional<QString> payload = json::readString(object.value(QStringLiteral("payload")));
    const std::optional<QString> sourceID = json::readString(object.value(QStringLiteral("sourceID")));
    if (!id || !kind || !title || !question || !created || !saved || !payload || !sourceID)
        return std::nullopt;
    if (*kind != QLatin1String(LibraryItem::board) && *kind != QLatin1String(LibraryItem::sketch))
        return std::nullopt;
    return LibraryItem{json::uuidText(*id), *kind, *saved, *sourceID, *title, *question, *created, *payload};
}

} // namespace

QByteArray DrawingCoding::encode(const QList<LibraryItem>& items)
{
    return QJsonDocument(json::writeArray(items, encodeItem)).toJson(QJsonDocument::Compact);
}

std::optional<QList<LibraryItem>> DrawingCoding::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return json::readArray<LibraryItem>(QJsonValue(document.array()), decodeItem);
}

} // namespace vimsel
