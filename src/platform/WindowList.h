#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vimsel::platform {

// The desktop's top-level windows as the window manager lists them.
// Synchronous and safe from any thread (its own server connection).
class WindowList {
public:
    struct Window {
        quint64 id = 0;             // the client window
        qint64 pid = 0;             // 0 when unknown
        QString appID;              // desktop-entry id, else WM_CLASS
        QString ownerName;          // the application's name; empty when unknown
        QString title;
        QRect bounds;               // global pixels, top-left origin, frame excluded
        int layer = 0;              // 0 for normal windows and dialogs
        std::optional<double> alpha;  // when the window sets an opacity
        // Not shown: minimised (_NET_WM_STATE_HIDDEN), unmapped or on
        // another desktop. Only allWindows() lists such windows.
        bool hidden = false;
        // False for an override-redirect window, which no window manager
        // manages (menus, tool tips, floating tool bars).
        bool managed = true;

        bool operator==(const Window&) const = default;
    };

    // A client the window manager manages, on any desktop, shown or not.
    struct Client {
        quint64 id = 0;
        qint64 pid = 0; // 0 when unknown
        QString appID;  // WM_CLASS
        QString title;
        bool hidden = false; // minimised or shaded away (_NET_WM_STATE_HIDDEN)
        // The desktop-entry id the toolkit names (_GTK_APPLICATION_ID,
        // _KDE_NET_WM_DESKTOP_FILE); empty when it names none.
        QString toolkitID;
        // A normal window the taskbar lists: no other window type, no
        // _NET_WM_STATE_SKIP_TASKBAR.
        bool taskbar = true;
        bool operator==(const Client&) const = default;
    };

    struct Clients {
        std::vector<Client> clients;
        // False when the list or a client's title could not be read.
        bool complete = true;
    };

    // Layers of windows that are not normal ones.
    static constexpr int floatingLayer = 3;   // kept above, utilities, toolbars
    static constexpr int dockLayer = 20;      // docks and panels
    static constexpr int popUpLayer = 101;    // menus, tool tips, notifications

    virtual ~WindowList() = default;
    // Mapped windows on the current desktop, front to back; desktop
    // windows left out. Empty when the list cannot be read.
    virtual std::vector<Window> onScreen() = 0;
    // The active window's id; none when no window is active.
    virtual std::optional<quint64> activeWindow() = 0;
    // Every managed client (_NET_CLIENT_LIST), on every desktop, in the
    // window manager's order.
    virtual Clients clients() = 0;
    // Every window of the stacking list, on every desktop, front to back,
    // shown or `hidden`; desktop windows left out. With `overrideRedirect`,
    // the mapped override-redirect windows that carry a WM_CLASS come
    // first, front to back. Empty when the list cannot be read.
    virtual std::vector<Window> allWindows(bool overrideRedirect) = 0;
    // A window's current title; none when it is gone or has none.
    virtual std::optional<QString> windowTitle(quint64 id) = 0;
};

} // namespace vimsel::platform
