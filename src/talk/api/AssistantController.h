#pragma once

#include "jobs/api/JobSnapshot.h"
#include "jobs/api/JobStartOutcome.h"
#include "store/Helper.h"
#include "talk/api/GuideCard.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// The Talk assistant as the shell drives it.
class AssistantController : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind {
            thinking,
            answer,
            walkthrough,
            agent,
            confirm,
            question,
            agentFailed,
            message,
            idle,
            listening,
        };
        Kind kind = Kind::idle;
        QString text;
        int step = 0; // of an agent
        std::optional<GuideCard> card; // of a walkthrough

        static State idle() { return {}; }
        static State of(Kind kind, QString text = {}) { return {kind, std::move(text), 0, {}}; }
        bool operator==(const State&) const = default;
    };

    using AgentCompletion = std::function<void(bool success, const QString& message)>;
    // Where a typed question comes from: the typed-question panel (and the
    // other places a person writes it), or a follow-up action the model wrote.
    enum class AskOrigin { typed, suggestionStrip };
    // What the Talk key was held for: a question, writing from the screen,
    // or the words the agent waits for.
    enum class Purpose { talk, write, agentAnswer };
    // Presses of the island's guide buttons, handed to the running guide.
    enum class GuideEvent { back, skipped, stuck, continued };

    using QObject::QObject;

    virtual State state() const = 0;
    bool isIdle() const { return state().kind == State::Kind::idle; }
    // The words heard or the question asked, shown under the state.
    virtual QString caption() const { return {}; }
    // Recent microphone levels, newest last.
    virtual QList<float> levels() const { return {}; }
    virtual Purpose purpose() const { return Purpose::talk; }
    // The last agent task run, and whether it asked before risky steps.
    virtual std::optional<QString> lastAgentTask() const { return std::nullopt; }
    virtual bool agentMustConfirmRisky() const { return false; }

    // Talk key down; `write` for the write-from-screen purpose.
    virtual void startListening(bool write) = 0;
    // Talk key up: finishes listening and runs the turn.
    virtual void stopListening() = 0;
    virtual void cancelListening() = 0;
    virtual void toggleHandsFree() = 0;
    virtual void stopEverything() = 0;
    void askTyped(const QString& text) { askTyped(text, AskOrigin::typed); }
    virtual void askTyped(const QString& text, AskOrigin origin) = 0;
    // Runs the computer-use agent; calls `completion` once.
    virtual void runAgent(const QString& task, bool confirmRisky, AgentCompletion completion) = 0;
    // A routine's answer: shown with the routine's name, kept and spoken.
    virtual void showRoutineMessage(const QString& name, const QString& text) = 0;
    virtual void showJobProgress(const QString& line) = 0;
    // A job that finished done: true when Talk takes its result into a
    // spoken turn of its own (now or once it is free).
    virtual bool talkAboutFinishedJob(const JobSnapshot& job)
    {
        (void)job;
        return false;
    }
    // A job asked for in conversation, by a page or given to a helper; the
    // screen's picture (JPEG) and text go with it when given. Answers
    // whether it started, or what the user was told when it did not.
    virtual JobStartOutcome startBackgroundJob(const QString& title, const QString& brief,
                                               const std::optional<Helper>& helper, const QByteArray& picture,
                                               const std::optional<QString>& text)
    {
        (void)title;
        (void)brief;
        (void)helper;
        (void)picture;
        (void)text;
        return JobStartOutcome::notReady();
    }
    // Resumes a pending confirmation with `allow` and clears it.
    virtual void answerConfirmation(bool allow) { (void)allow; }
    // Closes what the assistant shows.
    virtual void dismiss(bool keepCards, bool endGuide) { (void)keepCards; (void)endGuide; }
    // The running guide's buttons; nothing without a guide.
    virtual void sendGuideEvent(GuideEvent event) { (void)event; }
    virtual void guideDoIt() {}
    virtual void stopGuide() {}
    virtual void retryGuide() {}
    virtual void saveLesson(const std::optional<QString>& name) { (void)name; }
    virtual void offerInterruptedQuestion() = 0;
    virtual void showHoldHint() = 0;

    // Lines other features (onboarding, the tour) say through the assistant.
    virtual bool isBusy() const = 0;
    // 2: busy, nothing shown; 1: the line is in the island; 0: not shown.
    virtual int showTourIslandText(const QString& line, bool showInIsland) = 0;
    virtual void clearTourIslandText(bool wasShown) = 0;
    // Return once the line was heard (or shown); setting `cancelled` stops it.
    virtual QCoro::Task<> speakAndWait(QString line, std::shared_ptr<bool> cancelled = {}) = 0;
    virtual QCoro::Task<> speakWithReveal(QString line, std::function<void(int)> reveal,
                                          std::shared_ptr<bool> cancelled = {}) = 0;

Q_SIGNALS:
    void stateChanged();
    void captionChanged();
    void levelsChanged();
};

} // namespace vimsel
