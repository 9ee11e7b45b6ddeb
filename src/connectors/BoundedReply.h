#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace vimsel {

// One HTTP answer read as it arrives: the body under a cap, the whole
// exchange under a deadline. At the cap, at the deadline, at a stop, or
// once `enough` says the answer so far will do, the reply is aborted, which
// closes its socket. The caller owns the reply and its manager. Main thread.
class BoundedReply {
public:
    // How much body the reply may hold unread before its socket waits.
    static constexpr qint64 readBufferBytes = 65536;

    enum class Outcome {
        // The whole answer arrived.
        finished,
        // `enough` took the answer before its end.
        enough,
        // A Content-Length or the body passed the cap.
        tooLarge,
        timedOut,
        stopped,
        // No answer, or an answer broken off by the peer or the network.
        transport,
    };

    struct Limits {
        qint64 maxBytes = 0;
        // Default: the system clock.
        platform::Clock* clock = nullptr;
        // On the clock's time.
        double deadline = 0;
        std::stop_token stop;
        // Asked with the status and the body so far once the head is in and
        // after every piece; true ends the reading there.
        std::function<bool(int status, const QByteArray& body)> enough;
    };

    struct Answer {
        Outcome outcome = Outcome::transport;
        // None before an HTTP answer.
        std::optional<int> status;
        // Where the answer came from, after the redirects followed.
        QUrl finalURL;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;

        // A whole answer, or as much of it as `enough` wanted.
        bool complete() const { return outcome == Outcome::finished || outcome == Outcome::enough; }
    };

    static QCoro::Task<Answer> read(QNetworkReply* reply, Limits limits);
};

} // namespace vimsel
