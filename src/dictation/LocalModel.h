#pragma once

#include <QCoroTask>
#include <QString>

#include <stop_token>

namespace vimsel {

// An on-device language model for the clean-up and Command Mode.
class LocalModel {
public:
    virtual ~LocalModel() = default;

    // Whether the model can answer now.
    virtual bool isAvailable() const = 0;
    // A short status line for the settings' setup page.
    virtual QString status() const = 0;
    // Prepares a session for exactly these instructions; the next request
    // with the same instructions uses it, once.
    virtual void prewarm(const QString& instructions) = 0;
    // One answer. Throws EngineFailure, or what the model throws; gives up
    // when `stop` is requested.
    virtual QCoro::Task<QString> respond(QString instructions, QString prompt, int maxTokens,
                                         std::stop_token stop) = 0;
};

} // namespace vimsel
