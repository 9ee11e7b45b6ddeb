#include "store/MemoryExchange.h"

#include "kit/Graphemes.h"
#include "store/JsonCoding.h"

namespace vimsel {

QString MemoryExchange::answerWithNotes() const
{
    QString text = Graphemes::left(answer, textLimit);
    if (shown)
        text += QStringLiteral(" [showed: ") + *shown + QLatin1Char(']');
    if (seen)
        text += QStringLiteral(" [saw: ") + *seen + QLatin1Char(']');
    return text;
}

QString MemoryExchange::placePrefix() const
{
    return place ? QLatin1Char('(') + *place + QStringLiteral(") ") : QString();
}

QJsonObject MemoryExchange::toJson() const
{
    QJsonObject object{{"date", json::referenceSeconds(date)}, {"question", question}, {"answer", answer}};
    if (place)
        object.insert(QLatin1String("place"), *place);
    if (shown)
        object.insert(QLatin1String("shown"), *shown);
    if (seen)
        object.insert(QLatin1String("seen"), *seen);
    return object;
}

std::optional<MemoryExchange> MemoryExchange::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QDateTime> date = json::readDate(object.value(QLatin1String("date")));
    const std::optional<QString> question = json::readString(object.value(QLatin1String("question")));
    const std::optional<QString> answer = json::readString(object.value(QLatin1String("answer")));
    const auto place = json::readOptional(object.value(QLatin1String("place")), json::readString);
    const auto shown = json::readOptional(object.value(QLatin1String("shown")), json::readString);
    const auto seen = json::readOptional(object.value(QLatin1String("seen")), json::readString);
    if (!date || !question || !answer || !place || !shown || !seen)
        return std::nullopt;
    return MemoryExchange{*date, *question, *answer, *place, *shown, *seen};
}

} // namespace vimsel
