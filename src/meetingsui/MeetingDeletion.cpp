#include "meetingsui/MeetingDeletion.h"

#include "platform/FileTrash.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"

namespace vimsel {

namespace {

// Thumbnails are small JPEGs; anything larger is not ours.
constexpr qint64 thumbnailCap = 16 * 1024 * 1024;

} // namespace

MeetingDeletion::MeetingDeletion(Store& store, Preferences& preferences, platform::FileTrash& trash)
    : m_store(store), m_preferences(preferences), m_trash(trash)
{
}

DeletedMeeting MeetingDeletion::remove(const Meeting& meeting)
{
    DeletedMeeting deleted{QUuid::createUuid(), meeting, std::nullopt, std::nullopt, std::nullopt};
    for (const Recording& recording : m_store.recordings()) {
        if (recording.meetingID == meeting.id) {
            deleted.recording = recording;
            break;
        }
    }
    if (deleted.recording) {
        const Recording& recording = *deleted.recording;
        const std::optional<ConfinedPath> video = recording.file(m_preferences);
        if (!recording.isVideoRemoved() && video) {
            deleted.trashedVideo = video->trash(m_trash);
            if (!deleted.trashedVideo && video->exists())
                diagnosticLog(QStringLiteral("meetings: could not move the video to the trash: ") + video->path());
        }
        const SafeFileReader::Result thumbnail =
            SafeFileReader::read(Recording::thumbnailPath(m_store.directory(), recording.id), thumbnailCap);
        if (thumbnail.isRead())
            deleted.thumbnail = thumbnail.bytes;
        // The video is in the trash or stays where it is: the store leaves it.
        m_store.deleteRecording(recording.id, Store::Media::keep);
    }
    m_store.deleteMeeting(meeting.id);
    return deleted;
}

void MeetingDeletion::restore(const DeletedMeeting& deleted)
{
    if (deleted.recording) {
        Recording recording = *deleted.recording;
        const std::optional<ConfinedPath> video = recording.file(m_preferences);
        bool videoBack = !deleted.trashedVideo;
        if (deleted.trashedVideo)
            videoBack = video && video->restore(m_trash, *deleted.trashedVideo);
        if (deleted.thumbnail)
            SafeFileWriter::write(Recording::thumbnailPath(m_store.directory(), recording.id), *deleted.thumbnail);
        // A file at the video's path that is not the video is not ours to
        // show; a record outside the library comes back as it was.
        if (!recording.isVideoRemoved() && video && (!videoBack || !video->isFile()))
            recording.videoRemoved = true;
        QList<Recording> recordings = m_store.recordings();
        recordings.prepend(recording);
        m_store.setRecordings(recordings);
        m_store.saveRecordings();
    }
    QList<Meeting> meetings = m_store.meetings();
    meetings.prepend(deleted.meeting);
    m_store.setMeetings(meetings);
    m_store.saveMeetings();
}

} // namespace vimsel
