#pragma once

#include "dictation/EngineFailure.h"
#include "dictation/LocalModel.h"
#include "kit/CopyOf.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <optional>

namespace vimsel::test {

// An on-device model that answers as the test says: a text, a failure, or
// nothing until `release` is set (then the late answer, unless it was
// asked to stop first). Records every request and preparation.
class FakeLocalModel final : public LocalModel {
public:
    struct Request {
        QString instructions;
        QString prompt;
        int maxTokens = 0;
    };

    bool available = true;
    QString answer = QStringLiteral("Fine.");
    std::optional<QString> failure;
    bool silent = false;
    bool release = false;
    QList<Request> requests;
    QStringList prewarmed;
    int stopped = 0;
    int lateAnswers = 0;

    bool isAvailable() const override { return available; }
    QString status() const override { return available ? QStringLiteral("Ready") : QStringLiteral("Unavailable"); }
    void prewarm(const QString& instructions) override
    {
        if (available)
            prewarmed.append(instructions);
    }
    QCoro::Task<QString> respond(QString instructions, QString prompt, int maxTokens, std::stop_token stop) override
    {
        requests.append({instructions, prompt, maxTokens});
        if (failure)
            throw EngineFailure::failed(*failure);
        while (silent && !release) {
            if (stop.stop_requested()) {
                ++stopped;
                throw EngineFailure::exited(QStringLiteral("stopped"));
            }
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        if (silent)
            ++lateAnswers;
        // QCoro moves from an lvalue handed to co_return.
        QString text = answer;
        co_return copyOf(text);
    }
};

} // namespace vimsel::test
