#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace vimsel {

// The channel to the companion browser extension: commands queued for its
// next poll and their results. Main thread.
class BrowserBridge {
public:
    enum class Failure { stopped, notConnected, timedOut, refused };
    struct Error {
        Failure failure = Failure::refused;
        QString message; // the extension's own words, for refused
        QString description() const
        {
            switch (failure) {
            case Failure::stopped:
                return QStringLiteral("You stopped me in the browser.");
            case Failure::notConnected:
                return QStringLiteral("The Vimsel browser extension isn't connected.");
            case Failure::timedOut:
                return QStringLiteral("The browser action timed out.");
            case Failure::refused:
                break;
            }
            return message;
        }
    };
    using Result = std::variant<QJsonValue, Error>;

    virtual ~BrowserBridge() = default;

    // Sends {"id", "op", "args"} and waits for its result; "begin" first
    // clears the stopped flag. Without `seconds`: 45 s for "download", 20 s
    // for every other command.
    virtual QCoro::Task<Result> run(QString op, QJsonObject args, std::optional<double> seconds = std::nullopt) = 0;
    virtual std::optional<QDateTime> lastPollAt() const = 0;
    // Called when the user stops the agent from the extension.
    virtual void setStopHandler(std::function<void()> handler) = 0;
};

} // namespace vimsel
