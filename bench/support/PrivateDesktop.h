#pragma once

#include "BrowserPage.h"
#include "SessionBus.h"
#include "XServer.h"

#include "platform/FrontApps.h"

#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>

namespace vimsel::bench {

// A desktop of the benchmark's own: an X server with a window manager and,
// when asked, a session bus (which brings the accessibility bus). Started
// before the application object; says what failed.
class PrivateDesktop {
public:
    bool start(bool withSessionBus)
    {
        if (!m_x.start() || !m_x.startWindowManager()) {
            std::printf("no Xvfb and openbox: %s\n", qPrintable(m_x.errorString()));
            return false;
        }
        if (withSessionBus) {
            m_bus.emplace();
            if (!m_bus->isRunning()) {
                std::printf("no session bus: %s\n", qPrintable(m_bus->errorString()));
                return false;
            }
        }
        return true;
    }

    test::XServer& x() { return m_x; }

private:
    test::XServer m_x;
    std::optional<test::SessionBus> m_bus;
};

// Starts the page's browser and runs the event loop (which serves the page)
// until the browser is the front app and `shown` holds for it; false after
// a minute.
inline bool browserInFront(test::BrowserPage& page, platform::FrontApps& front,
                           const std::function<bool(const platform::FrontApps::App&)>& shown)
{
    if (!page.start()) {
        std::printf("chromium did not start\n");
        return false;
    }
    const bool ready = QTest::qWaitFor([&] {
        const std::optional<platform::FrontApps::App> app = front.frontmost();
        return app && app->pid == page.processId() && shown(*app);
    }, 60000);
    if (!ready)
        std::printf("chromium's page did not come to the front\n");
    return ready;
}

} // namespace vimsel::bench
