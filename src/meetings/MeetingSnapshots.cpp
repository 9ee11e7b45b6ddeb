#include "meetings/MeetingSnapshots.h"

#include "kit/DateTimeText.h"
#include "meetings/SpeakerMerge.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace vimsel {

MeetingSnapshots::MeetingSnapshots(QString directory)
    : m_directory(std::move(directory))
    , m_path(QDir(m_directory).filePath(QString::fromLatin1(fileName)))
{
}

void MeetingSnapshots::write(const MeetingSnapshot& snapshot)
{
    SafeFileWriter::write(m_path, QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
}

void MeetingSnapshots::remove()
{
    QFile::remove(m_path);
}

QString MeetingSnapshots::defaultTitle(const QDateTime& startedAt)
{
    return QStringLiteral("Meeting ") + dateTimeText(startedAt);
}

Meeting MeetingSnapshots::rebuilt(const MeetingSnapshot& snapshot)
{
    QList<MeetingSegment> mine;
    QList<MeetingSegment> others;
    for (const MeetingSegment& segment : snapshot.segments)
        (segment.speaker == QStringLiteral("You") ? mine : others).append(segment);
    Meeting meeting;
    meeting.id = snapshot.id;
    meeting.date = snapshot.startedAt;
    meeting.title = snapshot.title.value_or(defaultTitle(snapshot.startedAt)) + QStringLiteral(" (recovered)");
    meeting.segments = SpeakerMerge::merge(mine, others);
    // The end of the segment that starts last.
    meeting.duration = meeting.segments.isEmpty() ? 0.0 : meeting.segments.last().end;
    return meeting;
}

std::optional<Meeting> MeetingSnapshots::recoverInterrupted(Store& store)
{
    const SafeFileReader::Result read = SafeFileReader::read(m_path, byteLimit);
    if (read.outcome == SafeFileReader::Outcome::missing)
        return std::nullopt;
    std::optional<MeetingSnapshot> snapshot;
    if (read.isRead())
        snapshot = MeetingSnapshot::fromJson(QJsonDocument::fromJson(read.bytes).object());
    if (!snapshot) {
        diagnosticLog(QStringLiteral("launch: the interrupted meeting's snapshot does not read; kept aside"));
        StoreBackups(m_directory).keepUnreadable(m_path);
        return std::nullopt;
    }
    const QList<Meeting>& meetings = store.meetings();
    const bool stored = std::any_of(meetings.begin(), meetings.end(),
                                    [&snapshot](const Meeting& meeting) { return meeting.id == snapshot->id; });
    if (snapshot->segments.isEmpty() || stored) {
        remove();
        return std::nullopt;
    }
    const Meeting meeting = rebuilt(*snapshot);
    QList<Meeting> updated = meetings;
    updated.prepend(meeting);
    store.setMeetings(updated);
    saveThenRemove(store);
    return meeting;
}

void MeetingSnapshots::saveThenRemove(Store& store)
{
    const QString path = m_path;
    store.saveMeetings([path](bool saved) {
        if (saved)
            QFile::remove(path);
    });
}

} // namespace vimsel
