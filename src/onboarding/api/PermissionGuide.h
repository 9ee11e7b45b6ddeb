#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// A small floating card that stays up until a permission is on: it names
// the permission, says what is still missing and closes itself once the
// check answers true. One card for the process; a second show reuses it.
class PermissionGuide {
public:
    virtual ~PermissionGuide() = default;
    // `permission`: "Accessibility" or "Screen & System Audio Recording";
    // `isOn` is asked at every poll. Returns at once.
    virtual void show(const QString& permission, std::function<bool()> isOn) = 0;
    virtual void close() = 0;
};

} // namespace vimsel
