#include "platform/desktop/PortalDesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vimsel::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");

// The portal wraps values in variants, sometimes twice.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QObject* parent)
    : DesktopAppearance(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearance, QStringLiteral("color-scheme"));
    read(gnomeInterface, QStringLiteral("enable-animations"));
    read(gnomeInterface, QStringLiteral("cursor-size"));
}

bool PortalDesktopAppearance::darkFromColorScheme(const QVariant& value)
{
    // 1 is "prefer dark"; 0 (no preference) and 2 (prefer light) are light.
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    return ok && scheme == 1;
}

bool PortalDesktopAppearance::reduceMotionFromAnimations(const QVariant& value)
{
    const QVariant plain = unwrap(value);
    return plain.typeId() == QMetaType::Bool && !plain.toBool();
}

void PortalDesktopAppearance::read(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QVariant> reply = *watcher;
        if (!reply.isError())
            apply(group, key, reply.value());
    });
}

void PortalDesktopAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    apply(group, key, value.variant());
}

void PortalDesktopAppearance::apply(const QString& group, const QString& key, const QVariant& value)
{
    if (group == appearance && key == QStringLiteral("color-scheme")) {
        m_dark = darkFromColorScheme(value);
        Q_EMIT changed();
    } else if (group == gnomeInterface && key == QStringLiteral("enable-animations")) {
        m_reduceMotion = reduceMotionFromAnimations(value);
        Q_EMIT changed();
    } else if (group == gnomeInterface && key == QStringLiteral("cursor-size")) {
        bool ok = false;
        const int size = unwrap(value).toInt(&ok);
        m_cursorSize = ok && size > 0 && size < 1024 ? size : 0;
        Q_EMIT changed();
    }
}

} // namespace vimsel::platform
