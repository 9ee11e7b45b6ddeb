#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// Markdown notes of meetings and recordings in the user's notes vault, while
// that export is on. Main thread.
class MeetingNotesExport {
public:
    virtual ~MeetingNotesExport() = default;
    // Writes (or rewrites) the meeting's note and remembers its path; why
    // the note was not written when it was to be (export on, the meeting
    // stored), none otherwise.
    virtual std::optional<QString> exportMeetingToObsidian(const QUuid& meetingID) = 0;
    // A recording of a meeting shares the meeting's note; another one gets
    // a note of its own once it has notes.
    virtual void exportRecordingToObsidian(const QUuid& recordingID) = 0;
    virtual bool obsidianVaultExists() const = 0;
    // Lets the user pick the vault folder.
    virtual void chooseObsidianVault() = 0;
    // Where a note lies, for display: "Meetings › 2025-03-01 Standup.md".
    virtual QString obsidianNoteLocation(const QString& notePath) const = 0;
    virtual void openObsidianNote(const QString& notePath) = 0;
};

} // namespace vimsel
