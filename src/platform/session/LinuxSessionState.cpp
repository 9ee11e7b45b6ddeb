#include "platform/session/LinuxSessionState.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <unistd.h>

namespace vimsel::platform {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

struct Saver {
    QString service;
    QString path;
    QString interface;
};

const Saver savers[] = {
    {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
     QStringLiteral("org.freedesktop.ScreenSaver")},
    {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
     QStringLiteral("org.gnome.ScreenSaver")},
};

// Runs `done` with the reply when it arrives, unless `owner` is gone.
template <typename Done>
void whenAnswered(const QDBusConnection& bus, const QDBusMessage& call, QObject* owner, Done done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

} // namespace

LinuxSessionState::LinuxSessionState(const QString& display, QObject* parent)
    : SessionState(parent)
    , m_display(XOpenDisplay(display.isEmpty() ? nullptr : display.toLocal8Bit().constData()))
{
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
        findSession();
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const Saver& saver : savers) {
            session.connect(QString(), saver.path, saver.interface, QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActive(bool)));
            readScreenSaver(saver.service, saver.path, saver.interface);
        }
    }
}

LinuxSessionState::~LinuxSessionState()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void LinuxSessionState::findSession()
{
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    QDBusMessage call = id.isEmpty()
                            ? QDBusMessage::createMethodCall(login1, managerPath, managerInterface,
                                                             QStringLiteral("GetSessionByPID"))
                            : QDBusMessage::createMethodCall(login1, managerPath, managerInterface,
                                                             QStringLiteral("GetSession"));
    if (id.isEmpty())
        call << quint32(::getpid());
    else
        call << QString::fromLocal8Bit(id);
    whenAnswered(QDBusConnection::systemBus(), call, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            watchSession(reply.arguments().first().value<QDBusObjectPath>());
    });
}

void LinuxSessionState::watchSession(const QDBusObjectPath& path)
{
    if (path.path().isEmpty())
        return;
    m_sessionPath = path.path();
    QDBusConnection::systemBus().connect(login1, m_sessionPath, propertiesInterface,
                                         QStringLiteral("PropertiesChanged"), this,
                                         SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readLockedHint();
}

void LinuxSessionState::readLockedHint()
{
    QDBusMessage call = QDBusMessage::createMethodCall(login1, m_sessionPath, propertiesInterface, QStringLiteral("Get"));
    call << sessionInterface << QStringLiteral("LockedHint");
    whenAnswered(QDBusConnection::systemBus(), call, this, [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        if (value.metaType() == QMetaType::fromType<bool>())
            m_lockedHint = value.toBool();
    });
}

void LinuxSessionState::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated)
{
    if (interface != sessionInterface)
        return;
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (hint != changed.cend() && hint->metaType() == QMetaType::fromType<bool>())
        m_lockedHint = hint->toBool();
    else if (invalidated.contains(QStringLiteral("LockedHint")))
        readLockedHint();
}

void LinuxSessionState::readScreenSaver(const QString& service, const QString& path, const QString& interface)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetActive"));
    whenAnswered(QDBusConnection::sessionBus(), call, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().first().metaType() == QMetaType::fromType<bool>())
            m_saverActive = m_saverActive || reply.arguments().first().toBool();
    });
}

void LinuxSessionState::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        Q_EMIT willSleep();
        return;
    }
    Q_EMIT systemWoke();
    Q_EMIT woke();
}

void LinuxSessionState::screenSaverActive(bool active)
{
    m_saverActive = active;
    if (!active)
        Q_EMIT woke();
}

bool LinuxSessionState::locked() const
{
    // The screen saver stands in for a session logind does not know.
    return m_lockedHint.value_or(m_saverActive);
}

bool LinuxSessionState::screensAsleep() const
{
    if (m_saverActive)
        return true;
    if (!m_display)
        return false;
    int event = 0;
    int error = 0;
    if (XScreenSaverQueryExtension(m_display, &event, &error)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        const bool on = info && XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info)
                        && info->state == ScreenSaverOn;
        XFree(info);
        if (on)
            return true;
    }
    if (DPMSQueryExtension(m_display, &event, &error) && DPMSCapable(m_display)) {
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        if (DPMSInfo(m_display, &level, &enabled) && enabled && level != DPMSModeOn)
            return true;
    }
    return false;
}

std::optional<double> LinuxSessionState::idleSeconds() const
{
    int event = 0;
    int error = 0;
    if (!m_display || !XScreenSaverQueryExtension(m_display, &event, &error))
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    std::optional<double> out;
    if (info && XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info))
        out = double(info->idle) / 1000.0;
    XFree(info);
    return out;
}

} // namespace vimsel::platform
