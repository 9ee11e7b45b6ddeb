#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vimsel {

// One answer of the local server. Every answer closes its connection.
struct HTTPResponse {
    int status = 200;
    // Written in this order, names as stored.
    QList<std::pair<QString, QString>> headers;
    QByteArray body;

    // Compact JSON with "Content-Type: application/json" and
    // "Cache-Control: no-store".
    static HTTPResponse json(const QJsonObject& object, int status = 200);
    // UTF-8 text with "Content-Type: text/plain; charset=utf-8".
    static HTTPResponse text(const QString& text, int status = 200);
    // {"error": message}.
    static HTTPResponse error(const QString& message, int status);

    // Replaces a field of the same name in any letter case.
    void setHeader(const QString& name, const QString& value);
    std::optional<QString> header(const QString& name) const;

    // The status line and fields with "Content-Length" set to
    // `contentLength`, "Connection: close" and "X-Content-Type-Options:
    // nosniff", then the empty line.
    QByteArray encodedHead(qint64 contentLength) const;
    // The head for the body, then the body.
    QByteArray encoded() const;

    // The status line's phrase; every status without one of its own reads "OK".
    static QString reason(int status);
};

} // namespace vimsel
