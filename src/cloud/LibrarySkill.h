#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vimsel {

// One entry of the account's skills library list.
struct LibrarySkill {
    QString slug;
    QString name;    // at most 80 characters
    QString summary; // at most 200 characters; may be empty

    // No value without a string "slug" and "name".
    static std::optional<LibrarySkill> fromJson(const QJsonObject& object);
    // 1 to 80 of a-z, 0-9 and "-": the slugs a detail request accepts.
    static bool isValidSlug(const QString& slug);

    bool operator==(const LibrarySkill&) const = default;
};

} // namespace vimsel
