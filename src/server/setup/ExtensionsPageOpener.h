#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vimsel {

namespace platform {
class AppLauncher;
class Clock;
class FileLauncher;
class KeyPoster;
class WindowList;
} // namespace platform

// Opens a supported browser's extensions page: an address of that kind on
// the command line opens only a New Tab, so the browser is started (or
// raised) and, once one of its windows is active, the address is typed
// into its location bar. The extension folder is shown in the file manager
// whenever the browser is in the table. Main thread.
class ExtensionsPageOpener {
public:
    enum class Failure { unsupportedBrowser, couldNotOpen };
    static QString text(Failure failure);

    struct Services {
        platform::AppLauncher& launcher;
        platform::WindowList& windows;
        platform::KeyPoster& keys;
        platform::FileLauncher& files;
        platform::Clock& clock;
    };

    static constexpr double activeWaitSeconds = 3;
    static constexpr double pollSeconds = 0.1;
    // For a window just shown to take keys, and for the location bar to take
    // the focus before the address comes.
    static constexpr double settleSeconds = 0.8;
    static constexpr double focusSeconds = 0.3;

    explicit ExtensionsPageOpener(Services services);

    // None when the page's address went to the browser.
    QCoro::Task<std::optional<Failure>> open(QString browserID, QString folder);

private:
    QCoro::Task<bool> browserActive(QString browserID);
    QCoro::Task<bool> typeAddress(QString address);

    Services m_services;
};

} // namespace vimsel
