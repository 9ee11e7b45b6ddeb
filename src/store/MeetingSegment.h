#pragma once

#include <QHashFunctions>
#include <QJsonObject>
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

    bool operator==(const MeetingSegment&) const = default;
};

size_t qHash(const MeetingSegment& segment, size_t seed = 0);

} // namespace vimsel
