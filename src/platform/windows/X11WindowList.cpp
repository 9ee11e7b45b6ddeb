#include "platform/windows/X11WindowList.h"

#include <QMutexLocker>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vimsel::platform {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

std::vector<quint32> cardinals(xcb_connection_t* c, quint32 window, quint32 property, quint32 type)
{
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

QByteArray bytes(xcb_connection_t* c, quint32 window, quint32 property, quint32 type)
{
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

} // namespace

X11WindowList::X11WindowList(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = screens.data->root;
}

X11WindowList::~X11WindowList()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

quint32 X11WindowList::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    auto reply = own(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, key.size(), name), nullptr));
    const quint32 value = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    m_atoms.insert(key, value);
    return value;
}

std::optional<quint64> X11WindowList::activeWindow()
{
    QMutexLocker locker(&m_lock);
    if (!m_connection)
        return std::nullopt;
    const std::vector<quint32> active = cardinals(m_connection, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == 0)
        return std::nullopt;
    return active.front();
}

WindowList::Clients X11WindowList::clients()
{
    QMutexLocker locker(&m_lock);
    Clients out;
    if (!m_connection) {
        out.complete = false;
        return out;
    }
    xcb_connection_t* c = m_connection;
    auto list = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list || list->format != 32) {
        out.complete = false;
        return out;
    }
    const auto* ids = static_cast<const quint32*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    const quint32 utf8 = atom("UTF8_STRING");
    const quint32 nameAtom = atom("_NET_WM_NAME");
    const quint32 hidden = atom("_NET_WM_STATE_HIDDEN");
    const quint32 skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const quint32 normal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    for (int i = 0; i < count; ++i) {
        Client client;
        client.id = ids[i];
        auto name = own(xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], nameAtom, utf8, 0, 4096), nullptr));
        if (!name) {
            // The window went away, or the server would not say.
            out.complete = false;
            continue;
        }
        client.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                         xcb_get_property_value_length(name.get()));
        if (client.title.isEmpty())
            client.title = QString::fromLatin1(bytes(c, ids[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        if (const std::vector<quint32> pid = cardinals(c, ids[i], atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); !pid.empty())
            client.pid = pid.front();
        const QList<QByteArray> names = bytes(c, ids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (names.size() >= 2)
            client.appID = QString::fromLocal8Bit(names.at(1));
        for (const char* hint : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
            if (client.toolkitID.isEmpty())
                client.toolkitID = QString::fromUtf8(bytes(c, ids[i], atom(hint), utf8));
        }
        const std::vector<quint32> states = cardinals(c, ids[i], atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        client.hidden = std::find(states.begin(), states.end(), hidden) != states.end();
        const std::vector<quint32> types = cardinals(c, ids[i], atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        client.taskbar = (types.empty() || types.front() == normal)
                         && std::find(states.begin(), states.end(), skipTaskbar) == states.end();
        out.clients.push_back(client);
    }
    return out;
}

std::vector<WindowList::Window> X11WindowList::onScreen()
{
    QMutexLocker locker(&m_lock);
    std::vector<Window> out = managedWindows();
    std::erase_if(out, [](const Window& window) { return window.hidden; });
    return out;
}

std::vector<WindowList::Window> X11WindowList::allWindows(bool overrideRedirect)
{
    QMutexLocker locker(&m_lock);
    std::vector<Window> out = overrideRedirect ? unmanagedWindows() : std::vector<Window>{};
    std::vector<Window> managed = managedWindows();
    out.insert(out.end(), managed.begin(), managed.end());
    return out;
}

std::optional<QString> X11WindowList::windowTitle(quint64 id)
{
    QMutexLocker locker(&m_lock);
    if (!m_connection)
        return std::nullopt;
    auto attributes = own(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, quint32(id)), nullptr));
    if (!attributes)
        return std::nullopt;
    const QString title = titleOf(quint32(id));
    if (title.isEmpty())
        return std::nullopt;
    return title;
}

QString X11WindowList::titleOf(quint32 id)
{
    xcb_connection_t* c = m_connection;
    const QByteArray title = bytes(c, id, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    return title.isEmpty() ? QString::fromLatin1(bytes(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                           : QString::fromUtf8(title);
}

void X11WindowList::readNames(Window& entry)
{
    xcb_connection_t* c = m_connection;
    const auto id = quint32(entry.id);
    if (const std::vector<quint32> pid = cardinals(c, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); !pid.empty())
        entry.pid = pid.front();
    entry.title = titleOf(id);
    // WM_CLASS: instance and class, each ended by a zero byte.
    const QList<QByteArray> names = bytes(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    if (names.size() >= 2) {
        entry.appID = QString::fromLocal8Bit(names.at(1));
        entry.ownerName = entry.appID;
    }
    if (const std::vector<quint32> opacity = cardinals(c, id, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
        !opacity.empty())
        entry.alpha = double(opacity.front()) / 0xffffffffu;
}

std::vector<WindowList::Window> X11WindowList::managedWindows()
{
    std::vector<Window> out;
    if (!m_connection)
        return out;
    xcb_connection_t* c = m_connection;
    const std::vector<quint32> stacking = cardinals(c, m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const std::vector<quint32> desktop = cardinals(c, m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    const quint32 typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const quint32 stateAtom = atom("_NET_WM_STATE");
    const QHash<quint32, int> typeLayers{
        {atom("_NET_WM_WINDOW_TYPE_NORMAL"), 0},
        {atom("_NET_WM_WINDOW_TYPE_DIALOG"), 0},
        {atom("_NET_WM_WINDOW_TYPE_UTILITY"), floatingLayer},
        {atom("_NET_WM_WINDOW_TYPE_TOOLBAR"), floatingLayer},
        {atom("_NET_WM_WINDOW_TYPE_SPLASH"), floatingLayer},
        {atom("_NET_WM_WINDOW_TYPE_DOCK"), dockLayer},
        {atom("_NET_WM_WINDOW_TYPE_MENU"), popUpLayer},
        {atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), popUpLayer},
        {atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"), popUpLayer},
        {atom("_NET_WM_WINDOW_TYPE_TOOLTIP"), popUpLayer},
        {atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"), popUpLayer},
    };
    const quint32 desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const quint32 hidden = atom("_NET_WM_STATE_HIDDEN");
    const quint32 above = atom("_NET_WM_STATE_ABOVE");

    for (auto window = stacking.rbegin(); window != stacking.rend(); ++window) {
        const quint32 id = *window;
        auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
        if (!attributes)
            continue;
        const std::vector<quint32> types = cardinals(c, id, typeAtom, XCB_ATOM_ATOM);
        if (!types.empty() && types.front() == desktopType)
            continue;
        const std::vector<quint32> onDesktop = cardinals(c, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
        const bool elsewhere = !desktop.empty() && !onDesktop.empty() && onDesktop.front() != 0xffffffffu
                               && onDesktop.front() != desktop.front();
        const std::vector<quint32> states = cardinals(c, id, stateAtom, XCB_ATOM_ATOM);

        Window entry;
        entry.id = id;
        entry.hidden = attributes->map_state != XCB_MAP_STATE_VIEWABLE || elsewhere
                       || std::find(states.begin(), states.end(), hidden) != states.end();
        entry.layer = types.empty() ? 0 : typeLayers.value(types.front(), floatingLayer);
        if (entry.layer == 0 && std::find(states.begin(), states.end(), above) != states.end())
            entry.layer = floatingLayer;
        auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
        auto origin = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, m_root, 0, 0), nullptr));
        if (!geometry || !origin)
            continue;
        entry.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        readNames(entry);
        out.push_back(entry);
    }
    return out;
}

std::vector<WindowList::Window> X11WindowList::unmanagedWindows()
{
    std::vector<Window> out;
    if (!m_connection)
        return out;
    xcb_connection_t* c = m_connection;
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    if (!tree)
        return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The root's children, bottom to top.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        const quint32 id = children[i];
        auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
        if (!attributes || !attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (bytes(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).isEmpty())
            continue;
        auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
        if (!geometry)
            continue;
        Window entry;
        entry.id = id;
        entry.managed = false;
        entry.layer = popUpLayer;
        entry.bounds = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        readNames(entry);
        out.push_back(entry);
    }
    return out;
}

} // namespace vimsel::platform
