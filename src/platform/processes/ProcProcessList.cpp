#include "platform/processes/ProcProcessList.h"

#include "platform/ProcessTree.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// A kernel thread, in the flags field of "stat".
constexpr quint64 kernelThreadFlag = 0x00200000;

// At most 4 KiB of a file below /proc; `owner` is set to the file's.
QByteArray readSmall(int proc, const QByteArray& path, uid_t* owner = nullptr)
{
    const int fd = openat(proc, path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    struct stat status {};
    if (owner && fstat(fd, &status) == 0)
        *owner = status.st_uid;
    char buffer[4096];
    const ssize_t read = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return read > 0 ? QByteArray(buffer, qsizetype(read)) : QByteArray();
}

// The program's file name, from the "exe" link; empty when it cannot be read.
QString programOf(int proc, const QByteArray& folder)
{
    char target[4096];
    const ssize_t length = readlinkat(proc, (folder + "/exe").constData(), target, sizeof target);
    if (length <= 0)
        return {};
    QByteArray path(target, qsizetype(length));
    // A program replaced since it started reads "name (deleted)".
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    return QString::fromLocal8Bit(path.mid(path.lastIndexOf('/') + 1));
}

} // namespace

std::vector<ProcessList::Process> ProcProcessList::processes()
{
    // The call scan lists every process every few seconds: plain system
    // calls, and "stat" read once per process (a parent never changes but
    // to init, and a kernel thread or another user's process stays one).
    // The program is read every time, since it changes with each exec.
    std::vector<Process> out;
    struct Closer {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    const std::unique_ptr<DIR, Closer> proc(opendir("/proc"));
    if (!proc)
        return out;
    const int procFd = dirfd(proc.get());
    const uid_t user = geteuid();
    std::lock_guard guard(m_lock);
    QHash<qint64, Known> seen;
    seen.reserve(m_known.size());
    while (const dirent* entry = readdir(proc.get())) {
        const QByteArray folder(entry->d_name);
        bool number = false;
        const qint64 pid = folder.toLongLong(&number);
        if (!number)
            continue;
        Known known;
        if (const auto found = m_known.constFind(pid); found != m_known.constEnd()) {
            known = *found;
        } else {
            uid_t owner = user;
            const QByteArray stat = readSmall(procFd, folder + "/stat", &owner);
            const std::optional<ProcessTree::Stat> read = ProcessTree::parse(stat);
            if (!read)
                continue;
            known.parent = read->parent;
            // The flags, after state, ppid, pgrp, session, tty and tpgid.
            known.kernel = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(6).toULongLong() & kernelThreadFlag;
            known.foreign = owner != user;
            if (known.kernel)
                known.name = QString::fromLocal8Bit(readSmall(procFd, folder + "/comm").trimmed());
        }
        seen.insert(pid, known);
        if (known.foreign)
            continue;
        Process process;
        process.pid = pid;
        process.parent = known.parent;
        if (known.kernel) {
            process.name = known.name;
        } else {
            process.name = programOf(procFd, folder);
            if (process.name.isEmpty())
                process.name = QString::fromLocal8Bit(readSmall(procFd, folder + "/comm").trimmed());
        }
        out.push_back(process);
    }
    // Processes gone are forgotten, so that a reused id is read anew.
    m_known = std::move(seen);
    std::sort(out.begin(), out.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return out;
}

} // namespace vimsel::platform
