#pragma once

#include "connectors/api/MCPAuth.h"
#include "kit/Latch.h"
#include "kit/SerialQueue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class QEventLoop;
class QTcpServer;
class QTcpSocket;

namespace vimsel {

// The one-shot HTTP server on 127.0.0.1 that takes the browser's redirect
// at the end of an OAuth sign-in: it answers with a fixed page, checks the
// state and hands the code (or why there is none) to the waiting sign-in.
// The first complete request settles it and shuts the listener; connections
// after that are dropped unanswered. Its sockets live on its own thread;
// start and the wait are awaited on the thread that made it.
class MCPAuthLoopbackListener {
public:
    static constexpr qsizetype maxRequestBytes = 16384;
    // Where a client registered by hand must send the browser back.
    static constexpr quint16 handMadeClientPort = 49153;

    MCPAuthLoopbackListener(QString expectedState, std::optional<quint16> preferredPort);
    // Finishes as cancelled and waits for the thread.
    ~MCPAuthLoopbackListener();
    MCPAuthLoopbackListener(const MCPAuthLoopbackListener&) = delete;
    MCPAuthLoopbackListener& operator=(const MCPAuthLoopbackListener&) = delete;

    // "http://127.0.0.1:<port>/callback"; throws why the port could not
    // be bound.
    QCoro::Task<QUrl> start();
    // The code, or the error that settled the callback.
    QCoro::Task<QString> waitForCallback();
    // Closes the listener and its connections and fails whatever is still
    // pending with `error`. Any thread.
    void finish(std::exception_ptr error);

    struct Answer {
        QByteArray status;
        QString page;
        // The code, or the failure the sign-in ends with.
        std::variant<QString, MCPAuth::Failure> outcome;
    };
    // What a whole request (up to its blank line) gets.
    static Answer answer(const QByteArray& request, const QString& expectedState);
    // A request that cannot be read, or that ended before its blank line.
    static Answer invalid();
    static QByteArray response(const QByteArray& status, const QString& page);

private:
    using Outcome = std::variant<QString, std::exception_ptr>;

    void serve();
    void accept(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const Answer& answer);
    void resumeStart(std::variant<QUrl, std::exception_ptr> outcome);
    void settle(Outcome outcome);

    const QString m_expectedState;
    const std::optional<quint16> m_preferredPort;

    std::mutex m_lock;
    std::optional<std::variant<QUrl, std::exception_ptr>> m_startOutcome;
    std::optional<Outcome> m_callbackResult;
    bool m_stopped = false;
    QEventLoop* m_loop = nullptr;
    QTcpServer* m_server = nullptr;

    // On the thread that made the listener.
    Latch m_started;
    Latch m_settled;
    // Last: its thread has ended before the rest goes.
    SerialQueue m_queue{"Vimsel.MCPAuth.Callback"};
};

} // namespace vimsel
