#pragma once

#include "AwaitTask.h"

#include "FakeSketches.h"

#include "app/compose/LateTargets.h"
#include "talk/TalkLine.h"
#include "talk/TalkTurn.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace vimsel::test {

namespace detail {

template <typename T> struct IsTask : std::false_type {};
template <typename T> struct IsTask<QCoro::Task<T>> : std::true_type {};

// An argument that asks for nothing, held for the call.
template <typename T> struct Benign {
    T value = T();
    T& get() { return value; }
};
// A callback that does nothing and answers nothing.
template <typename R, typename... A> struct Benign<std::function<R(A...)>> {
    std::function<R(A...)> value = [](A...) -> R {
        if constexpr (!std::is_void_v<R>)
            return Benign<R>().get();
    };
    std::function<R(A...)>& get() { return value; }
};
template <typename T> struct Benign<QCoro::Task<T>> {
    static QCoro::Task<T> make()
    {
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return Benign<T>().get();
    }
    QCoro::Task<T> value = make();
    QCoro::Task<T>& get() { return value; }
};
// Timers need a context that lives.
template <> struct Benign<QObject*> {
    QObject* value = QCoreApplication::instance();
    QObject*& get() { return value; }
};
// A turn record lives in a shared pointer.
template <> struct Benign<TalkRun> {
    std::shared_ptr<TalkRun> value = std::make_shared<TalkRun>();
    TalkRun& get() { return *value; }
};
template <> struct Benign<TalkLine> {
    TalkLine value = TalkLine::Say{};
    TalkLine& get() { return value; }
};
template <> struct Benign<TalkLine::Target> {
    TalkLine::Target value = TalkLine::Target::Element{};
    TalkLine::Target& get() { return value; }
};
template <> struct Benign<Sketch> {
    FakeSketch value;
    Sketch& get() { return value; }
};

} // namespace detail

// Calls a hook of the composed app with arguments that ask for nothing
// (empty texts, no files, zero times, callbacks that do nothing) and says
// what went wrong: the hook empty, an empty hook called inside it, a
// coroutine that never ends, or a late target it reached before that was
// made. What the hook answers or throws for such arguments is its own
// business.
class HookCall {
public:
    template <typename R, typename... Args>
    static QString problemOf(const std::function<R(Args...)>& hook, const LateTargets& late)
    {
        if (!hook)
            return QStringLiteral("is empty");
        const QHash<QString, int> before = misses(late);
        QString problem;
        try {
            std::tuple<detail::Benign<std::decay_t<Args>>...> arguments;
            const auto call = [&hook](auto&... held) -> R { return hook(held.get()...); };
            if constexpr (detail::IsTask<R>::value)
                (void)awaitTask(std::apply(call, arguments), 60'000);
            else if constexpr (std::is_void_v<R>)
                std::apply(call, arguments);
            else
                (void)std::apply(call, arguments);
        } catch (const std::bad_function_call&) {
            problem = QStringLiteral("calls an empty hook");
        } catch (const std::runtime_error& error) {
            if (error.what() == std::string_view("the task did not end in time"))
                problem = QStringLiteral("did not end");
        } catch (...) {
        }
        QStringList missed;
        for (const LateTargets::Target& target : late.targets())
            if (target.misses > before.value(target.name))
                missed << target.name;
        if (!missed.isEmpty())
            problem = QStringLiteral("reached %1 before it was made").arg(missed.join(QStringLiteral(", ")));
        return problem;
    }

    // How often each late target was asked for while not made.
    static QHash<QString, int> misses(const LateTargets& late)
    {
        QHash<QString, int> counted;
        for (const LateTargets::Target& target : late.targets())
            counted.insert(target.name, target.misses);
        return counted;
    }
};

} // namespace vimsel::test
