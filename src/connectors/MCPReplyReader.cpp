#include "connectors/MCPReplyReader.h"

#include "connectors/ConnectorTools.h"

#include <QJsonDocument>
#include <QUtf8StringView>

#include <utility>

namespace vimsel {

namespace {

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// One line of `body` from `start`, without its line end; `next` is where
// the line after it starts (the body's end for its last line).
QByteArrayView lineAt(const QByteArray& body, qsizetype start, qsizetype& next)
{
    const qsizetype feed = body.indexOf('\n', start);
    const qsizetype end = feed < 0 ? body.size() : feed;
    next = feed < 0 ? body.size() : feed + 1;
    QByteArrayView line = QByteArrayView(body).sliced(start, end - start);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isData(QByteArrayView line)
{
    return line.startsWith("data:");
}

} // namespace

MCPReplyReader::MCPReplyReader(std::optional<int> id)
    : m_id(id)
{
}

bool MCPReplyReader::scan(const QByteArray& body)
{
    while (!m_reply && !m_invalid && body.indexOf('\n', m_line) >= 0) {
        qsizetype next = 0;
        const QByteArrayView line = lineAt(body, m_line, next);
        // A line feed is never inside a UTF-8 sequence: line by line is the
        // whole body's check.
        if (!QUtf8StringView(line).isValidUtf8()) {
            m_invalid = true;
        } else if (line.isEmpty()) {
            endEvent(body, m_line);
            m_event = next;
        } else if (isData(line)) {
            m_hasData = true;
        }
        m_line = next;
    }
    return m_reply || m_invalid;
}

void MCPReplyReader::endEvent(const QByteArray& body, qsizetype end)
{
    if (!m_hasData)
        return;
    m_hasData = false;
    // The event's data lines joined, read again from the body: nothing of a
    // stream is held twice while it arrives.
    QByteArray data;
    bool first = true;
    for (qsizetype at = m_event; at < end;) {
        qsizetype next = 0;
        const QByteArrayView line = lineAt(body, at, next);
        if (isData(line)) {
            if (!std::exchange(first, false))
                data += '\n';
            data += trimmedBlanks(line.sliced(5));
        }
        at = next;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonValue id = document.object().value(QStringLiteral("id"));
    if (!m_id || (id.isDouble() && id.toDouble() == *m_id))
        m_reply = document.object();
}

QJsonObject MCPReplyReader::finish(const QByteArray& body)
{
    if (m_reply)
        return *m_reply;
    QJsonParseError error;
    const QJsonDocument whole = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && whole.isObject())
        return whole.object();
    scan(body);
    // The last line, when no line feed ends it.
    if (!m_reply && !m_invalid && m_line < body.size()) {
        qsizetype next = 0;
        const QByteArrayView line = lineAt(body, m_line, next);
        m_invalid = !QUtf8StringView(line).isValidUtf8();
        m_hasData = m_hasData || isData(line);
        m_line = next;
    }
    if (!m_reply && !m_invalid)
        endEvent(body, body.size());
    if (m_reply)
        return *m_reply;
    throw ConnectorTools::Failure(ConnectorTools::Failure::Kind::invalidResponse);
}

} // namespace vimsel
