#include "platform/processes/ProcProcessList.h"

#include "platform/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vimsel::platform {

namespace {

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
        const std::optional<ProcessTree::Stat> stat = ProcessTree::parse(readSmall(folder + QStringLiteral("/stat")));
        if (!stat)
            continue;
        Process process;
        process.pid = pid;
        process.parent = stat->parent;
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
