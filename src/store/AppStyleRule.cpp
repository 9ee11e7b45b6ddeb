#include "store/AppStyleRule.h"

namespace vimsel {

std::optional<AppStyleRule> AppStyleRule::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto bundleID = json::readString(object.value(u"bundleID"));
    const auto appName = json::readString(object.value(u"appName"));
    const auto style = json::readEnum<WritingStyle>(object.value(u"style"));
    if (!id || !bundleID || !appName || !style)
        return std::nullopt;
    return AppStyleRule{*id, *bundleID, *appName, *style};
}

QJsonObject AppStyleRule::toJson() const
{
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"bundleID", bundleID},
        {"appName", appName},
        {"style", rawValue(style)},
    };
}

} // namespace vimsel
