#pragma once

#include "talk/api/AssistantController.h"

#include <QStringList>

#include <utility>

namespace vimsel::test {

// An assistant whose state the test sets; verbs are recorded in `calls`.
class FakeAssistantController final : public AssistantController {
public:
    State state() const override { return current; }
    QString caption() const override { return currentCaption; }
    QList<float> levels() const override { return {}; }
    Purpose purpose() const override { return currentPurpose; }
    std::optional<QString> lastAgentTask() const override { return agentTask; }
    bool agentMustConfirmRisky() const override { return confirmRisky; }
    void startListening(bool) override {}
    void stopListening() override {}
    void cancelListening() override {}
    void toggleHandsFree() override {}
    void stopEverything() override { calls << QStringLiteral("stopEverything"); }
    void askTyped(const QString&, AskOrigin) override {}
    // A new agent task replaces the one still running, as Talk's does.
    void runAgent(const QString& task, bool risky, AgentCompletion completion) override
    {
        calls << QStringLiteral("runAgent %1 %2").arg(task, risky ? QStringLiteral("confirm") : QStringLiteral("free"));
        if (AgentCompletion replaced = std::exchange(agentCompletion, std::move(completion)))
            replaced(false, QStringLiteral("replaced by another task"));
    }
    // Ends the running agent task.
    void finishAgent(bool finished, const QString& message)
    {
        if (AgentCompletion done = std::exchange(agentCompletion, {}))
            done(finished, message);
    }
    void showRoutineMessage(const QString& name, const QString& text) override
    {
        calls << QStringLiteral("routineMessage ") + name + QStringLiteral(": ") + text;
    }
    void showJobProgress(const QString&) override {}
    void offerInterruptedQuestion() override {}
    void showHoldHint() override {}
    bool isBusy() const override { return busy; }
    int showTourIslandText(const QString& line, bool) override
    {
        calls << QStringLiteral("tourText ") + line;
        return tourShowResult;
    }
    void clearTourIslandText(bool wasShown) override
    {
        calls << QStringLiteral("clearTourText %1").arg(wasShown);
    }
    QCoro::Task<> speakAndWait(QString line, std::shared_ptr<bool>) override
    {
        calls << QStringLiteral("say ") + line;
        co_return;
    }
    QCoro::Task<> speakWithReveal(QString line, std::function<void(int)> reveal, std::shared_ptr<bool>) override
    {
        if (onSpeakWithReveal)
            onSpeakWithReveal(std::move(line), std::move(reveal));
        co_return;
    }
    void answerConfirmation(bool allow) override { calls << (allow ? QStringLiteral("allow") : QStringLiteral("deny")); }
    void dismiss(bool keepCards, bool endGuide) override
    {
        calls << QStringLiteral("dismiss %1 %2").arg(keepCards).arg(endGuide);
    }
    void sendGuideEvent(GuideEvent event) override { calls << QStringLiteral("guide %1").arg(int(event)); }
    void guideDoIt() override { calls << QStringLiteral("guideDoIt"); }
    void stopGuide() override { calls << QStringLiteral("stopGuide"); }
    void retryGuide() override { calls << QStringLiteral("retryGuide"); }
    void saveLesson(const std::optional<QString>&) override { calls << QStringLiteral("saveLesson"); }

    void setState(State state)
    {
        current = std::move(state);
        Q_EMIT stateChanged();
    }

    State current = State::idle();
    QString currentCaption;
    Purpose currentPurpose = Purpose::talk;
    std::optional<QString> agentTask;
    bool confirmRisky = false;
    // What showTourIslandText answers: 2 busy, 1 shown in the island, 0 not.
    int tourShowResult = 0;
    bool busy = false;
    QStringList calls;
    AgentCompletion agentCompletion;
    // Called with each line said with its reveal.
    std::function<void(QString, std::function<void(int)>)> onSpeakWithReveal;
};

} // namespace vimsel::test
