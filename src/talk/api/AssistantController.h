#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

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

        static State idle() { return {}; }
        static State of(Kind kind, QString text = {}) { return {kind, std::move(text), 0}; }
        bool operator==(const State&) const = default;
    };

    using AgentCompletion = std::function<void(bool success, const QString& message)>;
    // Where a typed question comes from: the typed-question panel (and the
    // other places a person writes it), or a follow-up action the model wrote.
    enum class AskOrigin { typed, suggestionStrip };

    using QObject::QObject;

    virtual State state() const = 0;
    bool isIdle() const { return state().kind == State::Kind::idle; }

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
    virtual void showJobProgress(const QString& line) = 0;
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
};

} // namespace vimsel
