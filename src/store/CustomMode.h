#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vimsel {

// The user's own clean-up instructions, used in the applications they pick.
struct CustomMode {
    QUuid id = QUuid::createUuid();
    QString name;
    QString instructions;
    // Applications in which the mode applies automatically.
    QStringList bundleIDs;
    bool enabled = false;

    // Strict: every key is required.
    static std::optional<CustomMode> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const CustomMode&) const = default;
};

} // namespace vimsel
