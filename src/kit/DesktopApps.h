#pragma once

#include "kit/DesktopEntry.h"

#include <QString>

#include <optional>

namespace vimsel {

// Applications by the id the settings store: a desktop-entry id
// ("org.gnome.Nautilus"), or a macOS bundle id the rules know, through its
// Linux ids. An id with "/", "..", NUL or control characters, or over 255
// bytes, is never looked up. Answers are kept for the process. Main thread.
class DesktopApps {
public:
    // The installed, not hidden, application entry the id names.
    static std::optional<DesktopEntry> find(const QString& id);
    // Its name in the user's language, else the id as given.
    static QString displayName(const QString& id);
    // The installed application entry whose StartupWMClass is `wmClass`
    // (the user's entries first).
    static std::optional<DesktopEntry> forWindowClass(const QString& wmClass);
    // Whether a stored id (a desktop-entry id, or a macOS id the rules
    // know) names the application a window calls `appID` (its WM_CLASS,
    // toolkit hint or desktop-entry id): the same id, one of its Linux ids,
    // or the entry whose StartupWMClass is `appID`.
    static bool isApp(const QString& appID, const QString& id);
    // Whether the id may name a file at all.
    static bool lookable(const QString& id);
    // Forgets what was found (tests that change the folders).
    static void forget();
};

} // namespace vimsel
