#include "store/TalkThreadState.h"

#include "store/JsonCoding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vimsel {

QDateTime TalkThreadState::distantPast()
{
    return json::fromReferenceSeconds(-63114076800.0);
}

QByteArray TalkThreadState::encode() const
{
    const QJsonObject object{{"summary", summary}, {"through", json::referenceSeconds(through)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TalkThreadState> TalkThreadState::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QString> summary = json::readString(object.value(QLatin1String("summary")));
    const std::optional<QDateTime> through = json::readDate(object.value(QLatin1String("through")));
    if (!summary || !through)
        return std::nullopt;
    return TalkThreadState{*summary, *through};
}

} // namespace vimsel
