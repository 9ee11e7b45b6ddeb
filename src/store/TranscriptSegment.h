#pragma once

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// A timed piece of a transcript that is not a meeting's (recordings, files).
struct TranscriptSegment {
    // Seconds from the start of the audio.
    double start = 0;
    double end = 0;
    QString text;

    // Strict: "start", "end" and "text" are required; other keys are ignored.
    static std::optional<TranscriptSegment> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    // An array whose every element decodes.
    static std::optional<QList<TranscriptSegment>> listFromJson(const QJsonValue& value);
    static QJsonArray listToJson(const QList<TranscriptSegment>& segments);

    bool operator==(const TranscriptSegment&) const = default;
};

size_t qHash(const TranscriptSegment& segment, size_t seed = 0);

} // namespace vimsel
