#include "talk/NetworkFailure.h"

namespace vimsel {

bool isNetworkFailure(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::NetworkSessionFailedError:      // not connected to the internet
    case QNetworkReply::TemporaryNetworkFailureError:   // not connected to the internet
    case QNetworkReply::RemoteHostClosedError:          // connection lost
    case QNetworkReply::HostNotFoundError:              // cannot find host, DNS look-up failed
    case QNetworkReply::ConnectionRefusedError:         // cannot connect to host
    case QNetworkReply::TimeoutError:                   // timed out
    case QNetworkReply::BackgroundRequestNotAllowedError: // data not allowed, roaming off
        return true;
    default:
        return false;
    }
}

bool isNetworkFailure(const QString& description)
{
    const QString text = description.toLower();
    for (const char* word : {"offline", "network", "internet", "could not connect"})
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

bool isNetworkFailure(const AIError& error)
{
    if (const CloudError* cloud = error.cloud())
        if (const TransportError* transport = cloud->transport())
            return isNetworkFailure(transport->code);
    return isNetworkFailure(error.description());
}

} // namespace vimsel
