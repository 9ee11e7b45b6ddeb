#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vimsel {

namespace platform {
class WindowList;
}

// An application offered by an "Add app…" menu.
struct AppChoice {
    QString id;   // desktop-entry id, else WM_CLASS
    QString name;

    bool operator==(const AppChoice&) const = default;
};

// The applications with a window on the taskbar (any desktop, minimised
// or not), other than this one and those `excluding` names either way
// (a desktop id, or a macOS id through its Linux ids). An application's id
// is its toolkit's hint, else the entry whose StartupWMClass is its
// WM_CLASS, else the WM_CLASS; its name is its entry's, else the id. Sorted
// by name as the user's language sorts, case aside; equal names keep the
// window manager's order.
QList<AppChoice> runningAppChoices(platform::WindowList& windows, const QStringList& excluding);

// Each {id, name}, for a menu.
QVariantList appChoicesVariant(const QList<AppChoice>& choices);

} // namespace vimsel
