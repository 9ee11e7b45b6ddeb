#include "store/HistoryEntry.h"

namespace vimsel {

std::optional<HistoryEntry> HistoryEntry::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto date = json::readDate(object.value(u"date"));
    const auto mode = json::readEnum<DictationMode>(object.value(u"mode"));
    const auto appName = json::readString(object.value(u"appName"));
    const auto bundleID = json::readString(object.value(u"bundleID"));
    const auto raw = json::readString(object.value(u"raw"));
    const auto text = json::readString(object.value(u"text"));
    const auto engine = json::readEnum<CleanupEngineKind>(object.value(u"engine"));
    const auto audioSeconds = json::readDouble(object.value(u"audioSeconds"));
    const auto instruction = json::readOptional(object.value(u"instruction"), json::readString);
    if (!id || !date || !mode || !appName || !bundleID || !raw || !text || !engine || !audioSeconds
        || !instruction)
        return std::nullopt;

    // Every member named, so no fresh id or clock reading is made per entry.
    return HistoryEntry{
        .id = *id,
        .date = *date,
        .mode = *mode,
        .appName = *appName,
        .bundleID = *bundleID,
        .raw = *raw,
        .text = *text,
        .engine = *engine,
        .audioSeconds = *audioSeconds,
        .instruction = *instruction,
    };
}

QJsonObject HistoryEntry::toJson() const
{
    QJsonObject object{
        {"id", json::uuidText(id)},
        {"date", json::referenceSeconds(date)},
        {"mode", rawValue(mode)},
        {"appName", appName},
        {"bundleID", bundleID},
        {"raw", raw},
        {"text", text},
        {"engine", rawValue(engine)},
        {"audioSeconds", audioSeconds},
    };
    if (instruction)
        object.insert(u"instruction", *instruction);
    return object;
}

} // namespace vimsel
