#include "store/MeetingSegment.h"

#include "store/JsonCoding.h"

#include <cmath>

namespace vimsel {

std::optional<MeetingSegment> MeetingSegment::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto speaker = json::readString(object.value(QLatin1String("speaker")));
    const auto start = json::readDouble(object.value(QLatin1String("start")));
    const auto end = json::readDouble(object.value(QLatin1String("end")));
    const auto text = json::readString(object.value(QLatin1String("text")));
    if (!speaker || !start || !end || !text || !std::isfinite(*start) || !std::isfinite(*end))
        return std::nullopt;
    return MeetingSegment{*speaker, *start, *end, *text};
}

QJsonObject MeetingSegment::toJson() const
{
    return {{QLatin1String("speaker"), speaker},
            {QLatin1String("start"), start},
            {QLatin1String("end"), end},
            {QLatin1String("text"), text}};
}

std::optional<QList<MeetingSegment>> MeetingSegment::listFromJson(const QJsonValue& value)
{
    return json::readArray<MeetingSegment>(value, MeetingSegment::fromJson);
}

QJsonArray MeetingSegment::listToJson(const QList<MeetingSegment>& segments)
{
    return json::writeArray(segments, [](const MeetingSegment& segment) { return segment.toJson(); });
}

size_t qHash(const MeetingSegment& segment, size_t seed)
{
    return qHashMulti(seed, segment.speaker, segment.start, segment.end, segment.text);
}

} // namespace vimsel
