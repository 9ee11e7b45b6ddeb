/*
 * Plays the tray side of the XEmbed protocol over a connection of its own. claim() takes the
 * selection, announces the tray and starts a socket notifier; from then on readEvents() passes
 * dock requests to dock() and departures to undock(), which keep the list of docked icons. icons()
 * works through waiting events and then checks each frame with the server. It needs a working
 * connection, so claim() must have returned true first.
 */
#include "TrayManager.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vimsel::test {

namespace {

constexpr uint32_t requestDock = 0;

// xcb hands out replies allocated with malloc, which the caller has to free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_screen_t* firstScreen(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace

TrayManager::TrayManager(const QString& display)
{
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
}

TrayManager::~TrayManager()
{
    // The notifier goes first, because disconnecting closes the socket it watches.
    delete m_events;
    xcb_disconnect(m_connection);
}

// Waits for the server's answer, which can also move events into the connection's queue. An
// unknown name is created, so XCB_ATOM_NONE means that the request failed.
uint32_t TrayManager::atom(const char* name) const
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

bool TrayManager::claim(const QList<uint32_t>& colours)
{
    // xcb_connect() never returns null; a failed connection shows only here.
    if (xcb_connection_has_error(m_connection))
        return false;
    xcb_screen_t* screen = firstScreen(m_connection);
    m_owner = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // Set before the selection is taken, so a client that finds the tray can already read the
    // colours.
    if (!colours.isEmpty())
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_owner, atom("_NET_SYSTEM_TRAY_COLORS"),
                            XCB_ATOM_CARDINAL, 32, uint32_t(colours.size()), colours.constData());
    const uint32_t selection = atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(m_connection, m_owner, selection, XCB_CURRENT_TIME);
    // The clients that already run learn of the tray from the root.
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = screen->root;
    manager.type = atom("MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection;
    manager.data.data32[2] = m_owner;
    xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&manager));
    // The focus itself is not used: waiting for the reply makes sure that the server has worked
    // through the requests above before claim() returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!m_events) {
        m_events = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        connect(m_events, &QSocketNotifier::activated, this, &TrayManager::readEvents);
    }
    // The replies awaited above may have queued events already, for which the notifier would not
    // fire.
    readEvents();
    return true;
}

QList<QRect> TrayManager::icons()
{
    // A reply waited for reads the events that came before it into the
    // connection's queue, where the socket's notifier no longer sees them.
    readEvents();
    QList<QRect> places;
    xcb_screen_t* screen = firstScreen(m_connection);
    // Slot 0 on a 1920 x 1080 screen stands at x = 1920 - 24 = 1896 and y = 1080 - 24 = 1056, slot
    // 1 at x = 1872. The formula has to match the one in dock().
    for (const Docked& docked : m_docked)
        if (holds(docked.frame, docked.icon))
            places << QRect(screen->width_in_pixels - (docked.slot + 1) * (iconSize + 2),
                            screen->height_in_pixels - iconSize - 2, iconSize, iconSize);
    // The queries of holds() can queue events too. They are handled only after the loop, since
    // undock() and dock() change the list it walks.
    readEvents();
    return places;
}

void TrayManager::readEvents()
{
    const uint32_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client, as dock requests are; without the mask
        // their type would not match.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == opcode && message->data.data32[1] == requestDock)
                dock(message->data.data32[2]);
        } else if (type == XCB_DESTROY_NOTIFY) {
            undock(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == XCB_REPARENT_NOTIFY) {
            const auto* moved = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            const auto docked = std::find_if(m_docked.cbegin(), m_docked.cend(),
                                             [moved](const Docked& d) { return d.icon == moved->window; });
            // Docking itself causes a reparent event whose parent is the frame; only a move to
            // another parent means that the icon has left.
            if (docked != m_docked.cend() && moved->parent != docked->frame)
                undock(moved->window);
        }
        std::free(event);
    }
}

// An icon that is not in the list is ignored. The loop ends right after the removal, as the
// indexes behind it have shifted.
void TrayManager::undock(uint32_t icon)
{
    for (qsizetype i = 0; i < m_docked.size(); ++i) {
        if (m_docked[i].icon != icon)
            continue;
        xcb_destroy_window(m_connection, m_docked[i].frame);
        xcb_flush(m_connection);
        m_docked.removeAt(i);
        return;
    }
}

void TrayManager::dock(uint32_t icon)
{
    xcb_screen_t* screen = firstScreen(m_connection);
    int slot = 0;
    // Takes the lowest free slot, so the other icons stay put when one leaves: with slots 0 and 2
    // in use, the next icon gets 1.
    while (std::any_of(m_docked.cbegin(), m_docked.cend(), [slot](const Docked& d) { return d.slot == slot; }))
        ++slot;
    const uint32_t frame = xcb_generate_id(m_connection);
    // The values must follow the order of the mask bits: background, override-redirect, events.
    // Override-redirect keeps a window manager from handling the frame, and the event mask brings
    // the destroy and reparent events that readEvents() relies on.
    const uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, frame, screen->root,
                      int16_t(screen->width_in_pixels - (slot + 1) * (iconSize + 2)),
                      int16_t(screen->height_in_pixels - iconSize - 2), iconSize, iconSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // An icon destroyed before it reached the frame sends the frame no
    // DestroyNotify: the reparent is checked, and a failed one docks nothing.
    if (xcb_generic_error_t* error = xcb_request_check(m_connection,
                                                       xcb_reparent_window_checked(m_connection, icon, frame, 0, 0))) {
        std::free(error);
        xcb_destroy_window(m_connection, frame);
        xcb_flush(m_connection);
        return;
    }
    const uint32_t size[] = {iconSize, iconSize};
    xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_map_window(m_connection, frame);
    xcb_map_window(m_connection, icon);
    xcb_flush(m_connection);
    // Appended at the end whatever the slot, which keeps the list oldest first.
    m_docked.append({icon, frame, slot});
}

bool TrayManager::holds(uint32_t frame, uint32_t icon) const
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, frame), nullptr), &std::free);
    if (!tree)
        return false;
    // The children lie in the reply's own memory, so they are valid only as long as tree is.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::find(children, children + xcb_query_tree_children_length(tree.get()), icon)
        != children + xcb_query_tree_children_length(tree.get());
}

} // namespace vimsel::test
