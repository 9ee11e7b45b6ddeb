#pragma once

#include "server/HTTPResponse.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace vimsel {

class HTTPServer;

// The way back to the client of one request, usable from any thread: the
// answer is handed to the server's loop (made there, it is written once
// the event at hand is done) and dropped when the client is gone (or the
// server stopped).
class HTTPReply {
public:
    // Where answers go while the server runs; emptied when it stops.
    struct Mailbox {
        std::mutex mutex;
        HTTPServer* server = nullptr;
    };

    HTTPReply() = default;
    HTTPReply(std::shared_ptr<Mailbox> mailbox, quint64 id)
        : m_mailbox(std::move(mailbox))
        , m_id(id)
    {
    }

    // Names the connection, unique in the process.
    quint64 id() const { return m_id; }

    // `undelivered` runs on the server's thread when the answer could not
    // be written.
    void send(HTTPResponse response, std::function<void()> undelivered = {}) const;
    // `closed` runs on the server's thread if the client leaves first.
    void watchClose(std::function<void()> closed) const;

private:
    template <typename Work>
    void post(Work work) const;

    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_id = 0;
};

} // namespace vimsel
