#pragma once

#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vimsel::test {

// The windows restacked, moved or mapped among the root's children, as
// the root reports them to a connection of this watch's own (on DISPLAY).
class RootRestacks {
public:
    RootRestacks()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!ok())
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~RootRestacks() { xcb_disconnect(m_connection); }
    RootRestacks(const RootRestacks&) = delete;
    RootRestacks& operator=(const RootRestacks&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection); }

    // The window of each ConfigureNotify since the last call, in order.
    QList<quint32> take()
    {
        sync();
        QList<quint32> windows;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
                windows << reinterpret_cast<xcb_configure_notify_event_t*>(event)->window;
            std::free(event);
        }
        return windows;
    }

private:
    // Everything the server sent before now is in.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
};

} // namespace vimsel::test
