#include "cloud/ReplyWatch.h"

#include "kit/SignalWait.h"

namespace vimsel {

ReplyWatch::ReplyWatch(QNetworkReply* reply, Until until)
    : m_reply(reply)
{
    connect(reply, &QNetworkReply::finished, this, &ReplyWatch::end);
    connect(reply, &QObject::destroyed, this, &ReplyWatch::end);
    if (until == Until::head) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                end();
        });
    }
    if (reply->isFinished())
        m_ended = true;
}

QCoro::Task<> ReplyWatch::wait()
{
    if (m_ended)
        co_return;
    co_await waitForSignal(this, &ReplyWatch::ended);
}

void ReplyWatch::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // The waiting coroutine resumes from the event loop, never inside the
    // reply's own signal, so it may delete the reply and this watch.
    QMetaObject::invokeMethod(this, &ReplyWatch::ended, Qt::QueuedConnection);
}

} // namespace vimsel
