/*
 * Converts a snippet to and from a JSON object, refusing one in which the id, trigger or expansion
 * cannot be read.
 */
#include "store/Snippet.h"

#include "store/JsonCoding.h"

namespace vimsel {

std::optional<Snippet> Snippet::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto trigger = json::readString(object.value(u"trigger"));
    const auto expansion = json::readString(object.value(u"expansion"));
    if (!id || !trigger || !expansion)
        return std::nullopt;
    // Values go in by position, so they must follow the field order in Snippet.
    return Snippet{*id, *trigger, *expansion};
}

QJsonObject Snippet::toJson() const
{
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"trigger", trigger},
        {"expansion", expansion},
    };
}

} // namespace vimsel
