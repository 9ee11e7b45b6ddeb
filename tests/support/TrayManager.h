#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>

typedef struct xcb_connection_t xcb_connection_t;
class QSocketNotifier;

namespace vimsel::test {

// An XEmbed tray manager on a display, as a desktop panel's tray: owns the
// tray selection of screen 0 (publishing the panel's colours when given)
// and docks each icon that asks in a frame of its own along the bottom
// edge of the screen, from the right; a frame goes with its icon. Only a
// frame that the server says holds its icon counts as docked.
class TrayManager : public QObject {
public:
    explicit TrayManager(const QString& display);
    ~TrayManager() override;
    TrayManager(const TrayManager&) = delete;
    TrayManager& operator=(const TrayManager&) = delete;

    bool claim(const QList<uint32_t>& colours = {});
    // Where the icons docked now stand on the screen, oldest first; reads
    // what the server sent first.
    QList<QRect> icons();

    static constexpr int iconSize = 22;

private:
    void readEvents();
    void dock(uint32_t icon);
    void undock(uint32_t icon);
    bool holds(uint32_t frame, uint32_t icon) const;
    uint32_t atom(const char* name) const;

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_events = nullptr;
    uint32_t m_owner = 0;
    struct Docked {
        uint32_t icon;
        uint32_t frame;
        int slot;
    };
    QList<Docked> m_docked;
};

} // namespace vimsel::test
