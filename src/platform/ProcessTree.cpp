#include "platform/ProcessTree.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <set>

namespace vimsel::platform {

namespace {

std::vector<ProcessTree::Stat> snapshot()
{
    std::vector<ProcessTree::Stat> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(proc.filePath(entry) + QStringLiteral("/stat"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto stat = ProcessTree::parse(file.read(4096)))
            out.push_back(*stat);
    }
    return out;
}

} // namespace

std::optional<ProcessTree::Stat> ProcessTree::parse(const QByteArray& stat)
{
    // The short name may hold blanks and parentheses: the fields after its
    // last ")" count.
    const qsizetype open = stat.indexOf(" (");
    const qsizetype close = stat.lastIndexOf(')');
    if (open <= 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 4)
        return std::nullopt;
    Stat out;
    bool read[4] = {};
    out.pid = stat.left(open).toLongLong(&read[0]);
    out.parent = fields.at(1).toLongLong(&read[1]);
    out.group = fields.at(2).toLongLong(&read[2]);
    out.session = fields.at(3).toLongLong(&read[3]);
    if (!std::all_of(std::begin(read), std::end(read), [](bool ok) { return ok; }))
        return std::nullopt;
    return out;
}

std::vector<qint64> ProcessTree::members(qint64 leader)
{
    if (leader <= 1)
        return {};
    const std::vector<Stat> all = snapshot();
    std::vector<qint64> out{leader};
    std::set<qint64> in{leader};
    // Parents may come after their children in /proc's order.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Stat& stat : all) {
            if (in.count(stat.pid))
                continue;
            if (in.count(stat.parent) || stat.group == leader || stat.session == leader) {
                in.insert(stat.pid);
                out.push_back(stat.pid);
                grew = true;
            }
        }
    }
    return out;
}

void ProcessTree::kill(qint64 leader)
{
    if (leader <= 1)
        return;
    std::set<qint64> stopped;
    // A tree that keeps forking faster than it is read gives up after a
    // while; what was found still ends.
    for (int round = 0; round < 50; ++round) {
        bool fresh = false;
        for (const qint64 pid : members(leader)) {
            if (stopped.insert(pid).second) {
                ::kill(pid_t(pid), SIGSTOP);
                fresh = true;
            }
        }
        if (!fresh)
            break;
    }
    ::kill(-pid_t(leader), SIGKILL);
    for (const qint64 pid : stopped)
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace vimsel::platform
