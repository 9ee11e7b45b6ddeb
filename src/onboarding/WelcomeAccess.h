#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vimsel {

class SetupAccess;

// What the welcome's practice pages ask of the desktop; a missing part
// leaves its row or hand-over off.
struct WelcomeAccess {
    // The microphone and Accessibility as the settings window counts them.
    SetupAccess* setup = nullptr;
    // Turns the accessibility bus on and shows where to allow the rest.
    std::function<void()> requestAccessibility;
    // Whether the assistant may look at the screen (an X11 session).
    std::function<bool()> screenRecording;
    // The Talk shortcut's key names, "Ctrl", "Alt".
    std::function<QStringList()> talkKeyCaps;
    // The next Talk turns use this prompt profile and profile text; an
    // empty kind gives Talk its own back.
    std::function<void(QString kind, QString text)> setTalkContext;
};

} // namespace vimsel
