#pragma once

#include "Prerequisite.h"
#include "SessionBus.h"
#include "XServer.h"

#include "kit/RenderLoopChoice.h"

#include <QSize>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>
#include <type_traits>

namespace vimsel::test {

// What a test program's desktop holds: by default a 1440x900 screen with a
// window manager, and Qt Quick drawing with its software renderer.
struct DesktopOptions {
    enum class Quick { software, graphics };

    QSize screen{1440, 900};
    // A nested Xephyr server of this size, which the tests then work on.
    std::optional<QSize> nested;
    bool windowManager = true;
    bool sessionBus = false;
    Quick quick = Quick::software;

    DesktopOptions& withScreen(int width, int height) { screen = QSize(width, height); return *this; }
    DesktopOptions& withNested(int width, int height) { nested = QSize(width, height); return *this; }
    DesktopOptions& withoutWindowManager() { windowManager = false; return *this; }
    DesktopOptions& withSessionBus() { sessionBus = true; return *this; }
    // Qt Quick on the graphics stack (Qt Quick 3D draws only there).
    DesktopOptions& withGraphicsStack() { quick = Quick::graphics; return *this; }
};

// The desktop of one X test program: a private X server, what the options
// add to it, and the Qt platform set to draw on it. Start it before the
// application object; everything it started ends with it.
class PrivateDesktop {
public:
    explicit PrivateDesktop(const DesktopOptions& options);

    // False, with errorString() saying what is missing, when a part did not come up.
    bool isReady() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    XServer& server() { return m_server; }

private:
    XServer m_server;
    std::unique_ptr<SessionBus> m_bus;
    QString m_error;
};

// A test program's main(): its desktop, then `App` and `Test`, and Qt
// Test's run of the test's slots. A desktop that does not come up is a
// missing prerequisite. `server`, when given, names the X server while the
// tests run; a Test made from an XServer& gets it.
template <typename Test, typename App>
int runOnPrivateDesktop(int argc, char** argv, const DesktopOptions& options = {}, XServer** server = nullptr)
{
    PrivateDesktop desktop(options);
    if (!desktop.isReady())
        return missingPrerequisiteExit(desktop.errorString());
    if (server)
        *server = &desktop.server();
    App app(argc, argv);
    // On the software GL driver, the render loop the app itself takes.
    if (options.quick == DesktopOptions::Quick::graphics)
        RenderLoopChoice::apply();
    if constexpr (std::is_constructible_v<Test, XServer&>) {
        Test test(desktop.server());
        return QTest::qExec(&test, argc, argv);
    } else {
        Test test;
        return QTest::qExec(&test, argc, argv);
    }
}

} // namespace vimsel::test
