#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace vimsel {

// One request as the local server read it.
struct HTTPRequest {
    // The first word of the request line exactly as sent ("get" is not "GET").
    QString method;
    // Percent-decoded; the raw target when it is not a readable reference.
    QString path;
    // The host an absolute-form target names ("http://<host>/path"), in
    // lower case; none for a target that is a path.
    std::optional<QString> targetHost;
    // Percent-decoded ("+" stays "+"); a later item replaces an earlier one.
    QMap<QString, QString> query;
    // Names in lower case, values without spaces and tabs at either end.
    QMap<QString, QString> headers;
    QByteArray body;

    std::optional<QString> header(const QString& lowerCaseName) const
    {
        const auto found = headers.constFind(lowerCaseName);
        if (found == headers.constEnd())
            return std::nullopt;
        return *found;
    }
};

} // namespace vimsel
