/*
 * Asks the AI for notes and files the reply in the store. write() waits for the reply, then reads
 * the meeting and the recordings afresh, changes those copies and saves them, so edits made during
 * the wait are kept. The export comes last.
 */
#include "meetingsui/MeetingNotesWriter.h"

#include "cloud/AIService.h"
#include "kit/Graphemes.h"
#include "meetings/api/MeetingTitles.h"
#include "recordings/api/MeetingNotesExport.h"
#include "store/Store.h"

namespace vimsel {

MeetingNotesWriter::MeetingNotesWriter(Store& store, AIService& ai, MeetingNotesExport* notesExport)
    : m_store(store), m_ai(ai), m_export(notesExport)
{
}

QCoro::Task<std::optional<QString>> MeetingNotesWriter::write(QUuid meetingID, QString material)
{
    const AIResult<AIService::Notes> notes = co_await m_ai.summarizeRecording(std::move(material), QStringLiteral("meeting"));
    if (!notes)
        co_return notes.error().description();
    std::optional<Meeting> meeting = m_store.meeting(meetingID);
    if (!meeting)
        co_return std::nullopt;
    meeting->summary = notes->summary;
    // A title the user chose is left alone; only a default one gives way, cut to 120 graphemes.
    if (notes->title && MeetingTitles::isDefaultMeetingTitle(meeting->title))
        meeting->title = Graphemes::left(*notes->title, maxTitle);
    const QList<Chapter> chapters = notes->chapters.mid(0, maxChapters);
    QList<Recording> recordings = m_store.recordings();
    const auto linked = std::find_if(recordings.begin(), recordings.end(),
                                     [&](const Recording& r) { return r.meetingID == meetingID; });
    if (linked != recordings.end()) {
        linked->summary = notes->summary;
        linked->chapters = chapters;
        // Takes the meeting's title as it now stands, whether just suggested or chosen earlier, so
        // the two agree.
        if (MeetingTitles::isDefaultMeetingTitle(linked->title))
            linked->title = meeting->title;
        m_store.setRecordings(recordings);
        m_store.saveRecordings();
    } else {
        meeting->chapters = chapters;
    }
    m_store.updateMeeting(*meeting);
    // Must follow the store update: the export gets just the id, not the changed copy.
    if (m_export)
        m_export->exportMeetingToObsidian(meetingID);
    co_return std::nullopt;
}

} // namespace vimsel
