#pragma once

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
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
    // An array whose every element decodes.
    static std::optional<QList<Chapter>> listFromJson(const QJsonValue& value);
    static QJsonArray listToJson(const QList<Chapter>& chapters);

    bool operator==(const Chapter&) const = default;
};

size_t qHash(const Chapter& chapter, size_t seed = 0);

} // namespace vimsel
