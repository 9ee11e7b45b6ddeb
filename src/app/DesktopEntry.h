#pragma once

#include <QString>

namespace vimsel {

// The desktop file that registers the "vimsel" link scheme with the
// desktop: written under the user's applications folder when it is missing
// or names another program, then made the scheme's default handler.
class DesktopEntry {
public:
    static constexpr const char* fileName = "vimsel.desktop";

    // The file's text for the program at `executable`.
    static QString contents(const QString& executable);
    // $XDG_DATA_HOME/applications (~/.local/share/applications).
    static QString folder();
    // Writes the file when it differs; registers it for the scheme without
    // waiting. True when the file is in place.
    static bool install(const QString& executable);
};

} // namespace vimsel
