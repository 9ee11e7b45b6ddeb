#include "platform/tray/LinuxTrayHost.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vimsel::platform {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

LinuxTrayHost::LinuxTrayHost(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &m_screen);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

LinuxTrayHost::~LinuxTrayHost()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool LinuxTrayHost::recoloursSymbolicIcons()
{
    if (!m_recolours)
        m_recolours = askStatusNotifierHost();
    return *m_recolours;
}

bool LinuxTrayHost::askStatusNotifierHost()
{
    // The same test Qt makes before it chooses a StatusNotifierItem.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcherService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

std::optional<QColor> LinuxTrayHost::textColour()
{
    if (!m_connection)
        return std::nullopt;
    const xcb_atom_t selection = atom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screen));
    const xcb_atom_t colours = atom(m_connection, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE)
        return std::nullopt;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    // Twelve 16-bit channels: foreground, error, warning and success.
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, owner->owner, colours, XCB_ATOM_CARDINAL, 0, 12),
                               nullptr),
        &std::free);
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < int(3 * sizeof(uint32_t)))
        return std::nullopt;
    const auto* channels = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    const auto channel = [](uint32_t value) { return int(std::min<uint32_t>(value, 0xffff) >> 8); };
    return QColor(channel(channels[0]), channel(channels[1]), channel(channels[2]));
}

} // namespace vimsel::platform
