#pragma once

#include "store/Chapter.h"
#include "store/MeetingSegment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vimsel {

// A stored meeting: its merged transcript of both sides and, once the notes
// are written, their summary and chapters. Keys of the stored object that no
// field holds are kept in `json` and written back unchanged; optional fields
// that are none are left out.
struct Meeting {
    QUuid id;
    QDateTime date;
    QString title;
    // Recorded seconds, paused spans left out.
    double duration = 0;
    // Sorted by start.
    QList<MeetingSegment> segments;
    // The meeting's notes; none until they are written.
    std::optional<QString> summary;
    // Names known while recording; never an empty list.
    std::optional<QStringList> attendees;
    // The calling application or service.
    std::optional<QString> app;
    // The meeting's note in the notes vault.
    std::optional<QString> notePath;
    std::optional<QList<Chapter>> chapters;
    // The object as stored.
    QJsonObject json;

    // Strict: fails unless "id", "date", "title", "duration" and "segments"
    // are there and of their kind, and every optional key present reads.
    static std::optional<Meeting> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // "Attendees: A, B" and an empty line when there are attendees, then one
    // "[mm:ss] speaker: text" line per segment.
    QString transcriptText() const;

    bool operator==(const Meeting& other) const;
};

} // namespace vimsel
