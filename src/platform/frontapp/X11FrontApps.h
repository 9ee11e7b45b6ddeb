#pragma once

#include "platform/FrontApps.h"

#include <memory>

class QSocketNotifier;

typedef struct _XDisplay Display;

namespace vimsel::platform {

// The active window of the X session (EWMH): its process, its app id and
// its name; activation through a _NET_ACTIVE_WINDOW request. Main thread.
class X11FrontApps final : public FrontApps {
public:
    // `display`: an X display name; empty for $DISPLAY.
    explicit X11FrontApps(const QString& display = {});
    ~X11FrontApps() override;

    // False without an X display: no app is ever in front.
    bool available() const { return m_display != nullptr; }
    X11FrontApps(const X11FrontApps&) = delete;
    X11FrontApps& operator=(const X11FrontApps&) = delete;

    std::optional<App> frontmost() override;
    QCoro::Task<bool> activate(App app, double seconds) override;
    std::optional<QRect> frame(quint64 window) override;
    std::optional<int> currentDesktop() override;
    void watchChanges(std::function<void()> changed) override;

private:
    unsigned long activeWindow();
    bool isViewable(unsigned long window);
    // Reads the watch connection's notices; follows the front window's title.
    void readChanges();

    QString m_displayName;
    Display* m_display = nullptr;
    // A connection of its own, so requests on the other never take its notices.
    Display* m_watch = nullptr;
    unsigned long m_watchedWindow = 0;
    std::unique_ptr<QSocketNotifier> m_notices;
    std::function<void()> m_changed;
};

} // namespace vimsel::platform
