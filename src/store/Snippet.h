#pragma once

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace vimsel {

// A spoken phrase that expands to saved text.
struct Snippet {
    QUuid id = QUuid::createUuid();
    QString trigger;
    QString expansion;

    // Strict: every key is required.
    static std::optional<Snippet> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Snippet&) const = default;
};

} // namespace vimsel
