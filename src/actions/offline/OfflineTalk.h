#pragma once

#include "platform/OnDeviceModel.h"
#include "talk/api/TalkAI.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace vimsel {

// Answers a Talk request on this computer's own language model, streaming
// the text as it is generated, within 30 s on the continuous clock. Keeps
// nothing between answers. Main thread.
class OfflineTalk {
public:
    using TextHandler = std::function<void(const QString&)>;
    // Resumes after `seconds` (the continuous clock; replaceable in tests).
    using Sleep = std::function<QCoro::Task<>(double seconds)>;

    class Failure : public std::exception {
    public:
        enum class Kind { unavailable, timedOut };
        Failure(Kind kind, QString sentence = {});
        Kind kind() const { return m_kind; }
        // The sentence for the user.
        QString description() const;
        const char* what() const noexcept override { return m_what.c_str(); }

    private:
        Kind m_kind;
        QString m_sentence;
        std::string m_what;
    };

    // The calling task was cancelled.
    class Cancelled : public std::exception {
    public:
        const char* what() const noexcept override { return "cancelled"; }
    };

    static constexpr double timeLimit = 30.0;
    static constexpr double temperature = 0.3;
    static constexpr qsizetype retryThreshold = 8'000;
    static constexpr qsizetype keptHead = 2'000;
    static constexpr qsizetype keptTail = 6'000;

    explicit OfflineTalk(platform::OnDeviceModel& model, Sleep sleep = {});

    // The whole answer; `onText` gets each new piece, never an empty one.
    // Throws Failure, Cancelled (once `stop` is requested) or the model's
    // own error. Pieces delivered before a failure stay delivered.
    QCoro::Task<QString> answer(QString instructions, QString prompt, TextHandler onText, std::stop_token stop = {});
    // The same answer as a Talk reply result (a failure of kind offline).
    QCoro::Task<TalkAI::Result> reply(QString instructions, QString prompt, TextHandler onText);

    // None when the model can answer now, else why not.
    std::optional<QString> unavailableReason() const;
    bool isUsable() const { return !unavailableReason(); }
    void prewarm();

    // A prompt cut for the retry after the context window overflowed.
    static QString shortened(const QString& prompt);

private:
    QCoro::Task<QString> generate(QString instructions, QString prompt, TextHandler onText, std::stop_token stop);
    QCoro::Task<QString> generateOnce(const QString& instructions, const QString& prompt, const TextHandler& onText,
                                      std::stop_token stop);

    platform::OnDeviceModel& m_model;
    Sleep m_sleep;
};

} // namespace vimsel
