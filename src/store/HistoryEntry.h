#pragma once

#include "store/DictationEnums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace vimsel {

// One finished dictation, as kept in history.json.
struct HistoryEntry {
    QUuid id = QUuid::createUuid();
    // When the text was delivered.
    QDateTime date = QDateTime::currentDateTimeUtc();
    DictationMode mode = DictationMode::dictation;
    // "Unknown" when there was no target application.
    QString appName;
    QString bundleID;
    QString raw;
    QString text;
    CleanupEngineKind engine = CleanupEngineKind::basic;
    double audioSeconds = 0.0;
    // The spoken instruction of a command; none for plain dictation.
    std::optional<QString> instruction;

    // Strict: every key but "instruction" is required.
    static std::optional<HistoryEntry> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const HistoryEntry&) const = default;
};

} // namespace vimsel
