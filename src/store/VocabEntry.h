#pragma once

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace vimsel {

// A word of the user's dictionary.
struct VocabEntry {
    QUuid id = QUuid::createUuid();
    // The word as it should be written.
    QString term;
    // What the recogniser hears instead; variants separated by commas.
    QString soundsLike;
    // Added from a correction rather than by the user.
    bool autoLearned = false;

    // Strict: every key is required.
    static std::optional<VocabEntry> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const VocabEntry&) const = default;
};

} // namespace vimsel
