#include "store/CustomMode.h"

#include "store/JsonCoding.h"

namespace vimsel {

std::optional<CustomMode> CustomMode::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto name = json::readString(object.value(u"name"));
    const auto instructions = json::readString(object.value(u"instructions"));
    const auto bundleIDs = json::readStringList(object.value(u"bundleIDs"));
    const auto enabled = json::readBool(object.value(u"enabled"));
    if (!id || !name || !instructions || !bundleIDs || !enabled)
        return std::nullopt;
    return CustomMode{*id, *name, *instructions, *bundleIDs, *enabled};
}

QJsonObject CustomMode::toJson() const
{
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"name", name},
        {"instructions", instructions},
        {"bundleIDs", json::stringArray(bundleIDs)},
        {"enabled", enabled},
    };
}

} // namespace vimsel
