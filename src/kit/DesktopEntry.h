#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The main group of a freedesktop desktop entry file: what the app finder
// and the front app's kind read. Files over 256 KB are not read.
struct DesktopEntry {
    QString id;   // file name without ".desktop"
    QString path;
    QString type; // "Application", "Link", …
    QString name; // untranslated
    QStringList categories;
    bool hidden = false;

    static std::optional<DesktopEntry> read(const QString& path);
    // The desktop-entry folders in search order: $XDG_DATA_DIRS (default
    // /usr/local/share:/usr/share), then $XDG_DATA_HOME (default
    // ~/.local/share), each with "/applications".
    static QStringList applicationFolders();
};

} // namespace vimsel
