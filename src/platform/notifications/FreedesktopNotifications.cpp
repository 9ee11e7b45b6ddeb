/*
 * Posts desktop notifications over the session bus, but holds them back until the server has told
 * whether it reads markup in bodies. A post goes out at once when the answer is known; otherwise
 * its text is queued and one capabilities call is started, whose callback stores the answer and
 * sends the queue in order. The answer is kept for the object's life.
 */
#include "platform/notifications/FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace vimsel::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// Posts waiting for the server's capabilities, at most.
constexpr size_t waitingLimit = 8;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject* parent)
    : QObject(parent)
{
}

void FreedesktopNotifications::post(const QString& title, const QString& body)
{
    // Tests that an answer is there, not that it is true: a server without markup takes this path
    // too.
    if (m_bodyMarkup) {
        send(title, body);
        return;
    }
    // With eight waiting, a ninth post is dropped, though it can still start the question below.
    if (m_waiting.size() < waitingLimit)
        m_waiting.emplace_back(title, body);
    if (m_asking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_asking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_asking = false;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            // No server: what waited is dropped; the next post asks again.
            m_waiting.clear();
            return;
        }
        m_bodyMarkup = !reply.arguments().isEmpty()
                       && reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
        auto waiting = std::exchange(m_waiting, {});
        for (const auto& [waitingTitle, waitingBody] : waiting)
            send(waitingTitle, waitingBody);
    });
}

void FreedesktopNotifications::send(const QString& title, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("suppress-sound"), true);
    // Id 0 replaces no earlier notification, and -1 leaves the expiry to the server.
    call << QStringLiteral("Vimsel") << quint32(0) << QString() << title
         << (m_bodyMarkup.value_or(false) ? body.toHtmlEscaped() : body) << QStringList() << hints << qint32(-1);
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace vimsel::platform
