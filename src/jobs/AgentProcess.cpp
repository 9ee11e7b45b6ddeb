#include "jobs/AgentProcess.h"

#include <csignal>
#include <unistd.h>

namespace vimsel {

AgentProcess::AgentProcess(QObject* parent)
    : QObject(parent)
{
    m_kill.setSingleShot(true);
    connect(&m_kill, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
    connect(&m_process, &QProcess::finished, this, &AgentProcess::ended);
}

AgentProcess::~AgentProcess()
{
    if (m_kill.isActive() || isRunning())
        signalGroup(SIGKILL);
    m_process.waitForFinished(1000);
}

bool AgentProcess::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& workingFolder)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(workingFolder);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
    m_group = m_process.processId();
    return true;
}

void AgentProcess::stop(int graceMs)
{
    if (m_group <= 0 || m_kill.isActive())
        return;
    signalGroup(SIGTERM);
    m_kill.start(graceMs);
}

void AgentProcess::signalGroup(int signal) const
{
    if (m_group > 0)
        ::kill(-pid_t(m_group), signal);
}

} // namespace vimsel
