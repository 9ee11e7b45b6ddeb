#pragma once

#include "platform/TrayHost.h"

#include <QString>

#include <optional>

struct xcb_connection_t;

namespace vimsel::platform {

// The tray on a Linux desktop. A StatusNotifierItem host (the tray Qt uses
// when one is registered on the session bus) draws theme icons itself and
// recolours symbolic ones; an XEmbed tray manager may publish the panel's
// colours in _NET_SYSTEM_TRAY_COLORS on its selection owner.
class LinuxTrayHost : public TrayHost {
public:
    // `display`: the X display to ask; empty for $DISPLAY.
    explicit LinuxTrayHost(const QString& display = {});
    ~LinuxTrayHost() override;

    // False without an X display: no tray host is found there.
    bool available() const { return m_connection != nullptr; }
    LinuxTrayHost(const LinuxTrayHost&) = delete;
    LinuxTrayHost& operator=(const LinuxTrayHost&) = delete;

    // Asked once: Qt picks its kind of tray once per process too.
    bool recoloursSymbolicIcons() override;
    std::optional<QColor> textColour() override;

private:
    bool askStatusNotifierHost();

    std::optional<bool> m_recolours;
    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
};

} // namespace vimsel::platform
