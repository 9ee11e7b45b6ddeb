#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

namespace vimsel {

// An account request ready to send: address, headers, time-out and body.
struct CloudRequest {
    QByteArray method;
    QString path; // under the API base, e.g. "/v1/me"
    QNetworkRequest request;
    QByteArray body;
};

} // namespace vimsel
