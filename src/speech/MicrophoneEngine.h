#pragma once

#include "platform/FutureWait.h"
#include "speech/AudioFormat.h"
#include "speech/CancelToken.h"
#include "speech/CancellationError.h"
#include "speech/DescribedError.h"
#include "speech/MicrophoneInput.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace vimsel {

// Opening the microphone and starting its tap, each as a blocking step on a
// worker thread of its own with a time limit, so a silent sound server never
// holds up the caller. A step that succeeds after its caller gave up is
// undone and logged.
class MicrophoneEngine {
public:
    using Clock = std::chrono::steady_clock;

    // An opened microphone; whoever holds it owns the microphone, and the
    // last copy releases it.
    struct Opened {
        std::shared_ptr<MicrophoneInput> engine;
        AudioFormat format;
    };

    class Timeout : public DescribedError {
    public:
        Timeout();
    };

    using Configure = std::function<void(MicrophoneInput&)>;

    // Whichever comes first: the work's value or error, Timeout once
    // `limit` seconds passed, or CancellationError when `cancel` fires. A
    // success that arrives later is handed to `late`; a later failure is
    // dropped. The work always runs to its end.
    template <class T, class Work, class Late>
    static QCoro::Task<T> onOwnThread(QString label, double limit, Work work, Late late,
                                      CancelToken cancel = {});

    // Makes a microphone on the default input, lets `configure` choose its
    // device (its error ends the step), and reads the device's format:
    // TranscriberError::noMicrophone without a usable one.
    static QCoro::Task<Opened> open(Configure configure, double limit = 4.0, CancelToken cancel = {});
    // open() on the device with that id, when it is an input; else on the
    // default input. A plain function, so no lambda is built inside the
    // caller's co_await.
    static QCoro::Task<Opened> openDevice(const QString& deviceUID, double limit = 4.0);
    // The device with that id, when it is an input; else the default input.
    static void selectInputDevice(MicrophoneInput& input, const QString& deviceUID);
    static void startTap(MicrophoneInput& input, const AudioFormat& format, qsizetype bufferFrames,
                         MicrophoneInput::TapBlock block);
    // The start step every user runs after opening: startTap on a worker
    // thread within 4 s; a late start is stopped again.
    static QCoro::Task<void> start(Opened opened, qsizetype bufferFrames, MicrophoneInput::TapBlock block,
                                   CancelToken cancel = {});
    static void stopLateStart(MicrophoneInput& input, Clock::time_point startedAt);
    // Logs a step that took more than 1 s.
    static void logSlowOpen(const QString& label, Clock::time_point startedAt);

    // "4.0", "0.25": the limit as the log writes it.
    static QString limitText(double limit);
    static QString secondsText(double seconds);

private:
    template <class T, class Late>
    class Gate;

    // Starts `body` on a thread of its own, or queues it for a turn; the
    // result tells the step that its caller gave up.
    static std::function<void()> launchOwnThread(const QString& label, std::function<void()> body);
    static void scheduleTimeout(double limit, std::function<void()> fire);
    static void logGaveUp(const QString& label, double limit);
};

template <class T, class Late>
class MicrophoneEngine::Gate {
public:
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    // The first outcome: a value or an error.
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };

    explicit Gate(Late late)
        : m_late(std::move(late))
    {
        m_promise.start();
    }

    QFuture<Outcome> future() { return m_promise.future(); }

    template <class... V>
    bool resolveValue(V&&... value)
    {
        {
            std::lock_guard guard(m_lock);
            if (!m_resolved) {
                m_resolved = true;
                Outcome outcome;
                if constexpr (std::is_void_v<T>)
                    outcome.value = true;
                else
                    outcome.value = Value(std::forward<V>(value)...);
                m_promise.addResult(std::move(outcome));
                m_promise.finish();
                return true;
            }
        }
        m_late(std::forward<V>(value)...);
        return false;
    }

    bool resolveError(std::exception_ptr error)
    {
        std::lock_guard guard(m_lock);
        if (m_resolved)
            return false;
        m_resolved = true;
        m_promise.addResult(Outcome{std::nullopt, std::move(error)});
        m_promise.finish();
        return true;
    }

private:
    std::mutex m_lock;
    bool m_resolved = false;
    QPromise<Outcome> m_promise;
    Late m_late;
};

template <class T, class Work, class Late>
QCoro::Task<T> MicrophoneEngine::onOwnThread(QString label, double limit, Work work, Late late, CancelToken cancel)
{
    using GateType = Gate<T, Late>;
    auto gate = std::make_shared<GateType>(std::move(late));
    auto future = gate->future();
    const std::function<void()> giveUp = launchOwnThread(label, [gate, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                gate->resolveValue();
            } else {
                gate->resolveValue(work());
            }
        } catch (...) {
            gate->resolveError(std::current_exception());
        }
    });
    const int handler = cancel.onCancel([gate, giveUp] {
        if (gate->resolveError(std::make_exception_ptr(CancellationError())))
            giveUp();
    });
    scheduleTimeout(limit, [gate, giveUp, label, limit] {
        if (gate->resolveError(std::make_exception_ptr(Timeout()))) {
            giveUp();
            logGaveUp(label, limit);
        }
    });

    struct Release {
        CancelToken token;
        int id;
        ~Release() { token.removeHandler(id); }
    } release{cancel, handler};

    auto outcome = co_await platform::waitForFuture(future);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome.value);
}

} // namespace vimsel
