#pragma once

#include "store/ConfinedPath.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

class Preferences;
class Store;

// Moving the library's media files when the user picks another recordings
// folder: a plan made from the stored recordings, the file moves (slow
// across file systems, so any thread), and the records changed to match.
class RecordingsFolder {
public:
    struct Outcome {
        int moved = 0;
        int stayed = 0;
        bool operator==(const Outcome&) const = default;
    };

    struct Move {
        QUuid recording;
        ConfinedPath from;
        // In the new folder; its name changed when the old one is taken.
        ConfinedPath to;
        bool done = false;
    };

    struct Plan {
        // The folder is already the one in use: nothing to do.
        bool unchanged = true;
        QString old;
        QString target;
        bool toDefault = true;
        QList<Move> moves;
        // Records whose file is not where the old folder says: they keep it.
        QList<QUuid> pinned;
    };

    // What moves for `folder` (none: the default folder): the media of every
    // record that follows the recordings folder. Main thread.
    static Plan plan(const Store& store, const Preferences& preferences, const std::optional<QString>& folder);
    // Moves the files, never over another file, and marks both folders as
    // ones the app kept recordings in. Any thread.
    static void moveFiles(Plan& plan);
    // Points the records at their moved files, pins those that could not
    // move to the old folder, remembers the new folder and the old one (a
    // past folder of the library) and logs the counts.
    // Main thread.
    static Outcome apply(Store& store, Preferences& preferences, const Plan& plan);

    // All three at once, on the main thread.
    static Outcome change(Store& store, Preferences& preferences, const std::optional<QString>& folder);
};

} // namespace vimsel
