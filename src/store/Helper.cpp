#include "store/Helper.h"

#include "store/JsonCoding.h"

namespace vimsel {

std::optional<Helper> Helper::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto name = json::readString(object.value(u"name"));
    const auto role = json::readString(object.value(u"role"));
    const auto symbol = json::readString(object.value(u"symbol"));
    const auto instructions = json::readString(object.value(u"instructions"));
    const auto created = json::readDate(object.value(u"created"));
    const auto lastRun = json::readOptional(object.value(u"lastRun"), json::readDate);
    const auto runs = json::readInt64(object.value(u"runs"));
    const auto pinned = json::readBool(object.value(u"pinned"));
    if (!id || !name || !role || !symbol || !instructions || !created || !lastRun || !runs || !pinned)
        return std::nullopt;
    return Helper{*id, *name, *role, *symbol, *instructions, *created, *lastRun, *runs, *pinned};
}

QJsonObject Helper::toJson() const
{
    QJsonObject object{
        {"id", json::uuidText(id)},
        {"name", name},
        {"role", role},
        {"symbol", symbol},
        {"instructions", instructions},
        {"created", json::referenceSeconds(created)},
        {"runs", runs},
        {"pinned", pinned},
    };
    json::writeOptional(object, QLatin1String("lastRun"), lastRun,
                        [](const QDateTime& date) { return json::referenceSeconds(date); });
    return object;
}

} // namespace vimsel
