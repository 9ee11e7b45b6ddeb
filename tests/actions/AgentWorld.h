#pragma once

#include "../talk/FakeClock.h"
#include "FakeKeyPoster.h"
#include "FakePointerWatch.h"

#include "actions/agents/AgentActions.h"
#include "actions/agents/AgentHost.h"
#include "actions/agents/TakeOver.h"
#include "kit/Latch.h"
#include "platform/Clock.h"
#include "talk/AgentRuns.h"

#include <QJsonDocument>
#include <QStringList>

#include <deque>
#include <memory>

namespace vimsel::test {

// The take-over watch's clock, read from the test's clock; its warning
// timers never fire on their own.
class TestTimeClock final : public platform::Clock {
public:
    explicit TestTimeClock(const FakeClock& clock) : m_clock(clock) {}
    double now() const override { return m_clock.now(); }
    std::unique_ptr<Timer> after(double, std::function<void()>) override { return std::make_unique<Timer>(); }

private:
    const FakeClock& m_clock;
};

// Everything an agent run reaches, recorded: the assistant's runs and
// endings, the scripted cloud, the take-over watch and the executor.
struct AgentWorld {
    struct Ending {
        int run;
        bool failed;
        QString text;
        bool operator==(const Ending&) const = default;
    };
    struct Completed {
        int run;
        bool success;
        QString text;
    };
    // One scripted reply; a gate holds it back until opened.
    struct Reply {
        QString text;
        std::shared_ptr<Latch> gate;
        std::optional<QString> error;
    };

    Settings settings;
    FakeClock clock;
    TestTimeClock watchClock{clock};
    FakePointerWatch pointer;
    FakeKeyPoster keys;
    AgentRuns runs;
    TakeOver watch{TakeOver::Services{&pointer, &watchClock, [] { return 1.0; }, {}}};
    std::unique_ptr<AgentActions> actions;

    bool signedIn = true;
    bool mustConfirm = false;
    std::deque<Reply> replies;
    QList<CompletionRequest> requests;
    QList<AssistantController::State> states;
    QStringList announced;
    QList<Ending> endings;
    QList<Completed> completions;
    std::function<void(std::optional<QString>)> answer;
    std::function<void(bool)> confirmation;
    int stopEverythingCalls = 0;
    AgentHost host;

    AgentWorld()
    {
        settings.agentCancelWindow = false;
        AgentActions::Services acting;
        acting.keys = &keys;
        acting.sleep = [this](double seconds) { return clock.sleep(seconds); };
        actions = std::make_unique<AgentActions>(acting);

        host.settings = [this] { return settings; };
        host.setState = [this](AssistantController::State state) { states.append(state); };
        host.announce = [this](QString text) { announced.append(text); };
        host.sleep = [this](double seconds) { return clock.sleep(seconds); };
        host.canUseAI = [this] { return signedIn; };
        host.complete = [this](CompletionRequest request) -> QCoro::Task<CloudResult<QString>> {
            requests.append(request);
            if (replies.empty())
                co_return CloudResult<QString>(TransportError{QNetworkReply::UnknownNetworkError, QStringLiteral("no reply scripted")});
            Reply reply = replies.front();
            replies.pop_front();
            if (reply.gate)
                co_await reply.gate->wait();
            if (reply.error)
                co_return CloudResult<QString>(TransportError{QNetworkReply::UnknownNetworkError, *reply.error});
            co_return std::move(reply.text);
        };
        host.render = [](QString id, PromptVariables variables) {
            return id + QStringLiteral("|history=") + variables.value(QStringLiteral("history"));
        };
        host.promptExtras = [](int) -> QCoro::Task<QString> { co_return QString(); };
        host.isLive = [this](int run) { return runs.isLive(run); };
        host.isCurrent = [this](int run) { return runs.isCurrent(run); };
        host.cancel = [this](int run) { runs.stop(run); };
        host.mustConfirmRisky = [this] { return mustConfirm; };
        host.finish = [this](int run, QString line) { end(run, false, line); };
        host.fail = [this](int run, QString message) { end(run, true, message); };
        host.stopEverything = [this] { stopEverything(); };
        host.awaitAnswer = [this](std::function<void(std::optional<QString>)> resume) { answer = std::move(resume); };
        host.awaitConfirmation = [this](std::function<void(bool)> resume) { confirmation = std::move(resume); };
        host.watch = &watch;
    }

    // As the assistant's agent entry does: a new run answers the older
    // run's waits with none and false.
    int begin()
    {
        const int next = runs.current() + 1;
        const int run = runs.begin([this, next](bool success, const QString& text) {
            completions.append({next, success, text});
        });
        if (auto resume = std::exchange(confirmation, {}))
            resume(false);
        if (auto resume = std::exchange(answer, {}))
            resume(std::nullopt);
        return run;
    }

    void stopEverything()
    {
        ++stopEverythingCalls;
        runs.stopCurrent();
        watch.stopAll();
        if (auto completion = runs.take(runs.current()))
            completion(false, QStringLiteral("it was stopped"));
        if (auto resume = std::exchange(confirmation, {}))
            resume(false);
        if (auto resume = std::exchange(answer, {}))
            resume(std::nullopt);
    }

    void end(int run, bool failed, const QString& text)
    {
        if (!runs.isCurrent(run))
            return;
        if (auto completion = runs.take(run))
            completion(!failed && AgentRuns::isSuccessLine(text), text);
        endings.append({run, failed, text});
    }

    void script(const QString& text) { replies.push_back({text, nullptr, std::nullopt}); }
    void script(const QJsonObject& object) { script(QString::fromUtf8(QJsonDocument(object).toJson())); }
    std::shared_ptr<Latch> scriptHeld(const QString& text)
    {
        auto gate = std::make_shared<Latch>();
        replies.push_back({text, gate, std::nullopt});
        return gate;
    }

    void advance(double seconds, double step = 0.01) { clock.advance(seconds, step); }
    QString lastStateText() const { return states.isEmpty() ? QString() : states.last().text; }
};

} // namespace vimsel::test
