#pragma once

#include "platform/WindowList.h"

#include <QHash>
#include <QMutex>

struct xcb_connection_t;

namespace vimsel::platform {

// The EWMH client list (_NET_CLIENT_LIST_STACKING) on its own X
// connection: pids from _NET_WM_PID, layers from the window type and
// state, titles from _NET_WM_NAME; override-redirect windows from the
// root's children.
class X11WindowList final : public WindowList {
public:
    // `display`: an X display name; empty for $DISPLAY.
    explicit X11WindowList(const QString& display = {});
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    bool available() const { return m_connection; }
    std::vector<Window> onScreen() override;
    std::optional<quint64> activeWindow() override;
    Clients clients() override;
    std::vector<Window> allWindows(bool overrideRedirect) override;
    std::optional<QString> windowTitle(quint64 id) override;

private:
    quint32 atom(const char* name);
    // With the lock held.
    std::vector<Window> managedWindows();
    std::vector<Window> unmanagedWindows();
    QString titleOf(quint32 id);
    // The pid, title, WM_CLASS and opacity.
    void readNames(Window& entry);

    QMutex m_lock;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QHash<QByteArray, quint32> m_atoms;
};

} // namespace vimsel::platform
