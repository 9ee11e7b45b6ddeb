#pragma once

#include "app/AppServices.h"
#include "dictation/api/HotkeyMonitor.h"
#include "kit/surface/SettingsNavigation.h"
#include "store/Shortcut.h"

#include <QPointer>
#include <QString>
#include <QTimer>

namespace vimsel {

class MenuActions;

// The delegate's side of the hotkey monitor: starts its tap (retrying every
// 2 s while the desktop does not allow it yet), keeps it configured from the
// settings, and sends triggers and shortcuts to dictation, Talk and the
// other features. Main thread only; every closure holds its lifetime object
// weakly.
class HotkeyDispatch {
public:
    // What triggers and shortcuts reach; features are made on first use.
    class Host {
    public:
        virtual const Settings& settings() const = 0;
        virtual HotkeyMonitor& hotkeys() = 0;
        virtual DictationController& controller() = 0;
        virtual AssistantController& assistant() = 0;
        virtual void showSettings(SettingsNavigation::Tab tab) = 0;
        // The tap was installed: what shows its absence follows.
        virtual void tapStarted() = 0;

    protected:
        ~Host() = default;
    };

    // The services triggers and shortcuts use; any may be missing.
    struct Services {
        std::function<void(std::function<void(HotkeyMonitor::Capture)> begin, std::function<void()> end)>
            setShortcutRecorderHooks;
        platform::InputAccess* inputAccess = nullptr;
        std::function<int()> microphoneStatus;
        NotchStack* notchStack = nullptr;
        ClearTray* clearTray = nullptr;
        HandOff* handOff = nullptr;
        DrawingBoard* drawingBoard = nullptr;
        ScreenOverlay* screenOverlay = nullptr;
        TextPromptPanel* textPrompt = nullptr;
        ResultCard* resultCard = nullptr;
        SuggestionStrip* suggestionStrip = nullptr;

        static Services from(const AppServices& services);
    };

    // The retry timer and every closure stop with `lifetime`.
    HotkeyDispatch(Host& host, Services services, MenuActions& menu, QObject& lifetime);

    // Launch step 21: the custom shortcuts and the recorder's capture hooks.
    void configureShortcuts();
    // Launch step 30: the trigger keys, the event handler and the Escape test.
    void configureTriggers();
    // Launch step 31.
    void startHotkeys();
    // One firing of the retry timer.
    void retryTick();
    bool retrying() const { return m_retry.isActive(); }

    void logPermissionState(const QString& event);
    void handleHotkeyEvent(const HotkeyMonitor::Event& event);
    void handleShortcut(ShortcutAction action, bool isDown, double heldFor);
    void cancelShortcut(ShortcutAction action);
    // Whether Escape should end something now.
    bool hasSomethingToCancel();

private:
    bool somethingOnScreen();
    // "ax=… screen=…": the part of the permission-state line a retry compares.
    QString permissionStates();
    void togglePen();

    Host& m_app;
    Services m_services;
    MenuActions& m_menu;
    QPointer<QObject> m_weak;
    QTimer m_retry;
    int m_attempts = 0;
    QString m_lastLoggedStates;
};

} // namespace vimsel
