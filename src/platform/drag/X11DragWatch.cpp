#include "platform/drag/X11DragWatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace vimsel::platform {

X11DragWatch::X11DragWatch(QObject* parent)
    : DragWatch(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt's offscreen platform answers with no connection: no X display.
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    xcb_xfixes_query_version_reply_t* version =
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr);
    if (!version)
        return;
    std::free(version);
    const QByteArray name = "XdndSelection";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr);
    if (!atom)
        return;
    m_selection = atom->atom;
    std::free(atom);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_xfixes_select_selection_input(m_connection, screen->root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(m_connection);
    m_event = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    qGuiApp->installNativeEventFilter(this);
}

X11DragWatch::~X11DragWatch()
{
    if (qGuiApp && m_event)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11DragWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_event)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection || notify->owner == XCB_NONE)
        return false;
    // Every id this connection makes carries its resource base.
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    if ((notify->owner & ~setup->resource_id_mask) == setup->resource_id_base)
        return false;
    Q_EMIT dragStarted();
    return false;
}

} // namespace vimsel::platform
