#pragma once

#include <QNetworkReply>
#include <QString>

namespace vimsel {

// A request that got no HTTP answer: the HTTP client's own error, passed on
// unchanged so that callers can fall back to on-device work.
struct TransportError {
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString message;

    // No connection, a time-out, a cancelled transfer or a proxy failure:
    // the network rather than the server is at fault.
    bool isNetwork() const;
    bool isTimeout() const;

    // The work was dropped: its client went away before the answer.
    static TransportError cancelled();

    bool operator==(const TransportError&) const = default;
};

} // namespace vimsel
