#pragma once

#include "app/AppServices.h"
#include "settingsui/api/SettingsPages.h"

#include <QPalette>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AppDelegate;
class CardStack;
class CloudService;
class CrashReports;
class HomeWindowPanel;
class OnboardingFlow;
class SetupAccess;
class TrayStatusItem;

namespace platform {
class DesktopAppearance;
class TrayHost;
} // namespace platform

// The shell's own windows: the tray item (or the home window where the
// desktop has no tray), the settings and welcome windows, and the crash
// card with the crash reports.
class WindowsComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        HomeWindowPanel& home;
        platform::DesktopAppearance& desktop;
        platform::TrayHost& trayHost;
        // The desktop's own palette, before the shell draws its windows light.
        QPalette desktopPalette;
        CloudService& cloud;
        CardStack& stack;
        AppUpdater& updater;
        TourMusic& tourMusic;
        SetupAccess& setupAccess;
        SettingsPages settingsPages;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        std::function<void()> requestQuit;
        std::function<std::unique_ptr<OnboardingFlow>()> makeOnboardingFlow;
        std::function<QObject*()> fileTranscription;
    };

    explicit WindowsComposition(const Needs& needs);
    ~WindowsComposition();

    CrashReports& crashReports() { return *m_crashReports; }
    // The tray item while the delegate that made it holds it, else none.
    TrayStatusItem* tray() const;
    // A short notice: the tray's bubble, or the home window without a tray.
    void notify(const QString& text);
    // Once the shell is up: says once that nothing will be saved when the
    // data folder is read-only, naming the folder.
    void noticeReadOnlyDataFolder();

    // Regular: the "showInDock" taskbar entry (the home window, minimised)
    // shows when the preference is on; accessory: a minimised entry goes,
    // unless the desktop has no tray and the home window is how Vimsel is
    // reached.
    void setRegular(bool regular);

    // Joins the home window's menu and keys to the delegate.
    void attach(AppDelegate& delegate);

    // shell.makeStatusItem, shell.showTrayStandIn, shell.makeWindows, shell.checkPreviousLaunch,
    // shell.markCleanExit
    void provide(AppServices& services);

private:
    static QString readOnlyNotice(const QString& folder);
    std::unique_ptr<StatusItem> makeStatusItem();
    void showTrayStandIn(bool behind);
    std::unique_ptr<WindowHost> makeWindows(SettingsNavigation& navigation);
    // What windows opening keep apart from, beside the windows shown: the
    // drawn notch of each screen and the helpers' rail, which come after
    // the first window.
    QList<QRect> keptClear() const;

    Needs m_needs;
    QPointer<AppDelegate> m_delegate;
    std::unique_ptr<CrashReports> m_crashReports;
    QPointer<TrayStatusItem> m_tray;
};

} // namespace vimsel
