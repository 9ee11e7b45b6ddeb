#include "sketches/runner/SketchRunner.h"

#include "sketches/runner/RunnerSandbox.h"

#include <QCoreApplication>

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace vimsel {

SketchRunner::SketchRunner() : m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    m_notifier.setEnabled(false);
    connect(&m_notifier, &QSocketNotifier::activated, this, &SketchRunner::readInput);
}

bool SketchRunner::start()
{
    SketchEngine::Output output;
    output.event = [this](const SketchEvent& event) { send({{QStringLiteral("event"), SketchWire::encode(event)}}); };
    output.animates = [this] { send({{QStringLiteral("animates"), true}}); };
    output.ticking = [this](bool running) { send({{QStringLiteral("ticking"), running}}); };
    output.poses = [this](const SketchPoses& poses) {
        // Every frame says something, so that the app can tell a live clock.
        if (poses == m_lastPoses) {
            send({{QStringLiteral("tick"), true}});
            return;
        }
        m_lastPoses = poses;
        send(SketchWire::encode(poses));
    };
    // Time zone files are read now; the sandbox refuses opens later.
    ::tzset();
    m_engine = std::make_unique<SketchEngine>(std::move(output), m_clock);
    if (!RunnerSandbox::lockIn()) {
        send({{QStringLiteral("event"),
               SketchWire::encode(SketchEvent{SketchEvent::Warning{
                   QStringLiteral("JavaScriptCore could not create a sketch context.")}})}});
        return false;
    }
    send({{QStringLiteral("ready"), true}});
    m_notifier.setEnabled(true);
    return true;
}

void SketchRunner::readInput()
{
    char buffer[65536];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
        return;
    if (got <= 0) {
        QCoreApplication::exit(0);
        return;
    }
    m_input.append(QByteArray(buffer, qsizetype(got)));
    while (const std::optional<QJsonObject> message = m_input.next())
        handle(*message);
    if (m_input.failed())
        QCoreApplication::exit(2);
}

void SketchRunner::handle(const QJsonObject& message)
{
    if (message.contains(QStringLiteral("run"))) {
        m_engine->run(message.value(QStringLiteral("run")).toString());
        // Over the memory budget nothing more can run: the app warns.
        if (m_engine->outOfMemory())
            ::_exit(SketchWire::outOfMemoryExit);
        send({{QStringLiteral("ran"), true}});
    } else if (message.contains(QStringLiteral("from"))) {
        const double next = message.value(QStringLiteral("from")).toDouble();
        if (next >= 1 && next < 1e9)
            m_engine->continueFrom(int(next));
    } else if (message.contains(QStringLiteral("finish"))) {
        m_engine->finish();
        send({{QStringLiteral("finished"), true}});
    } else if (message.contains(QStringLiteral("resume"))) {
        m_engine->resumeAnimation();
    } else if (message.contains(QStringLiteral("pause"))) {
        m_engine->pauseAnimation();
    }
}

void SketchRunner::send(const QJsonObject& message)
{
    const QByteArray bytes = SketchWire::frame(message);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(0);
        written += n;
    }
}

} // namespace vimsel
