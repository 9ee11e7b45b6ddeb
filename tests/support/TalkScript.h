#pragma once

#include "AccountPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace vimsel::test {

// A streamed Talk reply of the given lines.
inline AccountPeer::Reply talkReply(const QString& lines)
{
    const QByteArray delta = QJsonDocument(QJsonObject{{"text", lines}}).toJson(QJsonDocument::Compact);
    return AccountPeer::Reply::raw(200, "event: delta\ndata: " + delta + "\n\nevent: done\ndata: {}\n\n",
                                   "text/event-stream");
}

// The peer answers the next Talk requests with these replies, in order,
// ahead of its queues; gone with the scope.
class TalkScript {
public:
    TalkScript(AccountPeer& peer, QStringList replies) : m_peer(peer), m_replies(std::move(replies))
    {
        m_peer.setHandler([this](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
            if (request.method != "POST" || request.path != QLatin1String("/v1/talk") || m_replies.isEmpty())
                return std::nullopt;
            return talkReply(m_replies.takeFirst());
        });
    }
    ~TalkScript() { m_peer.setHandler({}); }
    TalkScript(const TalkScript&) = delete;
    TalkScript& operator=(const TalkScript&) = delete;

private:
    AccountPeer& m_peer;
    QStringList m_replies;
};

} // namespace vimsel::test
