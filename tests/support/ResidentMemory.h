#pragma once

#include <QByteArray>
#include <QFile>

namespace vimsel::test {

// A line of /proc/self/status in KiB ("VmSize:", "VmRSS:", "VmHWM:": the
// peak of this program, not what it inherited); 0 when unreadable.
inline qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts the peak of resident memory ("VmHWM:") afresh at what is resident
// now.
inline bool resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// How far resident memory rose above where it stood, in KiB, over `work`;
// -1 when the peak could not be reset.
template<typename Work>
qint64 residentGrowthKiB(Work&& work)
{
    if (!resetResidentPeak())
        return -1;
    const qint64 before = statusKiB("VmRSS:");
    work();
    return statusKiB("VmHWM:") - before;
}

} // namespace vimsel::test
