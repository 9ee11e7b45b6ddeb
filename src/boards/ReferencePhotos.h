#pragma once

#include <QImage>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace vimsel {

class WebLookups;

// A real photo of what a 3-D model will show, within a time budget: a web
// picture search and the encyclopedia's page pictures race a timer; the
// first picture wins, and none comes when the timer is first or both come
// back empty. Never fails.
class ReferencePhotos {
public:
    struct Services {
        WebLookups* web = nullptr;
        QUrl site{QStringLiteral("https://en.wikipedia.org")};
        std::optional<QSslConfiguration> ssl;
    };

    explicit ReferencePhotos(Services services);
    const Services& services() const { return m_services; }

    // Returns once every racer has ended.
    QCoro::Task<std::optional<QImage>> referencePhoto(QString subject, double timeLimit);
    // The racers on their own.
    QCoro::Task<std::optional<QImage>> webReferencePhoto(QString subject, std::stop_token stop);
    QCoro::Task<std::optional<QImage>> encyclopediaReferencePhoto(QString subject, std::stop_token stop);

    static constexpr double downloadSeconds = 6;

private:
    Services m_services;
};

} // namespace vimsel
