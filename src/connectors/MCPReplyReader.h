#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace vimsel {

// The JSON-RPC reply in an MCP answer body, read as the body grows: the
// whole body when it is one JSON object, else the first server-sent event
// carrying an object whose "id" is the one asked for (any object when no id
// is given). The event is found as soon as its blank line arrives, so the
// rest of a stream need not be read.
class MCPReplyReader {
public:
    explicit MCPReplyReader(std::optional<int> id);

    // Reads what was appended to `body` since the last call (the body only
    // grows); true once the reply is known, or the body is known to hold
    // none (not UTF-8).
    bool scan(const QByteArray& body);
    // At the end of the body: the reply; throws invalidResponse.
    QJsonObject finish(const QByteArray& body);

private:
    // Ends the event that starts at m_event and whose blank line is at `end`.
    void endEvent(const QByteArray& body, qsizetype end);

    std::optional<int> m_id;
    // Where the next line starts, and where the event being read starts.
    qsizetype m_line = 0;
    qsizetype m_event = 0;
    bool m_hasData = false;
    bool m_invalid = false;
    std::optional<QJsonObject> m_reply;
};

} // namespace vimsel
