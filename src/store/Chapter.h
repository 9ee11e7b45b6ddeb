#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vimsel {

// A titled point of a recording or meeting.
struct Chapter {
    // Seconds from the beginning.
    double start = 0;
    QString title;

    // Strict: "start" (a number) and "title" (text) are required.
    static std::optional<Chapter> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Chapter&) const = default;
};

size_t qHash(const Chapter& chapter, size_t seed = 0);

} // namespace vimsel
