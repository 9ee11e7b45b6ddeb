#pragma once

#include "dictation/api/HotkeyMonitor.h"
#include "store/Shortcut.h"

#include <QPointer>
#include <QString>
#include <QTimer>

namespace vimsel {

class AppDelegate;

// The delegate's side of the hotkey monitor: starts its tap (retrying every
// 2 s while the desktop does not allow it), keeps it configured from the
// settings, and sends triggers and shortcuts to dictation, Talk and the
// other features. Main thread only; every closure holds the delegate weakly.
class HotkeyDispatch {
public:
    explicit HotkeyDispatch(AppDelegate& app);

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

    AppDelegate& m_app;
    QPointer<AppDelegate> m_weak;
    QTimer m_retry;
    int m_attempts = 0;
    QString m_lastLoggedStates;
};

} // namespace vimsel
