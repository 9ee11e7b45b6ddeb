#include "jobs/AgentProcess.h"

namespace vimsel {

AgentProcess::AgentProcess(QObject* parent)
    : QObject(parent)
{
    connect(&m_child, &platform::ChildProcess::readyRead, this, &AgentProcess::readOutput);
    connect(&m_child, &platform::ChildProcess::inputClosed, this, &AgentProcess::inputClosed);
    connect(&m_child, &platform::ChildProcess::finished, this, [this](int status, bool) {
        readOutput();
        Q_EMIT ended(status);
    });
}

bool AgentProcess::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& workingFolder)
{
    return m_child.start({program, arguments, environment, workingFolder},
                         platform::ChildProcess::Channels::inputAndOutput);
}

void AgentProcess::writeInput(const QByteArray& bytes)
{
    m_child.write(bytes);
    m_child.closeInput();
}

void AgentProcess::readOutput()
{
    while (m_child.bytesAvailable() > 0) {
        const QByteArray chunk = m_child.read(chunkBytes);
        if (chunk.isEmpty())
            return;
        Q_EMIT output(chunk);
    }
}

} // namespace vimsel
