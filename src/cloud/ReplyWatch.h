#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace vimsel {

// Waits for a reply to end, also when it is deleted before it finishes (its
// manager went away), so that a waiting coroutine never hangs. With
// `head`, the wait also ends as soon as the status line has arrived. The
// wait ends from the event loop.
class ReplyWatch : public QObject {
    Q_OBJECT
public:
    enum class Until { finished, head };

    ReplyWatch(QNetworkReply* reply, Until until);

    // Returns at once when the reply already ended (or has its head).
    QCoro::Task<> wait();
    // Ends the wait now, whatever the reply does.
    void stop() { end(); }
    // The reply, or null once it was deleted.
    QNetworkReply* reply() const { return m_reply.data(); }

Q_SIGNALS:
    void ended();

private:
    void end();

    QPointer<QNetworkReply> m_reply;
    bool m_ended = false;
};

} // namespace vimsel
