/*
 * Shapes overlay windows and keeps them on top through direct xcb requests on Qt's own X
 * connection. The constructor finds the connection, the root window and the extensions, then
 * listens on the root; without a connection the later calls do nothing. Events pass through the
 * native event filter, which turns a change of compositor into compositingChanged and other
 * clients' restacks into a delayed stackingChanged. keepAbove, which raises the overlays, causes
 * restacks of its own, so windows of this connection are left out of that signal.
 */
#include "platform/overlay/X11OverlayShaping.h"

#include <QGuiApplication>
#include <QList>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace vimsel::platform {

X11OverlayShaping::X11OverlayShaping(QObject* parent)
    : OverlayShaping(parent)
{
    // Single shot and started only while idle, so the signal comes a fixed time after the first
    // restack of a burst and a steady stream of them cannot put it off.
    m_restack.setSingleShot(true);
    m_restack.setInterval(burstMs);
    connect(&m_restack, &QTimer::timeout, this, &OverlayShaping::stackingChanged);

    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt's offscreen platform answers with no connection: no X display.
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen) {
        m_connection = nullptr;
        return;
    }
    m_root = screen->root;
    // The server gives each client a range of ids. With base 0x02a00000 and mask 0x001fffff,
    // window 0x02a00007 without its mask bits is 0x02a00000, the base, so it is ours.
    m_ownBase = xcb_get_setup(m_connection)->resource_id_base;
    m_ownMask = xcb_get_setup(m_connection)->resource_id_mask;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(m_connection, &xcb_shape_id);
    m_shape = shape && shape->present;

    const QByteArray name = "_NET_WM_CM_S0";
    // The 0 asks for the atom to be made if it does not exist yet, so a compositor that starts
    // later can still be followed.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr);
    if (atom) {
        m_compositorAtom = atom->atom;
        std::free(atom);
    }

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present && m_compositorAtom) {
        // The XFixes protocol wants the version agreed before any other request of the extension,
        // so the selection is watched only after a reply.
        xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr);
        if (version) {
            std::free(version);
            m_xfixes = true;
            m_xfixesEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(m_connection, m_root, m_compositorAtom,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }

    // Add substructure notes to whatever Qt already asked of the root window.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr);
    // Setting an event mask replaces this client's former one. Leaving out the bits already held
    // would cut Qt off from root window events it asked for.
    const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);

    // Read after the selection is watched: a change made in between still arrives as an event and
    // is compared with this value.
    m_compositing = readCompositing();
    qGuiApp->installNativeEventFilter(this);
}

X11OverlayShaping::~X11OverlayShaping()
{
    // The application object may already be gone when this one is destroyed.
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11OverlayShaping::readCompositing() const
{
    if (!m_connection || !m_compositorAtom)
        return false;
    // A selection nobody owns is answered with XCB_NONE, which means no compositor; a failed
    // request counts the same.
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositorAtom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

bool X11OverlayShaping::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is taken off before types are
    // compared.
    const quint8 type = event->response_type & 0x7f;
    if (m_xfixes && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        // The owner is asked for again instead of being read from the event, and only a real
        // change is told: one compositor taking over from another emits nothing.
        const bool now = readCompositing();
        if (now != m_compositing) {
            m_compositing = now;
            Q_EMIT compositingChanged();
        }
    } else if (type == XCB_MAP_NOTIFY) {
        // The event field names the window the notice was selected on. Only those that came
        // through the root concern top-level windows.
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == m_root)
            noteRestack(map->window);
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // The root's own configure notice is let through to Qt, which needs it to learn of screen
        // changes.
        if (configure->event == m_root && configure->window != m_root) {
            noteRestack(configure->window);
            // Qt takes any configure notice sent to the root for the root's
            // own and asks the server for every screen again; the notices of
            // its children come only because they are asked for here.
            return true;
        }
    } else if (type == XCB_CIRCULATE_NOTIFY) {
        const auto* circulate = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        if (circulate->event == m_root)
            noteRestack(circulate->window);
    }
    return false;
}

void X11OverlayShaping::noteRestack(quint32 window)
{
    // Our own raises would answer themselves forever; the rest of a burst
    // is answered with its first.
    if (!ours(window) && !m_restack.isActive())
        m_restack.start();
}

// Puts the overlays on top in order of level, but only if they are out of order or covered.
// Staying quiet otherwise matters, as each raise makes the server send new restack notices.
void X11OverlayShaping::keepAbove(const QList<Overlay>& overlays)
{
    if (!m_connection || overlays.isEmpty())
        return;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return;
    // Points into the reply, so the tree must stay allocated until the last use of children below.
    const xcb_window_t* children = xcb_query_tree_children(tree); // bottom to top
    const int count = xcb_query_tree_children_length(tree);
    QHash<xcb_window_t, int> place;
    place.reserve(count);
    for (int i = 0; i < count; ++i)
        place.insert(children[i], i);

    struct Placed {
        xcb_window_t window;
        int level;
        int at;
    };
    std::vector<Placed> placed;
    for (const Overlay& overlay : overlays) {
        // Only direct children of the root are found; an overlay that is not among them is
        // skipped.
        if (const auto found = place.constFind(xcb_window_t(overlay.window)); found != place.constEnd())
            placed.push_back({xcb_window_t(overlay.window), overlay.level, *found});
    }
    if (placed.empty()) {
        std::free(tree);
        return;
    }
    // Sorted by place, the levels must not fall. Level 2 at place 3 and level 1 at place 5 read 2,
    // 1, so the order is wrong; equal levels may stand either way.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
    const bool ordered = std::is_sorted(placed.begin(), placed.end(),
                                        [](const Placed& a, const Placed& b) { return a.level < b.level; });

    // Shown windows of other clients over the lowest overlay. Their menus,
    // tips and other windows past the window manager stand over ours, as
    // pop-ups do, and are left there: two clients that each raise over the
    // other's would never settle.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    // All requests go out before the first reply is read, so many windows cost about one round
    // trip instead of one each.
    for (int i = placed.front().at + 1; i < count; ++i) {
        if (!ours(children[i]))
            asked.push_back(xcb_get_window_attributes(m_connection, children[i]));
    }
    std::free(tree);
    bool covered = false;
    // Runs to the end even once covered is true: each reply has to be fetched and freed, or it
    // would stay queued on the connection.
    for (const xcb_get_window_attributes_cookie_t& cookie : asked) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(m_connection, cookie, nullptr);
        covered = covered
                  || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                      && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && !attributes->override_redirect);
        std::free(attributes);
    }
    if (ordered && !covered)
        return;

    // Stable, so overlays of the same level keep their present order among themselves.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.level < b.level; });
    const quint32 top = XCB_STACK_MODE_ABOVE;
    // Each raise goes to the very top, so the last one wins: levels 1, 2, 3 raised in that order
    // end with 3 uppermost.
    for (const Placed& overlay : placed)
        xcb_configure_window(m_connection, overlay.window, XCB_CONFIG_WINDOW_STACK_MODE, &top);
    xcb_flush(m_connection);
}

// Replaces the whole shape of the given kind. Rectangles are relative to the window and may
// overlap or come in any order, but the protocol carries 16-bit numbers, so larger coordinates do
// not fit.
void X11OverlayShaping::shape(quintptr window, int kind, const QList<QRect>& region)
{
    if (!available() || !window)
        return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(region.size()));
    for (const QRect& r : region)
        rects.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, xcb_shape_kind_t(kind), XCB_CLIP_ORDERING_UNSORTED,
                         xcb_window_t(window), 0, 0, quint32(rects.size()), rects.data());
    xcb_flush(m_connection);
}

void X11OverlayShaping::setInputRegion(quintptr window, const QList<QRect>& region)
{
    // An empty list leaves no input area at all, so the pointer reaches what lies below. For the
    // bounding shape an empty list means the opposite, no restriction.
    shape(window, XCB_SHAPE_SK_INPUT, region);
}

void X11OverlayShaping::setBoundingRegion(quintptr window, const QList<QRect>& region)
{
    if (region.isEmpty()) {
        if (available() && window) {
            // Setting no mask gives the window back its default full outline. An empty list of
            // rectangles would hide it instead.
            xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, xcb_window_t(window), 0, 0,
                           XCB_NONE);
            xcb_flush(m_connection);
        }
        return;
    }
    shape(window, XCB_SHAPE_SK_BOUNDING, region);
}

// Asks the server once per name and answers from the cache afterwards. Callers must have checked
// the connection.
quint32 X11OverlayShaping::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(key.size()), key.constData()), nullptr);
    const quint32 value = reply ? quint32(reply->atom) : quint32(XCB_ATOM_NONE);
    std::free(reply);
    m_atoms.insert(key, value);
    return value;
}

void X11OverlayShaping::keepOnAllDesktops(quintptr window)
{
    if (!m_connection || !window)
        return;
    const auto id = xcb_window_t(window);
    constexpr quint32 allDesktops = 0xFFFFFFFF;
    const quint32 wanted[] = {atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"),
                              atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_get_window_attributes_reply_t* attributes
        = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr);
    // Decides who writes the state: before mapping the client sets the properties itself,
    // afterwards they belong to the window manager and may only be requested.
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (!mapped) {
        // Read by the window manager when the window maps; Qt keeps states it did not set.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32,
                            1, &allDesktops);
        std::vector<quint32> states;
        xcb_get_property_reply_t* current = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024),
            nullptr);
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto* held = static_cast<const quint32*>(xcb_get_property_value(current));
            // The length is in bytes and an atom takes four: 12 bytes are three atoms.
            states.assign(held, held + xcb_get_property_value_length(current) / 4);
        }
        std::free(current);
        // The list is written back whole, so states already held are kept and only missing ones
        // added.
        for (const quint32 state : wanted)
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            quint32(states.size()), states.data());
    } else {
        // A managed window: the window manager is asked (source 1: an application).
        const auto ask = [&](quint32 type, std::array<quint32, 5> data) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = id;
            event.type = type;
            std::copy(data.begin(), data.end(), event.data.data32);
            // Sent to the root with the redirect mask, which is how the window manager gets to see
            // it.
            xcb_send_event(m_connection, 0, m_root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
        };
        ask(atom("_NET_WM_DESKTOP"), {allDesktops, 1, 0, 0, 0});
        // The leading 1 means add. One message holds at most two states, so the third needs a
        // message of its own, with 0 as its empty second place.
        ask(atom("_NET_WM_STATE"), {1, wanted[0], wanted[1], 1, 0});
        ask(atom("_NET_WM_STATE"), {1, wanted[2], 0, 1, 0});
    }
    xcb_flush(m_connection);
}

} // namespace vimsel::platform
