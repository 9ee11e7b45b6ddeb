#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vimsel::platform {

// What came from one child of Vimsel, found through /proc: the processes
// of its session and its group (it leads both) and every descendant by
// parent, also those that moved to a session of their own. A child started
// with a reaper (ChildProcess::Descendants::kept) keeps even the orphans of
// its descendants. Any thread.
class ProcessTree {
public:
    struct Stat {
        qint64 pid = 0;
        qint64 parent = 0;
        qint64 group = 0;
        qint64 session = 0;
    };

    // "pid (comm) state ppid pgrp session ..." as /proc/<pid>/stat gives it;
    // none when it does not read so.
    static std::optional<Stat> parse(const QByteArray& stat);

    // The tree's process ids as /proc shows them now, the leader first.
    static std::vector<qint64> members(qint64 leader);

    // Stops every process of the tree, so that none starts another while
    // the tree is read, reads /proc again until nothing new turns up, then
    // sends them all SIGKILL. The leader must not have been reaped yet, so
    // that its id is still its own.
    static void kill(qint64 leader);
};

} // namespace vimsel::platform
