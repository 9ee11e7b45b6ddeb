#include "speech/MicrophoneEngine.h"

#include "platform/AudioDeviceService.h"
#include "speech/AudioDevice.h"
#include "speech/TranscriberError.h"
#include "store/DiagnosticLog.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <thread>

namespace vimsel {

namespace {

// Every step runs on a thread of its own. At most this many steps whose
// caller still waits run at once; later ones wait for a turn while their
// time limit runs. A step its caller gave up on (time-out, cancel) gives its
// turn back at once, so a hung sound server never blocks the next open.
constexpr int maximumWaitedSteps = 4;

struct Step {
    QString name;
    std::function<void()> body;
    bool counted = false;
    bool waiting = false;
    bool givenUp = false;
};

class StepTurns {
public:
    void launch(const std::shared_ptr<Step>& step)
    {
        std::lock_guard guard(m_lock);
        if (m_active < maximumWaitedSteps) {
            ++m_active;
            step->counted = true;
            run(step);
        } else {
            step->waiting = true;
            m_waiting.push_back(step);
        }
    }

    // The caller stopped waiting for the step; the step still runs to its end.
    void giveUp(const std::shared_ptr<Step>& step)
    {
        std::lock_guard guard(m_lock);
        step->givenUp = true;
        if (step->waiting) {
            step->waiting = false;
            std::erase(m_waiting, step);
            run(step);
        }
        leave(step);
    }

private:
    // Under the lock.
    void leave(const std::shared_ptr<Step>& step)
    {
        if (!step->counted)
            return;
        step->counted = false;
        --m_active;
        while (m_active < maximumWaitedSteps && !m_waiting.empty()) {
            std::shared_ptr<Step> next = m_waiting.front();
            m_waiting.pop_front();
            next->waiting = false;
            ++m_active;
            next->counted = true;
            run(next);
        }
    }

    void run(std::shared_ptr<Step> step)
    {
        std::thread([this, step] {
            QThread::currentThread()->setObjectName(step->name);
            // The kernel keeps 15 characters of a thread's name.
            pthread_setname_np(pthread_self(), step->name.right(15).toUtf8().constData());
            step->body();
            std::lock_guard guard(m_lock);
            leave(step);
        }).detach();
    }

    std::mutex m_lock;
    int m_active = 0;
    std::deque<std::shared_ptr<Step>> m_waiting;
};

StepTurns& stepTurns()
{
    // Never destroyed: steps may still end while the process exits.
    static StepTurns* turns = new StepTurns;
    return *turns;
}

std::optional<QAudioDevice> qtInput(const QString& id)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice& device : inputs) {
        if (QString::fromUtf8(device.id()) == id)
            return device;
    }
    return std::nullopt;
}

// A sink's monitor is no microphone: when the default input is one, take
// the first real input instead; false when there is none.
bool avoidMonitor(MicrophoneInput& input)
{
    platform::AudioDeviceService* service = AudioDevice::service();
    const QAudioDevice current = input.device();
    if (!service || current.isNull())
        return true;
    const QString id = QString::fromUtf8(current.id());
    const QList<platform::AudioDeviceService::Device> sources = service->sources();
    const bool monitor = std::any_of(sources.begin(), sources.end(),
                                     [&id](const auto& source) { return source.name == id && source.isMonitor; });
    if (!monitor)
        return true;
    for (const AudioDevice& device : AudioDevice::inputDevices()) {
        if (const auto qt = qtInput(device.uid)) {
            input.setDevice(*qt);
            return true;
        }
    }
    return false;
}

double secondsSince(MicrophoneEngine::Clock::time_point start)
{
    return std::chrono::duration<double>(MicrophoneEngine::Clock::now() - start).count();
}

} // namespace

MicrophoneEngine::Timeout::Timeout()
    : DescribedError(QStringLiteral(
          "The microphone didn't answer in time. Try again; if it keeps happening, quit and reopen Vimsel."))
{
}

QString MicrophoneEngine::limitText(double limit)
{
    QString text = QString::number(limit, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString MicrophoneEngine::secondsText(double seconds)
{
    return QString::asprintf("%.1f s", seconds);
}

std::function<void()> MicrophoneEngine::launchOwnThread(const QString& label, std::function<void()> body)
{
    auto step = std::make_shared<Step>();
    step->name = QStringLiteral("vimsel.microphone.") + label;
    step->body = std::move(body);
    stepTurns().launch(step);
    return [step] { stepTurns().giveUp(step); };
}

void MicrophoneEngine::scheduleTimeout(double limit, std::function<void()> fire)
{
    const auto ms = std::chrono::milliseconds(qint64(std::max(0.0, limit) * 1000.0));
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fire();
        return;
    }
    QTimer::singleShot(ms, Qt::PreciseTimer, app, std::move(fire));
}

void MicrophoneEngine::logGaveUp(const QString& label, double limit)
{
    diagnosticLog(QStringLiteral("microphone: ") + label + QStringLiteral(" gave up after ") + limitText(limit)
                  + QStringLiteral(" s"));
}

QCoro::Task<MicrophoneEngine::Opened> MicrophoneEngine::openDevice(const QString& deviceUID, double limit)
{
    return open([deviceUID](MicrophoneInput& input) { selectInputDevice(input, deviceUID); }, limit);
}

QCoro::Task<MicrophoneEngine::Opened> MicrophoneEngine::open(Configure configure, double limit, CancelToken cancel)
{
    const Clock::time_point startedAt = Clock::now();
    auto work = [configure = std::move(configure)]() -> Opened {
        auto input = std::make_shared<MicrophoneInput>();
        if (configure)
            configure(*input);
        const AudioFormat format = avoidMonitor(*input) ? input->outputFormat() : AudioFormat{};
        if (!(format.sampleRate > 0) || format.channelCount < 1)
            throw TranscriberError::noMicrophone();
        return Opened{std::move(input), format};
    };
    auto late = [startedAt](Opened) {
        diagnosticLog(QStringLiteral("microphone: opened ") + secondsText(secondsSince(startedAt))
                      + QStringLiteral(" after the take gave up"));
    };
    // Operands of co_await are named: g++ 12 may destroy temporaries in a
    // co_await expression twice.
    const QString label = QStringLiteral("open");
    QCoro::Task<Opened> step = onOwnThread<Opened>(label, limit, std::move(work), std::move(late), std::move(cancel));
    Opened opened = co_await std::move(step);
    logSlowOpen(QStringLiteral("opened"), startedAt);
    co_return opened;
}

void MicrophoneEngine::selectInputDevice(MicrophoneInput& input, const QString& deviceUID)
{
    if (deviceUID.isEmpty() || !AudioDevice::lookup(deviceUID))
        return;
    if (const auto device = qtInput(deviceUID))
        input.setDevice(*device);
}

void MicrophoneEngine::startTap(MicrophoneInput& input, const AudioFormat& format, qsizetype bufferFrames,
                                MicrophoneInput::TapBlock block)
{
    input.startTap(format, bufferFrames, std::move(block));
}

QCoro::Task<void> MicrophoneEngine::start(Opened opened, qsizetype bufferFrames, MicrophoneInput::TapBlock block,
                                          CancelToken cancel)
{
    const Clock::time_point startedAt = Clock::now();
    std::shared_ptr<MicrophoneInput> engine = opened.engine;
    auto work = [engine, format = opened.format, bufferFrames, block = std::move(block)]() mutable {
        startTap(*engine, format, bufferFrames, std::move(block));
    };
    auto late = [engine, startedAt] { stopLateStart(*engine, startedAt); };
    const QString label = QStringLiteral("start");
    QCoro::Task<void> step = onOwnThread<void>(label, 4.0, std::move(work), std::move(late), std::move(cancel));
    co_await std::move(step);
    logSlowOpen(QStringLiteral("started"), startedAt);
}

void MicrophoneEngine::stopLateStart(MicrophoneInput& input, Clock::time_point startedAt)
{
    input.removeTapAndStop();
    diagnosticLog(QStringLiteral("microphone: started ") + secondsText(secondsSince(startedAt))
                  + QStringLiteral(" after the take gave up; stopped again"));
}

void MicrophoneEngine::logSlowOpen(const QString& label, Clock::time_point startedAt)
{
    const double seconds = secondsSince(startedAt);
    if (seconds > 1.0)
        diagnosticLog(QStringLiteral("microphone: ") + label + QStringLiteral(" after ") + secondsText(seconds));
}

} // namespace vimsel
