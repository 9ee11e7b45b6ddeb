#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vimsel {

namespace signalwait {

template <class T>
void takes(T);

// Qt's private-signal tag (a class's QPrivateSignal, last of a signal's
// arguments) has an explicit default constructor: it cannot be made from {}.
template <class T>
concept PrivateSignalTag = std::is_class_v<T> && std::is_empty_v<T> && !requires { takes<T>({}); };

// What one emission gives: nothing (an empty tuple), its one value, or a
// tuple of its values.
template <class... Values>
struct Emission {
    using type = std::tuple<Values...>;
    template <class Arguments, std::size_t... I>
    static type from(Arguments& arguments, std::index_sequence<I...>)
    {
        return type(std::get<I>(arguments)...);
    }
};
template <class Value>
struct Emission<Value> {
    using type = Value;
    template <class Arguments>
    static type from(Arguments& arguments, std::index_sequence<0>)
    {
        return std::get<0>(arguments);
    }
};

template <class Arguments, class Indices>
struct EmissionOf;
template <class Arguments, std::size_t... I>
struct EmissionOf<Arguments, std::index_sequence<I...>> {
    using type = Emission<std::remove_cvref_t<std::tuple_element_t<I, Arguments>>...>;
};

template <class Signal>
struct Signature;
template <class Class, class... Args>
struct Signature<void (Class::*)(Args...)> {
    using Sender = Class;
    static constexpr std::size_t valueCount = [] {
        if constexpr (sizeof...(Args) == 0)
            return std::size_t(0);
        else
            return sizeof...(Args) - (PrivateSignalTag<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>> ? 1 : 0);
    }();
    using Values = std::make_index_sequence<valueCount>;
    using Shape = typename EmissionOf<std::tuple<Args...>, Values>::type;
    using Result = typename Shape::type;

    template <class Deliver>
    static auto slot(Deliver deliver)
    {
        return [deliver](Args... args) {
            auto arguments = std::forward_as_tuple(args...);
            deliver(Shape::from(arguments, Values()));
        };
    }
};

} // namespace signalwait

// Waits for the next emission of one signal, from any thread. The wait
// resumes its coroutine once, on the thread that awaited: with the
// emission's values, or empty when the time ran out or the sender went.
// Emissions queued after it resumed, or after its coroutine was destroyed,
// reach nothing.
template <class Signal>
class SignalWait final {
    using Signature = signalwait::Signature<Signal>;
    using Sender = typename Signature::Sender;

public:
    using Result = typename Signature::Result;

    SignalWait(const Sender* sender, Signal signal, std::chrono::milliseconds timeout)
        : m_sender(sender), m_signal(signal), m_timeout(timeout)
    {
    }
    // Moved only before it waits (a coroutine takes its awaiter in); a
    // waiting one is pinned by its connections.
    SignalWait(SignalWait&& other) noexcept
        : m_sender(other.m_sender), m_signal(other.m_signal), m_timeout(other.m_timeout)
    {
        Q_ASSERT(!other.m_receiver);
    }
    SignalWait& operator=(SignalWait&&) = delete;
    ~SignalWait() = default;

    bool await_ready() const noexcept { return m_sender == nullptr; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_waiter = waiter;
        // Made here, so it lives in the waiting thread: every connection of
        // the wait ends at it, and what is queued for it goes with it.
        m_receiver = std::make_unique<QObject>();
        QObject* receiver = m_receiver.get();
        m_emitted = QObject::connect(m_sender, m_signal, receiver,
                                     Signature::slot([this](Result values) { end(std::move(values)); }),
                                     Qt::QueuedConnection);
        m_gone = QObject::connect(m_sender, &QObject::destroyed, receiver, [this] { end(std::nullopt); },
                                  Qt::QueuedConnection);
        if (m_timeout.count() >= 0) {
            m_timer = new QTimer(receiver);
            m_timer->setSingleShot(true);
            QObject::connect(m_timer, &QTimer::timeout, receiver, [this] { end(std::nullopt); });
            m_timer->start(m_timeout);
        }
    }

    std::optional<Result> await_resume() { return std::move(m_result); }

private:
    void end(std::optional<Result> result)
    {
        if (!m_waiter)
            return;
        m_result = std::move(result);
        // By handle: the sender may be gone already.
        QObject::disconnect(m_emitted);
        QObject::disconnect(m_gone);
        if (m_timer)
            m_timer->stop();
        // The coroutine may end and destroy this wait (and its receiver,
        // which Qt allows inside the receiver's own slot): nothing after it.
        std::exchange(m_waiter, {}).resume();
    }

    const Sender* m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_timeout;
    std::coroutine_handle<> m_waiter;
    std::unique_ptr<QObject> m_receiver;
    QMetaObject::Connection m_emitted;
    QMetaObject::Connection m_gone;
    QTimer* m_timer = nullptr;
    std::optional<Result> m_result;
};

// co_await waitForSignal(object, &Class::signal): the next emission's
// values, empty once the sender is gone.
template <class Sender, class Signal>
SignalWait<Signal> waitForSignal(const Sender* sender, Signal signal)
{
    return SignalWait<Signal>(sender, signal, std::chrono::milliseconds(-1));
}

// The same, empty also when no emission came within the time-out.
template <class Sender, class Signal>
SignalWait<Signal> waitForSignal(const Sender* sender, Signal signal, std::chrono::milliseconds timeout)
{
    return SignalWait<Signal>(sender, signal, timeout);
}

} // namespace vimsel
