#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// One of the user's named helpers: a persona whose tasks run as background
// jobs in its own folder, with a memory file of what it learned.
struct Helper {
    QUuid id = QUuid::createUuid();
    QString name;
    QString role;
    // The look string ("look:<glyph>:<pastel>") or an older symbol name.
    QString symbol;
    QString instructions;
    QDateTime created;
    // When its last run ended; none before the first.
    std::optional<QDateTime> lastRun;
    qint64 runs = 0;
    // Shown on the screen-edge rail.
    bool pinned = false;

    // Strict: every key but "lastRun" must be present with its type.
    static std::optional<Helper> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Helper&) const = default;
};

} // namespace vimsel
