#pragma once

#include <QString>

namespace vimsel {

// A place found on the map.
struct Place {
    QString name;
    QString address;
    QString category;
    QString phone;
    QString website;
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Place&) const = default;
};

} // namespace vimsel
