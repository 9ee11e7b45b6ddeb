#include "sketches/SketchRunnerChannel.h"

#include "platform/ChildProcess.h"
#include "sketches/SketchRuntimeState.h"
#include "sketches/model/StatementCutter.h"
#include "store/DiagnosticLog.h"

#include <limits>
#include <utility>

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
}

SketchRunnerChannel::~SketchRunnerChannel()
{
    stop();
}

void SketchRunnerChannel::start()
{
    launch();
}

void SketchRunnerChannel::launch()
{
    connect(&m_process, &platform::ChildProcess::readyRead, this, &SketchRunnerChannel::readOutput);
    connect(&m_process, &platform::ChildProcess::finished, this, [this](int status, bool bySignal) {
        if (!m_alive)
            return;
        // The program's own memory outgrew the budget: a fresh runner
        // would only grow it again.
        if (!bySignal && status == SketchWire::outOfMemoryExit)
            lose(QStringLiteral("ran out of memory"), false);
        else
            lose(QStringLiteral("ended"));
    });
    m_alive = true;
    m_ready = false;
    m_reader = SketchWire::FrameReader();
    m_heard.start();
    m_watch.start();
    // Its sandbox lets it make no process. The parent-death signal follows
    // this thread: the runner ends with it.
    m_process.setDescendants(platform::ChildProcess::Descendants::none);
    if (!m_process.start({m_runnerPath, {}, QProcessEnvironment(), QString()},
                         platform::ChildProcess::Channels::inputAndOutput)) {
        lose(QStringLiteral("could not start"));
        return;
    }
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

void SketchRunnerChannel::sendWork(Outstanding work)
{
    if (m_outstanding.empty())
        m_heard.restart();
    if (work.work == Work::Finish)
        send({{QStringLiteral("finish"), true}});
    else
        send({{QStringLiteral("run"), work.statement}});
    m_outstanding.push_back(std::move(work));
}

void SketchRunnerChannel::runStatements(const QStringList& statements)
{
    for (const QString& statement : statements) {
        if (!m_alive) {
            warn(unavailable);
            continue;
        }
        sendWork({Work::Statement, nullptr, statement, -1});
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
    sendWork({Work::Finish, std::move(then), {}, -1});
}

void SketchRunnerChannel::stopProcess()
{
    m_alive = false;
    m_watch.stop();
    m_process.disconnect(this);
    if (m_process.isRunning()) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    m_processId = 0;
}

void SketchRunnerChannel::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    stopProcess();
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
    m_reader.append(m_process.read(m_process.bytesAvailable()));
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

void SketchRunnerChannel::deliver(const SketchEvent& event)
{
    const bool replaying = !m_outstanding.empty() && m_outstanding.front().work == Work::Replay;
    if (const auto* made = event.as<SketchEvent::Part>()) {
        const SketchPart& part = made->part;
        const auto before = m_delivered.constFind(part.id);
        if (replaying && before != m_delivered.cend() && *before == part)
            return;
        m_delivered.insert(part.id, part);
        if (part.id >= m_nextId && part.id < std::numeric_limits<int>::max())
            m_nextId = part.id + 1;
    } else if (replaying) {
        // Labels, the title, the spin and warnings came the first time.
        return;
    }
    if (m_onEvent)
        m_onEvent(event);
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
        deliver(*event);
        return;
    }
    const auto done = [&](bool finish) {
        if (m_outstanding.empty() || (m_outstanding.front().work == Work::Finish) != finish) {
            lose(QStringLiteral("spoke out of turn"));
            return;
        }
        Outstanding work = std::move(m_outstanding.front());
        m_outstanding.pop_front();
        if (work.work == Work::Statement)
            m_ran << work.statement;
        if (work.then)
            work.then();
    };
    if (message.contains(QStringLiteral("ran"))) {
        done(false);
    } else if (message.contains(QStringLiteral("finished"))) {
        done(true);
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
        allowance = m_outstanding.front().work == Work::Finish ? grace : 400 + grace;
    else if (m_ticking)
        allowance = 72 + grace;
    else
        return;
    if (m_heard.elapsed() > allowance)
        lose(QStringLiteral("went past its budget"));
}

void SketchRunnerChannel::lose(const QString& cause, bool restartable)
{
    if (!m_alive)
        return;
    stopProcess();
    diagnosticLog(QStringLiteral("sketch: the runner ") + cause + QStringLiteral(" and was stopped"));
    std::deque<Outstanding> left;
    left.swap(m_outstanding);
    const bool ticking = std::exchange(m_ticking, false);
    // What it was running when it went costs only itself.
    bool restart = restartable && m_ready && m_restarts < restartLimit;
    if (!m_ready) {
        if (!m_contextWarned)
            warn(noContext);
    } else if (!left.empty() && left.front().work != Work::Finish) {
        const Outstanding culprit = std::move(left.front());
        left.pop_front();
        if (culprit.work == Work::Statement)
            warn(overBudget);
        else if (culprit.ran >= 0 && culprit.ran < m_ran.size())
            m_ran.removeAt(culprit.ran);
    } else if (ticking) {
        // The animation goes on failing in any runner: it stops here.
        warn(animationOverBudget);
        restart = false;
    }
    if (restart && left.empty() && m_finished)
        restart = false;
    if (restart) {
        ++m_restarts;
        launch();
    }
    if (m_alive) {
        for (int i = 0; i < m_ran.size(); ++i)
            sendWork({Work::Replay, nullptr, m_ran[i], i});
        send({{QStringLiteral("from"), m_nextId}});
    }
    for (Outstanding& work : left) {
        if (work.work == Work::Replay)
            continue;
        if (m_alive) {
            sendWork(std::move(work));
        } else if (work.work == Work::Statement) {
            warn(unavailable);
        } else if (work.then) {
            work.then();
        }
    }
}

} // namespace vimsel
