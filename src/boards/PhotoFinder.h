#pragma once

#include "cards/WebRequests.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stop_token>
#include <variant>

namespace vimsel {

// A board photo's picture from the encyclopedia: one search for the best
// pages with their lead pictures, then one download of the first page's
// thumbnail. It never fails: no picture comes with the reason.
class PhotoFinder {
public:
    enum class Missing {
        none,      // no usable picture came back
        timedOut,  // a request failed in transport or ran out of time
    };
    using Result = std::variant<QImage, Missing>;

    struct Options {
        QUrl site{QStringLiteral("https://en.wikipedia.org")};
        std::chrono::milliseconds searchLimit{8000};
        // A picture may trickle in for a while, but not for ever.
        std::chrono::milliseconds pictureLimit{60000};
        // TLS settings; none keeps the system's.
        std::optional<QSslConfiguration> ssl;
    };

    PhotoFinder() = delete;

    static QCoro::Task<Result> find(QString query, Options options, std::stop_token stop = {});
};

} // namespace vimsel
