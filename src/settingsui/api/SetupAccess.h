#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// What the system lets Vimsel do, as the settings window counts it: a
// microphone, and Accessibility (keys watched and typed, and the
// accessibility bus on). Reads that may block are made off the main thread
// and kept; the answers below are the last ones read. Main thread.
class SetupAccess {
public:
    virtual ~SetupAccess() = default;

    // The sound server answers with an input.
    virtual bool microphone() = 0;
    // Keys can be watched (XInput2) and typed (XTest).
    virtual bool keysAndTyping() = 0;
    // Toolkits expose their trees (org.a11y.Status.IsEnabled).
    virtual bool accessibilityBus() = 0;
    // Reads again what is read off the main thread; `changed` runs on the
    // main thread when an answer changed.
    virtual void refresh(std::function<void()> changed) = 0;
    // Runs `noticed` on the main thread whenever the desktop says an answer
    // may have changed (a device, a service on the session bus, the
    // accessibility bus switched), for as long as the returned object
    // lives; never on a timer. None where nothing can be watched.
    virtual std::unique_ptr<QObject> watch(std::function<void()> noticed) = 0;

    // Whether folders can be listed: all can, one is not there (and none
    // refused), or one is there but refused.
    enum class FolderReach { listable, missing, refused };

    // What background jobs reach, read with the rest:
    // the Desktop, Documents and Download folders;
    virtual FolderReach folders() = 0;
    // the Pictures folder;
    virtual FolderReach pictures() = 0;
    // an enabled calendar answers;
    virtual bool calendars() = 0;
    // an X11 session, and a monitor of the default output for meeting audio;
    virtual bool screenAndAudio() = 0;
    // the keyring's default collection is unlocked (none without a keyring);
    virtual std::optional<bool> keyringUnlocked() = 0;
    // the on-device speech model of the dictation language is installed.
    virtual bool speechModel() = 0;
    // Turns the accessibility bus on for the toolkits (apps already open
    // read it when they start again); `done` runs on the main thread once
    // the answers were read again.
    virtual void enableAccessibility(std::function<void()> done) = 0;
    // Unlocks the keyring (its own dialog may ask for the password); `done`
    // runs on the main thread with whether it is unlocked.
    virtual void unlockKeyring(std::function<void(bool)> done) = 0;

    bool accessibility() { return keysAndTyping() && accessibilityBus(); }
    // How many of the two still need the user: 0, 1 or 2.
    int needsYou() { return (microphone() ? 0 : 1) + (accessibility() ? 0 : 1); }
};

} // namespace vimsel
