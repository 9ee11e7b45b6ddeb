#pragma once

#include "kit/surface/SettingsNavigation.h"

namespace vimsel {

// The shell's ordinary windows: settings, the welcome flow and file
// transcription, and the taskbar presence that goes with them.
class WindowHost {
public:
    enum class Window { settings, welcome, fileTranscription };

    virtual ~WindowHost() = default;

    // Shows the settings window on a page (built once, then reused).
    virtual void showSettings(SettingsNavigation::Tab tab) = 0;
    // Closes the welcome window if one is open and shows a fresh one.
    virtual void showWelcome() = 0;
    virtual void showFileTranscription() = 0;
    virtual bool isVisible(Window window) const = 0;
    // Brings a shown window to the front and makes it key.
    virtual void bringToFront(Window window) = 0;
    // Activates the application, ignoring other applications.
    virtual void activate() = 0;
    // The windows that hide from screen recordings follow this.
    virtual void applyCaptureVisibility(bool visible) = 0;
};

} // namespace vimsel
