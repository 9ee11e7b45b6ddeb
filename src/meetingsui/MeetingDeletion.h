#pragma once

#include "meetingsui/DeletedMeeting.h"

namespace vimsel {

class Preferences;
class Store;

namespace platform {
class FileTrash;
}

// Deletes a meeting with its recording (the video goes to the trash, the
// thumbnail is kept in memory) and puts everything back on undo. Main thread.
class MeetingDeletion {
public:
    MeetingDeletion(Store& store, Preferences& preferences, platform::FileTrash& trash);

    DeletedMeeting remove(const Meeting& meeting);
    // Never replaces a file now at the video's place; a video that did not
    // come back marks the restored recording's video removed.
    void restore(const DeletedMeeting& deleted);

private:
    Store& m_store;
    Preferences& m_preferences;
    platform::FileTrash& m_trash;
};

} // namespace vimsel
