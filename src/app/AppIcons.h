#pragma once

#include <QByteArray>
#include <QIcon>
#include <QMap>
#include <QString>

class QPainter;
class QRectF;

namespace vimsel {

// The mark as the application's icon: installed into the user's hicolor
// icon theme, where the desktop entry's "Icon=vimsel" and a recolouring
// tray find it (with one symbolic icon per tray state), and set on every
// window of the application.
class AppIcons {
public:
    static constexpr const char* name = "vimsel";

    // $XDG_DATA_HOME/icons/hicolor (~/.local/share/icons/hicolor).
    static QString themeFolder();
    // Each icon file's content by its path inside the theme folder.
    static QMap<QString, QByteArray> files();
    // Writes the files that are missing or differ; true when all are in place.
    static bool install(const QString& themeFolder = AppIcons::themeFolder());
    // The largest picture of the application icon install() writes.
    static QString installedPicture(const QString& themeFolder = AppIcons::themeFolder());

    // The mark in white on an accent tile, filling `rect`.
    static void drawApplicationIcon(QPainter& painter, const QRectF& rect);
    // The application icon at the window icon's sizes, 16 to 128.
    static QIcon applicationIcon();
};

} // namespace vimsel
