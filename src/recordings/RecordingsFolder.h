#pragma once

#include <QString>

#include <optional>

namespace vimsel {

class Preferences;
class Store;

// Moving the library's media files when the user picks another recordings
// folder. Main thread: it reads and changes the stored recordings.
class RecordingsFolder {
public:
    struct Outcome {
        int moved = 0;
        int stayed = 0;
        bool operator==(const Outcome&) const = default;
    };

    // Moves the media of every record that follows the recordings folder
    // into `folder` (none: the default folder), never over another file; a
    // record whose file cannot move is pinned to the old folder and counted
    // as stayed. Then remembers the folder and logs the counts.
    static Outcome change(Store& store, Preferences& preferences, const std::optional<QString>& folder);
};

} // namespace vimsel
