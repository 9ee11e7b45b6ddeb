#pragma once

#include <QCoroTask>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace vimsel::platform {

// The application in front and bringing one back to the front: on X11 the
// active window, its process, its app id (desktop-entry id, else WM_CLASS)
// and its desktop entry's name.
class FrontApps {
public:
    struct App {
        quint64 window = 0;
        qint64 pid = 0;
        QString appID;
        QString name;

        bool operator==(const App&) const = default;
    };

    virtual ~FrontApps() = default;

    virtual std::optional<App> frontmost() = 0;
    // Asks for the app's window to become active and waits up to `seconds`
    // for it; false when it did not become active in time.
    virtual QCoro::Task<bool> activate(App app, double seconds) = 0;
    // The window's frame in global top-left pixels; none when it is gone.
    virtual std::optional<QRect> frame(quint64 window)
    {
        (void)window;
        return std::nullopt;
    }
    // Calls `changed` on the main thread whenever another window comes to
    // the front or the front window's title changes; a later call replaces
    // the earlier one. Never called where the session does not tell.
    virtual void watchChanges(std::function<void()> changed) { (void)changed; }
    // The desktop (workspace) shown now, when the session tells.
    virtual std::optional<int> currentDesktop() { return std::nullopt; }
};

} // namespace vimsel::platform
