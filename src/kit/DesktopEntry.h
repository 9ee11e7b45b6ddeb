#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The main group of a freedesktop desktop entry file: what the app finder,
// the front app's kind and the settings' application names read. Files
// over 256 KB are not read.
struct DesktopEntry {
    QString id;   // file name without ".desktop"
    QString path;
    QString type; // "Application", "Link", …
    QString name; // untranslated
    // Translated names by locale key ("de", "pt_BR").
    QHash<QString, QString> localizedNames;
    QString icon; // a theme icon's name or an absolute file
    QStringList categories;
    QString startupWMClass; // the WM_CLASS its windows carry, when set
    bool hidden = false;

    static std::optional<DesktopEntry> read(const QString& path);
    // The name for `locale`: lang_COUNTRY, then lang, then untranslated.
    QString displayName(const QLocale& locale = QLocale()) const;
    // The desktop-entry folders in search order: $XDG_DATA_DIRS (default
    // /usr/local/share:/usr/share), then $XDG_DATA_HOME (default
    // ~/.local/share), each with "/applications".
    static QStringList applicationFolders();
};

} // namespace vimsel
