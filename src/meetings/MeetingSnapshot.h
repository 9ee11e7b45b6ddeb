#pragma once

#include "store/MeetingSegment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// What a meeting being recorded has heard so far, as "meeting-inprogress.json"
// keeps it: the live segments of both sides, neither merged nor named.
struct MeetingSnapshot {
    QUuid id;
    QDateTime startedAt;
    std::optional<QString> title;
    QList<MeetingSegment> segments;

    // Strict: "id", "startedAt" and "segments" are required.
    static std::optional<MeetingSnapshot> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const MeetingSnapshot&) const = default;
};

} // namespace vimsel
