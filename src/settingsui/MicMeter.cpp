/*
 * Runs a microphone test: a coroutine opens and starts the engine, the tap turns captured buffers
 * into levels from 0 to 1, and signals report the state. start() and stop() raise m_generation,
 * and each later step carries the number it began with, so a late step can tell that it no longer
 * counts. The tap works on the capture thread and queues its level to the main thread, where the
 * members are changed.
 */
#include "settingsui/MicMeter.h"

#include "speech/TranscriberError.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// The arguments are taken by value because the coroutine outlives the call that starts it. The
// meter may be destroyed during a wait, so it is looked at again after each one.
QCoro::Task<> runTest(QPointer<MicMeter> meter, int generation, std::function<void(MicrophoneEngine::Opened)> started,
                      std::function<void(std::exception_ptr)> failed, MicrophoneInput::TapBlock tap)
{
    try {
        QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::openDevice(QString(), MicMeter::limit);
        MicrophoneEngine::Opened opened = co_await std::move(opening);
        // The test may have been stopped or restarted during the wait. No tap is in place yet, so
        // opened just goes out of scope; after the start below, the tap has to be removed and the
        // engine stopped.
        if (!meter || meter->generation() != generation)
            co_return;
        QCoro::Task<void> starting = MicrophoneEngine::start(opened, 1024, std::move(tap));
        co_await std::move(starting);
        if (!meter || meter->generation() != generation) {
            opened.engine->removeTapAndStop();
            co_return;
        }
        started(std::move(opened));
    } catch (...) {
        // An error of an older test is dropped, so it can't put its message over the state of a
        // newer one.
        if (meter && meter->generation() == generation)
            failed(std::current_exception());
    }
}

} // namespace

MicMeter::MicMeter(QObject* parent)
    : QObject(parent)
{
}

MicMeter::~MicMeter()
{
    stop();
}

double MicMeter::instantLevel(float peak)
{
    // The floor of 0.0001 (-80 dBFS) keeps log10 away from zero. A peak of 0.1 is -20 dBFS and
    // gives (-20 + 55) / 50 = 0.7; silence gives -0.5, clamped to 0.
    const double p = std::max(double(peak), 0.0001);
    return std::clamp((20 * std::log10(p) + 55) / 50, 0.0, 1.0);
}

int MicMeter::litSegments() const
{
    // A level of 0.5 lights 10 segments, since 10 / 20 is not below it, and 0.51 lights 11.
    int lit = 0;
    while (lit < segments && double(lit) / segments < m_level)
        ++lit;
    return lit;
}

QString MicMeter::detail() const
{
    if (m_problem)
        return *m_problem;
    if (m_running)
        return m_deviceName + QStringLiteral(" · say something");
    return QStringLiteral("Check Vimsel hears you before a call or a dictation.");
}

void MicMeter::stop()
{
    // Moves on even when nothing runs yet, which is how a test that is still opening gets
    // cancelled.
    ++m_generation;
    if (m_mic)
        m_mic->engine->removeTapAndStop();
    m_mic.reset();
    const bool was = m_running;
    m_running = false;
    if (m_level != 0) {
        m_level = 0;
        Q_EMIT levelChanged();
    }
    if (was)
        Q_EMIT changed();
}

void MicMeter::start()
{
    // Linux asks no one before an app opens the microphone, so the
    // permission step always passes.
    if (m_problem) {
        m_problem.reset();
        Q_EMIT changed();
    }
    if (m_mic) {
        m_mic->engine->removeTapAndStop();
        m_mic.reset();
    }
    run(++m_generation);
}

void MicMeter::run(int generation)
{
    QPointer<MicMeter> self(this);
    auto tap = [self, generation](const AudioBuffer& buffer) {
        const AudioFormat& format = buffer.format();
        if (format.sampleType != AudioFormat::SampleType::Float32 || buffer.frameLength() == 0)
            return;
        const float* samples = buffer.samples<float>(0);
        // Steps through one channel: interleaved stereo is read at 0, 2, 4, separate channels at
        // 0, 1, 2.
        const int stride = format.interleaved ? format.channelCount : 1;
        float peak = 0;
        for (qsizetype frame = 0; frame < buffer.frameLength(); ++frame)
            peak = std::max(peak, std::abs(samples[frame * stride]));
        const double instant = instantLevel(peak);
        // Posted to the application and not to the meter, which may be destroyed on the main
        // thread in the meantime; self is tested there, just before use.
        QMetaObject::invokeMethod(
            qApp, [self, generation, instant] {
                if (self)
                    self->post(generation, instant);
            },
            Qt::QueuedConnection);
    };
    auto started = [self, generation](MicrophoneEngine::Opened opened) {
        if (!self || self->m_generation != generation) {
            opened.engine->removeTapAndStop();
            return;
        }
        self->m_mic = std::move(opened);
        self->m_running = true;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        self->m_deviceName = device.isNull() ? QStringLiteral("Default microphone") : device.description();
        Q_EMIT self->changed();
    };
    auto failed = [self, generation](std::exception_ptr error) {
        if (self)
            self->fail(generation, error);
    };
    // A QCoro task starts at once and runs on after its Task object is dropped. The outcome comes
    // back through started or failed.
    runTest(self, generation, std::move(started), std::move(failed), std::move(tap));
}

void MicMeter::fail(int generation, const std::exception_ptr& error)
{
    if (generation != m_generation)
        return;
    // Rethrown to pick the message by type: a timeout brings its own text, the rest get one of two
    // fixed lines.
    try {
        std::rethrow_exception(error);
    } catch (const MicrophoneEngine::Timeout& timeout) {
        m_problem = timeout.description();
    } catch (const TranscriberError& transcriber) {
        m_problem = transcriber.kind() == TranscriberError::Kind::NoMicrophone
                        ? QStringLiteral("No microphone found.")
                        : QStringLiteral("The microphone didn't start.");
    } catch (...) {
        m_problem = QStringLiteral("The microphone didn't start.");
    }
    Q_EMIT changed();
}

// Buffers that arrive before started has set m_running are dropped too.
void MicMeter::post(int generation, double instant)
{
    // A buffer of a stopped or newer test never lights the meter.
    if (generation != m_generation || !m_running)
        return;
    // Smooths the jumps between buffers: from 0, a steady 1 gives 0.4, 0.64, 0.784.
    m_level = 0.4 * instant + 0.6 * m_level;
    Q_EMIT levelChanged();
}

} // namespace vimsel
