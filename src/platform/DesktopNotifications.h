#pragma once

#include <QString>

namespace vimsel::platform {

// Local notifications of the desktop, without sound. Posting never waits
// and its outcome is not reported. Main thread.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Asks for leave to post alerts; the answer is the desktop's business.
    virtual void requestPermission() = 0;
    // `title` and `body` are plain text.
    virtual void post(const QString& title, const QString& body) = 0;
};

} // namespace vimsel::platform
