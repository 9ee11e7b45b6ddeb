#include "store/VocabEntry.h"

#include "store/JsonCoding.h"

namespace vimsel {

std::optional<VocabEntry> VocabEntry::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto term = json::readString(object.value(u"term"));
    const auto soundsLike = json::readString(object.value(u"soundsLike"));
    const auto autoLearned = json::readBool(object.value(u"autoLearned"));
    if (!id || !term || !soundsLike || !autoLearned)
        return std::nullopt;
    return VocabEntry{*id, *term, *soundsLike, *autoLearned};
}

QJsonObject VocabEntry::toJson() const
{
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"term", term},
        {"soundsLike", soundsLike},
        {"autoLearned", autoLearned},
    };
}

} // namespace vimsel
