#pragma once

#include "platform/Clock.h"
#include "server/api/BrowserBridge.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace vimsel {

// The browser agent's channel to the companion extension, which cannot be
// called and polls instead: a command waits in the queue (or goes straight
// to a waiting poll) until a poll takes it, and its caller waits for the
// posted result, a stop from the browser or its time-out. The extension
// counts as connected while its last poll is at most 30 s old. Main thread.
class ExtensionBridge final : public QObject, public BrowserBridge {
    Q_OBJECT

public:
    static constexpr double connectedSeconds = 30;
    static constexpr double pollSeconds = 25;
    static constexpr qsizetype maxResultBytes = 8 * 1024 * 1024;

    struct Command {
        // A random UUID in lower case.
        QString id;
        // {"id", "op", "args"}.
        QByteArray data;
    };
    // Called once per poll: with the command it takes, or none when its
    // wait ends empty.
    using PollReply = std::function<void(const std::optional<Command>& command)>;

    explicit ExtensionBridge(platform::Clock& clock,
                             std::function<QDateTime()> wallTime = [] { return QDateTime::currentDateTimeUtc(); },
                             QObject* parent = nullptr);
    ~ExtensionBridge() override;

    QCoro::Task<Result> run(QString op, QJsonObject args, std::optional<double> seconds = std::nullopt) override;
    std::optional<QDateTime> lastPollAt() const override { return m_lastPollAt; }
    void setStopHandler(std::function<void()> handler) override { m_stopHandler = std::move(handler); }

    // The extension asks for a command; `pollID` names this poll until it
    // is answered.
    void nextCommand(quint64 pollID, PollReply reply);
    // The poll's connection closed before it was answered.
    void pollClosed(quint64 pollID);
    // A command handed to a poll never reached the extension: it goes back
    // to the front while its caller still waits.
    void deliveryFailed(const Command& command);
    // A posted result (the request body).
    void receiveResult(const QByteArray& body);
    void stopFromBrowser();

    bool isStopped() const { return m_stopped; }
    qsizetype queuedCount() const { return m_commands.size(); }
    qsizetype waitingPolls() const { return m_polls.size(); }

    // The time-out of a command: 45 s for "download", 20 s for any other,
    // or `seconds` held to 0.01 ... 86,400.
    static double timeout(const QString& op, std::optional<double> seconds);

private:
    struct Waiter;
    struct Poll {
        quint64 id = 0;
        PollReply reply;
        std::unique_ptr<platform::Clock::Timer> expiry;
    };

    bool connected() const;
    void hand(const Command& command);
    void settle(const QString& id, Result result);
    void expireCommand(const QString& id);
    void expirePoll(quint64 pollID);

    platform::Clock& m_clock;
    std::function<QDateTime()> m_wallTime;
    std::optional<double> m_lastPoll;
    std::optional<QDateTime> m_lastPollAt;
    QList<Command> m_commands;
    std::vector<Poll> m_polls;
    QHash<QString, std::shared_ptr<Waiter>> m_results;
    bool m_stopped = false;
    std::function<void()> m_stopHandler;
};

} // namespace vimsel
