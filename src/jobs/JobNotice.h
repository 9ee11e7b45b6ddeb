#pragma once

#include "jobs/Job.h"
#include "jobs/api/NoticeVoice.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace vimsel {

// Speaks a finished job's result; a result that asks the user something is
// shown in the cursor's bubble, cued, and spoken after a short pause while
// the assistant is idle.
class JobNotice : public QObject {
    Q_OBJECT

public:
    static constexpr int questionDelayMs = 900;
    static constexpr double cueVolume = 0.6;

    struct Outcome {
        QString outcome;
        std::optional<QString> question;
    };
    struct Hooks {
        std::function<bool()> speakAnswers;
        std::function<bool()> quietOnCalls;
        std::function<bool()> onCall;
        // The final "OUTCOME:" line of a summary.
        std::function<std::optional<Outcome>(const std::optional<QString>& summary)> parseOutcome;
        std::function<void(const QString& question)> showBubble;
        std::function<void(double volume)> playNeedsYou;
        std::function<bool()> assistantIdle;
    };

    JobNotice(NoticeVoice& voice, Hooks hooks, QObject* parent = nullptr);

    void speakResult(const Job& job);
    bool hasQuestionVoice() const { return m_questionVoice.isActive(); }

private:
    NoticeVoice& m_voice;
    Hooks m_hooks;
    QTimer m_questionVoice;
    QString m_questionText;
};

} // namespace vimsel
