#pragma once

#include "server/api/BrowserBridge.h"

#include <QJsonObject>
#include <QList>

#include <functional>

namespace vimsel::test {

// A browser extension scripted by the test: each command is recorded and
// answered by `answer` (an empty result when unset).
class FakeBrowserBridge final : public BrowserBridge {
public:
    struct Sent {
        QString op;
        QJsonObject args;
    };

    QCoro::Task<Result> run(QString op, QJsonObject args, std::optional<double>) override
    {
        sent.append({op, args});
        if (answerLater)
            co_return co_await answerLater(op, args);
        co_return answer ? answer(op, args) : Result(QJsonValue());
    }
    std::optional<QDateTime> lastPollAt() const override { return lastPoll; }
    void setStopHandler(std::function<void()> handler) override
    {
        stopHandler = std::move(handler);
        ++handlerChanges;
    }

    QStringList ops() const
    {
        QStringList names;
        for (const Sent& command : sent)
            names.append(command.op);
        return names;
    }

    QList<Sent> sent;
    std::function<Result(const QString& op, const QJsonObject& args)> answer;
    std::function<QCoro::Task<Result>(QString op, QJsonObject args)> answerLater;
    std::optional<QDateTime> lastPoll;
    std::function<void()> stopHandler;
    int handlerChanges = 0;
};

} // namespace vimsel::test
