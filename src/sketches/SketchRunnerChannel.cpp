#include "sketches/SketchRunnerChannel.h"

#include "platform/ChildProcess.h"
#include "sketches/SketchRuntimeState.h"
#include "sketches/model/StatementCutter.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

namespace {

const QString noContext = QStringLiteral("JavaScriptCore could not create a sketch context.");
const QString unavailable = QStringLiteral("Skipped a sketch statement: JavaScript context is unavailable.");
const QString overBudget =
    QStringLiteral("Skipped a sketch statement: it went past the sketch's time or memory budget.");
const QString animationOverBudget =
    QStringLiteral("An animation function was disabled: it went past the sketch's time or memory budget.");

} // namespace

SketchRunnerChannel::SketchRunnerChannel(QString runnerPath, SketchRuntime::Events onEvent, SketchRuntimeState& state)
    : m_runnerPath(std::move(runnerPath)), m_onEvent(std::move(onEvent)), m_state(state)
{
    m_watch.setInterval(100);
    connect(&m_watch, &QTimer::timeout, this, &SketchRunnerChannel::watch);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SketchRunnerChannel::readOutput);
    connect(&m_process, &QProcess::finished, this, [this] {
        if (m_alive)
            lose(QStringLiteral("ended"));
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_alive)
            lose(QStringLiteral("could not start"));
    });
}

SketchRunnerChannel::~SketchRunnerChannel()
{
    stop();
}

void SketchRunnerChannel::start()
{
    m_process.setProgram(m_runnerPath);
    m_process.setProcessEnvironment(QProcessEnvironment());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // The parent-death signal follows this thread: the runner ends with it.
    platform::ChildProcess::prepare(m_process);
    m_alive = true;
    m_heard.start();
    m_watch.start();
    m_process.start();
    if (m_alive)
        m_processId = m_process.processId();
}

void SketchRunnerChannel::warn(const QString& text)
{
    if (m_onEvent)
        m_onEvent(SketchEvent{SketchEvent::Warning{text}});
}

void SketchRunnerChannel::send(const QJsonObject& message)
{
    m_process.write(SketchWire::frame(message));
}

void SketchRunnerChannel::runStatements(const QStringList& statements)
{
    for (const QString& statement : statements) {
        if (!m_alive) {
            warn(unavailable);
            continue;
        }
        if (m_outstanding.empty())
            m_heard.restart();
        send({{QStringLiteral("run"), statement}});
        m_outstanding.push_back({Work::Statement, nullptr});
    }
}

void SketchRunnerChannel::feed(const QString& chunk)
{
    if (m_stopped || m_finished)
        return;
    m_pending += chunk;
    StatementCutter::Cut cut = StatementCutter::split(m_pending, false);
    m_pending = std::move(cut.rest);
    runStatements(cut.statements);
}

void SketchRunnerChannel::finish(std::function<void()> then)
{
    if (m_stopped || m_finished) {
        if (then)
            then();
        return;
    }
    m_finished = true;
    const StatementCutter::Cut cut = StatementCutter::split(m_pending, true);
    m_pending.clear();
    runStatements(cut.statements);
    if (!m_alive) {
        if (then)
            then();
        return;
    }
    if (m_outstanding.empty())
        m_heard.restart();
    send({{QStringLiteral("finish"), true}});
    m_outstanding.push_back({Work::Finish, std::move(then)});
}

void SketchRunnerChannel::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_alive = false;
    m_watch.stop();
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_processId = 0;
    m_pending.clear();
    std::deque<Outstanding> left;
    left.swap(m_outstanding);
    for (Outstanding& work : left) {
        if (work.then)
            work.then();
    }
}

void SketchRunnerChannel::resumeAnimation()
{
    if (m_alive)
        send({{QStringLiteral("resume"), true}});
}

void SketchRunnerChannel::pauseAnimation()
{
    if (m_alive)
        send({{QStringLiteral("pause"), true}});
}

void SketchRunnerChannel::readOutput()
{
    m_reader.append(m_process.readAllStandardOutput());
    while (m_alive) {
        const std::optional<QJsonObject> message = m_reader.next();
        if (!message)
            break;
        m_heard.restart();
        handle(*message);
    }
    if (m_alive && m_reader.failed())
        lose(QStringLiteral("spoke out of turn"));
}

void SketchRunnerChannel::handle(const QJsonObject& message)
{
    if (message.contains(QStringLiteral("event"))) {
        const std::optional<SketchEvent> event = SketchWire::decodeEvent(message.value(QStringLiteral("event")).toObject());
        if (!event) {
            lose(QStringLiteral("spoke out of turn"));
            return;
        }
        if (const auto* warning = event->as<SketchEvent::Warning>(); warning && warning->text == noContext)
            m_contextWarned = true;
        if (m_onEvent)
            m_onEvent(*event);
        return;
    }
    const auto done = [&](Work work) {
        if (m_outstanding.empty() || m_outstanding.front().work != work) {
            lose(QStringLiteral("spoke out of turn"));
            return;
        }
        const std::function<void()> then = std::move(m_outstanding.front().then);
        m_outstanding.pop_front();
        if (then)
            then();
    };
    if (message.contains(QStringLiteral("ran"))) {
        done(Work::Statement);
    } else if (message.contains(QStringLiteral("finished"))) {
        done(Work::Finish);
    } else if (message.contains(QStringLiteral("poses"))) {
        std::optional<SketchPoses> poses = SketchWire::decodePoses(message);
        if (!poses) {
            lose(QStringLiteral("spoke out of turn"));
            return;
        }
        QMutexLocker locker(&m_state.lock);
        if (!m_state.stopped)
            m_state.latestPoses = std::move(*poses);
    } else if (message.contains(QStringLiteral("animates"))) {
        QMutexLocker locker(&m_state.lock);
        m_state.animationFlag = true;
    } else if (message.contains(QStringLiteral("ticking"))) {
        m_ticking = message.value(QStringLiteral("ticking")).toBool();
    } else if (message.contains(QStringLiteral("ready"))) {
        m_ready = true;
    }
}

void SketchRunnerChannel::watch()
{
    if (!m_alive)
        return;
    int allowance = 0;
    if (!m_ready)
        allowance = startAllowance;
    else if (!m_outstanding.empty())
        allowance = m_outstanding.front().work == Work::Statement ? 400 + grace : grace;
    else if (m_ticking)
        allowance = 72 + grace;
    else
        return;
    if (m_heard.elapsed() > allowance)
        lose(QStringLiteral("went past its budget"));
}

void SketchRunnerChannel::lose(const QString& cause)
{
    if (!m_alive)
        return;
    m_alive = false;
    m_watch.stop();
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished(1000);
    m_processId = 0;
    diagnosticLog(QStringLiteral("sketch: the runner ") + cause + QStringLiteral(" and was stopped"));
    std::deque<Outstanding> left;
    left.swap(m_outstanding);
    bool first = true;
    if (!m_ready) {
        if (!m_contextWarned)
            warn(noContext);
        first = false;
    } else if ((left.empty() || left.front().work != Work::Statement) && m_ticking) {
        warn(animationOverBudget);
    }
    m_ticking = false;
    for (Outstanding& work : left) {
        if (work.work == Work::Statement) {
            warn(first ? overBudget : unavailable);
            first = false;
        } else if (work.then) {
            work.then();
        }
    }
}

} // namespace vimsel
