#pragma once

#include "meetings/MeetingSnapshot.h"
#include "meetings/api/MeetingRecovery.h"

#include <QString>

namespace vimsel {

class Store;

// "meeting-inprogress.json" in the data folder: written while a meeting is
// recorded, so that the next launch can rebuild a meeting a crash cut off.
// The file goes only once the meeting it holds is saved; a file that does
// not read is kept aside in the backups, never replaced unread. Main thread.
class MeetingSnapshots final : public MeetingRecovery {
public:
    static constexpr const char* fileName = "meeting-inprogress.json";
    static constexpr qint64 byteLimit = 256LL * 1024 * 1024;

    explicit MeetingSnapshots(QString directory);

    QString path() const { return m_path; }
    // Replaces the file whole; a failure is ignored.
    void write(const MeetingSnapshot& snapshot);
    // A missing file is fine.
    void remove();

    // The meeting a snapshot holds, merged, titled "… (recovered)", stored
    // at the front; none when there is no snapshot, it holds nothing, or
    // its meeting is stored already.
    std::optional<Meeting> recoverInterrupted(Store& store) override;
    // A meeting built from a snapshot, as recovery stores it.
    static Meeting rebuilt(const MeetingSnapshot& snapshot);
    // "Meeting Mar 14, 2025 at 9:05 AM": the start, its date abbreviated and
    // its time short, in the user's locale.
    static QString defaultTitle(const QDateTime& startedAt);

private:
    // Saves the meetings, then removes the file when that worked.
    void saveThenRemove(Store& store);

    QString m_directory;
    QString m_path;
};

} // namespace vimsel
