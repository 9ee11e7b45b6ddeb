#include "sketches/SandboxedSketchRuntime.h"

#include "sketches/SketchRunnerChannel.h"

#include <QCoreApplication>
#include <QDir>

namespace vimsel {

SandboxedSketchRuntime::SandboxedSketchRuntime(Events onEvent, const QString& runnerPath)
{
    m_thread.setObjectName(QStringLiteral("app.vimsel.sketch-runtime"));
    m_channel = new SketchRunnerChannel(runnerPath, std::move(onEvent), m_state);
    m_channel->moveToThread(&m_thread);
    m_thread.start();
    onQueue([channel = m_channel] { channel->start(); });
}

SandboxedSketchRuntime::~SandboxedSketchRuntime()
{
    SketchRunnerChannel* channel = m_channel;
    QMetaObject::invokeMethod(channel, [channel] { delete channel; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString SandboxedSketchRuntime::defaultRunnerPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../libexec/vimsel/vimsel-sketch-runner"));
}

void SandboxedSketchRuntime::onQueue(std::function<void()> work)
{
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_channel, std::move(work), Qt::QueuedConnection);
}

QString SandboxedSketchRuntime::receivedSource() const
{
    QMutexLocker locker(&m_state.lock);
    return m_state.receivedSource;
}

void SandboxedSketchRuntime::feed(const QString& chunk)
{
    if (chunk.isEmpty())
        return;
    {
        QMutexLocker locker(&m_state.lock);
        // Text after the end never runs, so it is not kept as the program.
        if (m_state.closed)
            return;
        m_state.receivedSource += chunk;
        m_state.unread += chunk;
        // Chunks that arrive faster than the queue takes them go in one step.
        if (m_state.readPending)
            return;
        m_state.readPending = true;
    }
    onQueue([channel = m_channel, state = &m_state] {
        QString text;
        {
            QMutexLocker locker(&state->lock);
            text.swap(state->unread);
            state->readPending = false;
        }
        channel->feed(text);
    });
}

void SandboxedSketchRuntime::finish(std::function<void()> then)
{
    {
        QMutexLocker locker(&m_state.lock);
        m_state.closed = true;
    }
    onQueue([channel = m_channel, then = std::move(then)]() mutable { channel->finish(std::move(then)); });
}

void SandboxedSketchRuntime::stop()
{
    {
        QMutexLocker locker(&m_state.lock);
        m_state.closed = true;
        m_state.stopped = true;
        m_state.latestPoses.clear();
    }
    onQueue([channel = m_channel] { channel->stop(); });
}

void SandboxedSketchRuntime::resumeAnimation()
{
    onQueue([channel = m_channel] { channel->resumeAnimation(); });
}

void SandboxedSketchRuntime::pauseAnimation()
{
    onQueue([channel = m_channel] { channel->pauseAnimation(); });
}

SketchPoses SandboxedSketchRuntime::latestPoses() const
{
    QMutexLocker locker(&m_state.lock);
    return m_state.latestPoses;
}

bool SandboxedSketchRuntime::animationFlag() const
{
    QMutexLocker locker(&m_state.lock);
    return m_state.animationFlag;
}

qint64 SandboxedSketchRuntime::runnerProcessId() const
{
    return m_channel->processId();
}

} // namespace vimsel
