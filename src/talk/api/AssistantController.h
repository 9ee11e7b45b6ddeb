#pragma once

#include <QObject>
#include <QString>

#include <functional>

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
    virtual void askTyped(const QString& text) = 0;
    // Runs the computer-use agent; calls `completion` once.
    virtual void runAgent(const QString& task, bool confirmRisky, AgentCompletion completion) = 0;
    virtual void showJobProgress(const QString& line) = 0;
    virtual void offerInterruptedQuestion() = 0;
    virtual void showHoldHint() = 0;

Q_SIGNALS:
    void stateChanged();
};

} // namespace vimsel
