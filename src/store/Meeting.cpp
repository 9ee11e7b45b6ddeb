#include "store/Meeting.h"

#include "store/JsonCoding.h"

namespace vimsel {

std::optional<Meeting> Meeting::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Meeting meeting;
    meeting.json = value.toObject();
    const std::optional<QUuid> id = json::readUuid(meeting.json.value(QLatin1String("id")));
    if (!id)
        return std::nullopt;
    meeting.id = *id;
    return meeting;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject out = json;
    out.insert(QLatin1String("id"), json::uuidText(id));
    return out;
}

bool Meeting::operator==(const Meeting& other) const
{
    return id == other.id && toJson() == other.toJson();
}

} // namespace vimsel
