#include "store/Chapter.h"

#include "store/JsonCoding.h"

#include <cmath>

namespace vimsel {

std::optional<Chapter> Chapter::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto start = json::readDouble(object.value(QLatin1String("start")));
    const auto title = json::readString(object.value(QLatin1String("title")));
    if (!start || !title || !std::isfinite(*start))
        return std::nullopt;
    return Chapter{*start, *title};
}

QJsonObject Chapter::toJson() const
{
    return {{QLatin1String("start"), start}, {QLatin1String("title"), title}};
}

std::optional<QList<Chapter>> Chapter::listFromJson(const QJsonValue& value)
{
    return json::readArray<Chapter>(value, Chapter::fromJson);
}

QJsonArray Chapter::listToJson(const QList<Chapter>& chapters)
{
    return json::writeArray(chapters, [](const Chapter& chapter) { return chapter.toJson(); });
}

size_t qHash(const Chapter& chapter, size_t seed)
{
    return qHashMulti(seed, chapter.start + 0.0, chapter.title);
}

} // namespace vimsel
