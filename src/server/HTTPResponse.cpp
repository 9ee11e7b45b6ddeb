#include "server/HTTPResponse.h"

#include <QJsonDocument>

namespace vimsel {

HTTPResponse HTTPResponse::json(const QJsonObject& object, int status)
{
    HTTPResponse response;
    response.status = status;
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                        {QStringLiteral("Cache-Control"), QStringLiteral("no-store")}};
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

HTTPResponse HTTPResponse::text(const QString& text, int status)
{
    HTTPResponse response;
    response.status = status;
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8")}};
    response.body = text.toUtf8();
    return response;
}

HTTPResponse HTTPResponse::error(const QString& message, int status)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

void HTTPResponse::setHeader(const QString& name, const QString& value)
{
    headers.removeIf([&](const std::pair<QString, QString>& field) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append({name, value});
}

std::optional<QString> HTTPResponse::header(const QString& name) const
{
    for (const auto& [field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString HTTPResponse::reason(int status)
{
    switch (status) {
    case 206:
        return QStringLiteral("Partial Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 413:
        return QStringLiteral("Content Too Large");
    case 416:
        return QStringLiteral("Range Not Satisfiable");
    case 431:
        return QStringLiteral("Request Header Fields Too Large");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    default:
        return QStringLiteral("OK");
    }
}

QByteArray HTTPResponse::encodedHead(qint64 contentLength) const
{
    const auto written = [](const QString& name) {
        return name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Connection"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("X-Content-Type-Options"), Qt::CaseInsensitive) == 0;
    };
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status).toLatin1() + "\r\n";
    for (const auto& [name, value] : headers) {
        if (!written(name))
            head += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(contentLength)
        + "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n\r\n";
    return head;
}

QByteArray HTTPResponse::encoded() const
{
    return encodedHead(body.size()) + body;
}

} // namespace vimsel
