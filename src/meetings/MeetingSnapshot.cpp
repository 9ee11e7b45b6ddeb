#include "meetings/MeetingSnapshot.h"

#include "store/JsonCoding.h"

namespace vimsel {

namespace {

const QLatin1String idKey("id");
const QLatin1String startedAtKey("startedAt");
const QLatin1String titleKey("title");
const QLatin1String segmentsKey("segments");

} // namespace

std::optional<MeetingSnapshot> MeetingSnapshot::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(idKey));
    const auto startedAt = json::readDate(object.value(startedAtKey));
    const auto title = json::readOptional(object.value(titleKey), json::readString);
    const auto segments = MeetingSegment::listFromJson(object.value(segmentsKey));
    if (!id || !startedAt || !title || !segments)
        return std::nullopt;
    return MeetingSnapshot{*id, *startedAt, *title, *segments};
}

QJsonObject MeetingSnapshot::toJson() const
{
    QJsonObject out{{idKey, json::uuidText(id)},
                    {startedAtKey, json::referenceSeconds(startedAt)},
                    {segmentsKey, MeetingSegment::listToJson(segments)}};
    json::writeOptional(out, titleKey, title, [](const QString& text) { return text; });
    return out;
}

} // namespace vimsel
