#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vimsel {

// One connected account of an outside app.
struct ConnectedAccount {
    QString id;
    QString slug; // the app's slug
    QString name;
    std::optional<QString> alias;
    std::optional<QString> displayName;
    QString status; // upper case, e.g. "ACTIVE"
    std::optional<QDateTime> createdAt;

    // No value when "id" or "slug" is unusable.
    static std::optional<ConnectedAccount> fromJson(const QJsonObject& object);
    // 1 to 80 of A-Z, a-z, 0-9, "_" and "-".
    static bool isValidID(const QString& id);
    // An ISO 8601 internet date-time with a time zone, with or without
    // fractional seconds.
    static std::optional<QDateTime> readInternetDate(const QString& text);

    bool operator==(const ConnectedAccount&) const = default;
};

// The answer to connecting an app: where the user signs in to it, and the
// id of the account being made when the service gave one.
struct AppConnection {
    QUrl signInLink;
    std::optional<QString> accountID;

    bool operator==(const AppConnection&) const = default;
};

} // namespace vimsel
