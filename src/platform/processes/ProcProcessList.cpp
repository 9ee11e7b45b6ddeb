#include "platform/processes/ProcProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vimsel::platform {

namespace {

// The parent's id from "pid (comm) state ppid ...": the short name may
// hold blanks and parentheses, so the fields after its last ")" count.
qint64 parentOf(const QByteArray& stat)
{
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

QByteArray readSmall(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

} // namespace

std::vector<ProcessList::Process> ProcProcessList::processes()
{
    std::vector<Process> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString folder = proc.filePath(entry);
        const QByteArray stat = readSmall(folder + QStringLiteral("/stat"));
        if (stat.isEmpty())
            continue;
        Process process;
        process.pid = pid;
        process.parent = parentOf(stat);
        process.name = QFileInfo(QFile::symLinkTarget(folder + QStringLiteral("/exe"))).fileName();
        // A program replaced since it started reads "name (deleted)".
        process.name.remove(QStringLiteral(" (deleted)"));
        if (process.name.isEmpty())
            process.name = QString::fromLocal8Bit(readSmall(folder + QStringLiteral("/comm")).trimmed());
        out.push_back(process);
    }
    std::sort(out.begin(), out.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return out;
}

} // namespace vimsel::platform
