#pragma once

#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

namespace vimsel::test {

// The map events of the managed top-level windows on the display, watched
// on a connection of its own from before a program starts.
class MapWatch {
public:
    using Clock = std::chrono::steady_clock;

    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool ok() const;

    // When a managed window of process `pid` whose title holds `title` was
    // mapped; none within `limit`.
    std::optional<Clock::time_point> waitForMap(qint64 pid, const QString& title, std::chrono::milliseconds limit);
    // The titles of the windows of the processes waited for, in the order
    // they were seen mapped so far.
    QStringList mapped() const { return m_mapped; }

private:
    xcb_atom_t atom(const char* name);
    std::optional<QString> titleOf(xcb_window_t window, qint64 pid);

    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pid = 0, m_name = 0, m_utf8 = 0;
    QStringList m_mapped;
};

} // namespace vimsel::test
