#include "jobs/RunGroups.h"

#include "platform/ChildProcess.h"

#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace vimsel {

namespace {

// Reads "+<group>" and "-<group>" lines; once its input ends, or Vimsel
// ends (SIGTERM), every group still listed gets SIGTERM, and SIGKILL 5 s
// later.
const char* keeperScript = R"(groups=' '
finish() {
  trap '' TERM
  [ "$groups" = ' ' ] && exit 0
  for g in $groups; do kill -s TERM -- "-$g" 2>/dev/null; done
  sleep 5
  for g in $groups; do kill -s KILL -- "-$g" 2>/dev/null; done
  exit 0
}
trap finish TERM
while read -r line; do
  case $line in
    +*) groups="$groups${line#+} " ;;
    -*) kept=' '; for g in $groups; do [ "$g" = "${line#-}" ] || kept="$kept$g "; done; groups=$kept ;;
  esac
done
finish
)";

void signalGroup(qint64 group, int signal)
{
    if (group > 1)
        ::kill(-pid_t(group), signal);
}

} // namespace

RunGroups::RunGroups(QObject* parent)
    : QObject(parent)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &RunGroups::poll);
}

RunGroups::~RunGroups()
{
    endAll(0);
    if (m_keeper) {
        m_keeper->closeWriteChannel();
        m_keeper->waitForFinished(1000);
    }
}

bool RunGroups::hasMembers(qint64 group)
{
    return group > 1 && (::kill(-pid_t(group), 0) == 0 || errno != ESRCH);
}

void RunGroups::follow(qint64 group)
{
    if (group <= 1 || m_groups.contains(group))
        return;
    m_groups.insert(group, Group{});
    tellKeeper('+', group);
}

void RunGroups::end(qint64 group)
{
    const auto found = m_groups.find(group);
    if (found == m_groups.end() || found->ending)
        return;
    found->ending = true;
    found->killAt = QDeadlineTimer(m_graceMs);
    signalGroup(group, SIGTERM);
    if (!m_poll.isActive())
        m_poll.start();
    poll();
}

void RunGroups::endAll(int graceMs)
{
    const QList<qint64> groups = m_groups.keys();
    for (const qint64 group : groups)
        signalGroup(group, SIGTERM);
    const QDeadlineTimer deadline(graceMs);
    for (const qint64 group : groups) {
        while (hasMembers(group) && !deadline.hasExpired())
            QThread::msleep(10);
    }
    for (const qint64 group : groups) {
        signalGroup(group, SIGKILL);
        forget(group);
    }
}

void RunGroups::poll()
{
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        const qint64 group = it.key();
        if (!it->ending) {
            ++it;
            continue;
        }
        if (!hasMembers(group)) {
            tellKeeper('-', group);
            it = m_groups.erase(it);
            continue;
        }
        if (!it->killed && it->killAt.hasExpired()) {
            it->killed = true;
            signalGroup(group, SIGKILL);
        }
        ++it;
    }
    if (std::none_of(m_groups.cbegin(), m_groups.cend(), [](const Group& g) { return g.ending; }))
        m_poll.stop();
}

void RunGroups::forget(qint64 group)
{
    if (m_groups.remove(group))
        tellKeeper('-', group);
}

void RunGroups::tellKeeper(char sign, qint64 group)
{
    if (!m_keeper) {
        m_keeper = std::make_unique<QProcess>();
        m_keeper->setProgram(QStringLiteral("/bin/sh"));
        m_keeper->setArguments({QStringLiteral("-c"), QString::fromLatin1(keeperScript)});
        m_keeper->setStandardOutputFile(QProcess::nullDevice());
        m_keeper->setStandardErrorFile(QProcess::nullDevice());
        platform::ChildProcess::prepare(*m_keeper, platform::ChildProcess::Death::cleanUpWithParent);
        m_keeper->start(QIODevice::WriteOnly);
        m_keeper->waitForStarted();
    }
    if (m_keeper->state() != QProcess::Running)
        return;
    // Written at once: Vimsel may be killed before its loop turns again.
    m_keeper->write(QByteArray(1, sign) + QByteArray::number(group) + '\n');
    m_keeper->waitForBytesWritten(100);
}

} // namespace vimsel
