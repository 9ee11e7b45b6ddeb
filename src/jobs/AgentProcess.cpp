#include "jobs/AgentProcess.h"

#include "platform/ChildProcess.h"
#include "platform/ProcessTree.h"

#include <csignal>
#include <unistd.h>

namespace vimsel {

AgentProcess::AgentProcess(QObject* parent)
    : QObject(parent)
{
    m_process.setReadChannel(QProcess::StandardOutput);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &AgentProcess::readOutput);
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readOutput();
        Q_EMIT ended(exitStatus(code, status));
    });
}

AgentProcess::~AgentProcess()
{
    if (isRunning()) {
        if (m_keepsDescendants)
            killTree();
        else
            killGroup();
        m_process.waitForFinished(1000);
    }
}

void AgentProcess::killGroup()
{
    if (m_group > 1)
        ::kill(-pid_t(m_group), SIGKILL);
}

void AgentProcess::killTree()
{
    // Only while the program is not reaped: its id is still its own.
    if (isRunning())
        platform::ProcessTree::kill(m_group);
    else
        killGroup();
}

int AgentProcess::exitStatus(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit)
        return exitCode > 0 ? exitCode : SIGKILL;
    return exitCode;
}

bool AgentProcess::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& workingFolder)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(workingFolder);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    platform::ChildProcess::prepare(m_process, platform::ChildProcess::Death::withParent,
                                    m_keepsDescendants ? platform::ChildProcess::Descendants::kept
                                                       : platform::ChildProcess::Descendants::loose);
    m_process.start();
    if (!m_process.waitForStarted())
        return false;
    m_group = m_process.processId();
    return true;
}

void AgentProcess::writeInput(const QByteArray& bytes)
{
    m_process.write(bytes);
    m_process.closeWriteChannel();
}

bool AgentProcess::write(const QByteArray& bytes)
{
    // Qt writes to the pipe with SIGPIPE held off; a closed pipe is a
    // write error that closes the channel.
    if (!isRunning() || !m_process.isWritable())
        return false;
    return m_process.write(bytes) == bytes.size();
}

void AgentProcess::readOutput()
{
    while (m_process.bytesAvailable() > 0) {
        const QByteArray chunk = m_process.read(chunkBytes);
        if (chunk.isEmpty())
            return;
        Q_EMIT output(chunk);
    }
}

} // namespace vimsel
