#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

// The local HTTP server of the library page and the browser extension.
class LibraryServer {
public:
    virtual ~LibraryServer() = default;
    // Starts listening on 127.0.0.1 port 4747, once.
    virtual void start() = 0;
    // The library page for the browser; none while the server is not
    // available.
    virtual std::optional<QUrl> baseURL() const = 0;

    // The page of one recording or meeting: "watch/" and the upper-case id
    // below `base`.
    static QUrl watchPage(QUrl base, const QUuid& id)
    {
        QString path = base.path();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        base.setPath(path + QStringLiteral("watch/") + id.toString(QUuid::WithoutBraces).toUpper());
        return base;
    }

    // The extension's messages by kind, on the main thread.
    std::function<QJsonObject(const QString& kind, const QJsonObject& payload)> extensionHandler;
    // Browser-tab recording messages, on the main thread: the operation,
    // the recording's id when the path has one, the raw body and the body
    // as a JSON object (empty when it is not one); the answer once the
    // message's effect is kept.
    std::function<QCoro::Task<QJsonObject>(const QString& op, const std::optional<QString>& id,
                                           const QByteArray& body, const QJsonObject& fields)>
        tabHandler;
};

} // namespace vimsel
