#pragma once

#include <QString>

namespace vimsel {

// Launching at login through the desktop's autostart folder: our entry
// there starts the program when the session starts.
class AutostartEntry {
public:
    // $XDG_CONFIG_HOME/autostart/vimsel.desktop (~/.config/autostart/…).
    static QString defaultPath();

    // On while a regular file of ours stands at `path` without Hidden=true.
    static bool isOn(const QString& path);
    // Writes `contents` there (the folder made when missing), or removes the
    // file. False when the folder or the file could not be changed.
    static bool set(const QString& path, bool on, const QString& contents);
};

} // namespace vimsel
