#pragma once

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// One transcribed utterance of a meeting side.
struct MeetingSegment {
    // "You" for the microphone, "Others" for the call audio, a name, or empty.
    QString speaker;
    // Seconds from the beginning of the side's audio.
    double start = 0;
    double end = 0;
    QString text;

    // Strict: "speaker", "start", "end" and "text" are all required.
    static std::optional<MeetingSegment> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    // An array whose every element decodes.
    static std::optional<QList<MeetingSegment>> listFromJson(const QJsonValue& value);
    static QJsonArray listToJson(const QList<MeetingSegment>& segments);

    bool operator==(const MeetingSegment&) const = default;
};

size_t qHash(const MeetingSegment& segment, size_t seed = 0);

} // namespace vimsel
