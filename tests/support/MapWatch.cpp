#include "MapWatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace vimsel::test {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

MapWatch::MapWatch()
    : m_x(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_x))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &mask);
    m_pid = atom("_NET_WM_PID");
    m_name = atom("_NET_WM_NAME");
    m_utf8 = atom("UTF8_STRING");
    xcb_flush(m_x);
}

MapWatch::~MapWatch()
{
    xcb_disconnect(m_x);
}

bool MapWatch::ok() const
{
    return !xcb_connection_has_error(m_x);
}

std::optional<MapWatch::Clock::time_point> MapWatch::waitForMap(qint64 pid, const QString& title,
                                                                std::chrono::milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    const auto seen = [this, pid, &title](xcb_window_t window) {
        const std::optional<QString> name = titleOf(window, pid);
        if (!name)
            return false;
        m_mapped << *name;
        return name->contains(title);
    };
    while (ok() && Clock::now() < end) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_x), &std::free);
        if (!event) {
            pollfd fd{xcb_get_file_descriptor(m_x), POLLIN, 0};
            ::poll(&fd, 1, 50);
            continue;
        }
        const Clock::time_point at = Clock::now();
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            // Clients start as the root's children; their own map events
            // come once they are watched, and one mapped already counts.
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            if (created->parent != m_root || created->override_redirect)
                break;
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x, created->window, XCB_CW_EVENT_MASK, &mask);
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, created->window), nullptr),
                &std::free);
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && seen(created->window))
                return Clock::now();
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            if (mapped->event == mapped->window && !mapped->override_redirect && seen(mapped->window))
                return at;
            break;
        }
        default:
            break;
        }
    }
    return std::nullopt;
}

xcb_atom_t MapWatch::atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The title of a window of process `pid`; none for another's.
std::optional<QString> MapWatch::titleOf(xcb_window_t window, qint64 pid)
{
    Reply<xcb_get_property_reply_t> owner(
        xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) != 4
        || *static_cast<const quint32*>(xcb_get_property_value(owner.get())) != quint32(pid))
        return std::nullopt;
    Reply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, window, m_name, m_utf8, 0, 1024), nullptr), &std::free);
    return name ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                    xcb_get_property_value_length(name.get()))
                : QString();
}

} // namespace vimsel::test
