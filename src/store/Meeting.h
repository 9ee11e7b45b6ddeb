#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <optional>

namespace vimsel {

// A stored meeting. The store reads only `id`; every other key of the stored
// object is kept in `json` as it was read and written back unchanged.
struct Meeting {
    QUuid id;
    // The object as stored; `toJson` writes `id` over its "id" key.
    QJsonObject json;

    // Fails unless the value is an object with an "id" in UUID form.
    static std::optional<Meeting> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Meeting& other) const;
};

} // namespace vimsel
