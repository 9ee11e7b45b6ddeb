/*
 * Sorts Qt's network error codes into network faults and time-outs and makes the error for dropped
 * work.
 */
#include "cloud/TransportError.h"

namespace vimsel {

bool TransportError::isNetwork() const
{
    // Qt numbers network-layer errors 1-99 and proxy errors 101-199.
    return code != QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied;
}

bool TransportError::isTimeout() const
{
    // An expired transfer timeout aborts the request, which Qt reports as OperationCanceledError.
    return code == QNetworkReply::TimeoutError || code == QNetworkReply::OperationCanceledError;
}

TransportError TransportError::cancelled()
{
    return TransportError{QNetworkReply::OperationCanceledError, QStringLiteral("Cancelled")};
}

} // namespace vimsel
