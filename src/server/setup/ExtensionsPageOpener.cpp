/*
 * Starts a browser, waits for one of its windows to become active, and types the extensions
 * address into it. open() runs these stages in order and stops at the first that fails, though the
 * folder is still shown for a known browser. The waits are coroutine suspensions on the shared
 * clock, and the services are references that must outlive any open() still running.
 */
#include "server/setup/ExtensionsPageOpener.h"

#include "kit/ClockWait.h"
#include "platform/AppLauncher.h"
#include "platform/Clock.h"
#include "platform/FileLauncher.h"
#include "platform/KeyPoster.h"
#include "platform/WindowList.h"
#include "server/setup/SupportedBrowsers.h"

#include <QFileInfo>

namespace vimsel {

namespace {
// Stored key codes and the Ctrl flag.
constexpr qint64 keyL = 37;
constexpr qint64 keyReturn = 36;
constexpr quint64 ctrl = 0x40000;
} // namespace

QString ExtensionsPageOpener::text(Failure failure)
{
    switch (failure) {
    case Failure::unsupportedBrowser:
        return QStringLiteral("That browser isn't supported by Vimsel's extension setup.");
    case Failure::couldNotOpen:
        return QStringLiteral("Vimsel couldn't open that browser's extensions page.");
    }
    // Reached only by a value outside the enumeration, as both failures return above.
    return QString();
}

ExtensionsPageOpener::ExtensionsPageOpener(Services services)
    : m_services(services)
{
}

QCoro::Task<std::optional<ExtensionsPageOpener::Failure>> ExtensionsPageOpener::open(QString browserID, QString folder)
{
    const std::optional<SupportedBrowsers::Row> row = SupportedBrowsers::find(browserID);
    if (!row)
        co_return Failure::unsupportedBrowser;
    // Stays false when none of the row's desktop entries is installed, or when the row has none.
    // Nothing is then typed and the result is couldNotOpen.
    bool started = false;
    for (const QString& desktopID : row->desktopIDs) {
        if (m_services.launcher.isInstalled(desktopID)) {
            started = co_await m_services.launcher.launch(desktopID);
            // The first installed entry is the only one launched; if that launch fails, later
            // entries are not tried.
            break;
        }
    }
    // The short circuit matters: keys go to whichever window has the focus, so nothing is typed
    // unless a window of this browser was seen active. The folder is shown only after the typing,
    // so a file manager window does not come up in the middle of it.
    const bool opened = started && co_await browserActive(browserID)
                        && co_await typeAddress(SupportedBrowsers::extensionsPage(*row));
    // The folder is shown whatever became of the page.
    m_services.files.showInFolder(QFileInfo(folder).absolutePath(), folder);
    if (!opened)
        co_return Failure::couldNotOpen;
    co_return std::nullopt;
}

QCoro::Task<bool> ExtensionsPageOpener::browserActive(QString browserID)
{
    // Dereferenced below without a check, because open() has already found this id in the table.
    const std::optional<SupportedBrowsers::Row> row = SupportedBrowsers::find(browserID);
    platform::Clock& clock = m_services.clock;
    const double deadline = clock.now() + activeWaitSeconds;
    while (true) {
        if (const std::optional<quint64> active = m_services.windows.activeWindow()) {
            for (const platform::WindowList::Window& window : m_services.windows.onScreen())
                if (window.id == *active && SupportedBrowsers::ownsWindow(*row, window.appID))
                    co_return true;
        }
        // Tested after the look at the windows, so there is at least one look, and one more once
        // the time is up. With 3 seconds and a poll every 0.1, that makes about 30 looks.
        if (clock.now() >= deadline)
            co_return false;
        co_await waitOn(clock, pollSeconds);
    }
}

// Focuses the location bar, types the address and presses Return. A keystroke or text that fails
// to post ends the sequence, so Return is never sent after a failed address.
QCoro::Task<bool> ExtensionsPageOpener::typeAddress(QString address)
{
    platform::KeyPoster& keys = m_services.keys;
    co_await waitOn(m_services.clock, settleSeconds);
    if (!co_await keys.postKeystroke(keyL, ctrl))
        co_return false;
    co_await waitOn(m_services.clock, focusSeconds);
    if (!co_await keys.typeText(address, std::make_shared<std::atomic<bool>>(false)))
        co_return false;
    co_return co_await keys.postKeystroke(keyReturn, 0);
}

} // namespace vimsel
