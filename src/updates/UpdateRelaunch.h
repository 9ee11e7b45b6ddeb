#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// The hand-over from an updated program to the new one it starts: the new
// program waits until the old one has ended before it takes the instance
// socket, and the old tree is removed by the new program's updater.
class UpdateRelaunch {
public:
    static constexpr int waitMs = 30000;

    // The new program's arguments.
    static QStringList arguments(qint64 previousPid);
    // Starts `program` on its own: a session of its own, only the standard
    // descriptors, no tie to this process's life. False when it can't run.
    static bool launch(const QString& program, const QStringList& arguments);
    // In the new program, before anything else: when it was started by an
    // update, waits (at most `timeoutMs`) until the old program has ended.
    // True when it was started so.
    static bool waitForPrevious(const QStringList& arguments, int timeoutMs = waitMs);
};

} // namespace vimsel
