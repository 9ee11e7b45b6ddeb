#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vimsel {

// One app of the catalog of apps the account can connect.
struct ConnectedApp {
    QString slug;
    QString name;
    QString description;
    std::optional<QUrl> logo; // https only
    QStringList categories;
    bool managedAuth = false;
    int tools = 0;

    // No value when "slug" or "name" is unusable.
    static std::optional<ConnectedApp> fromJson(const QJsonObject& object);
    // 1 to 64 of a-z, 0-9 and "_".
    static bool isValidSlug(const QString& slug);

    bool operator==(const ConnectedApp&) const = default;
};

} // namespace vimsel
