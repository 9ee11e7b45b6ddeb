#include "server/HTTPRequestReader.h"

#include "kit/TextTrim.h"

#include <QStringDecoder>

namespace vimsel {

namespace {

const QByteArray headEnd("\r\n\r\n");

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Strict percent-decoding into UTF-8 text; none for a stray "%" or bytes
// that are not UTF-8.
std::optional<QString> percentDecoded(const QByteArray& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return std::nullopt;
        i += 2;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<qint64> HTTPRequestReader::contentLength(const QString& value)
{
    if (value.isEmpty())
        return 0;
    qint64 length = 0;
    for (const QChar c : value) {
        if (c < u'0' || c > u'9')
            return 0;
        length = length * 10 + (c.unicode() - u'0');
        if (length > maxRequestBytes)
            return std::nullopt;
    }
    return length;
}

bool HTTPRequestReader::readTarget(const QString& target, QString& path, QMap<QString, QString>& query)
{
    path = target;
    query.clear();
    if (!target.startsWith(u'/'))
        return false;
    QByteArray raw = target.toUtf8();
    if (const qsizetype fragment = raw.indexOf('#'); fragment >= 0)
        raw.truncate(fragment);
    const qsizetype mark = raw.indexOf('?');
    const std::optional<QString> decodedPath = percentDecoded(mark < 0 ? raw : raw.left(mark));
    if (!decodedPath)
        return false;
    QMap<QString, QString> items;
    if (mark >= 0) {
        for (const QByteArray& item : raw.mid(mark + 1).split('&')) {
            if (item.isEmpty())
                continue;
            const qsizetype equals = item.indexOf('=');
            const std::optional<QString> name = percentDecoded(equals < 0 ? item : item.left(equals));
            const std::optional<QString> value = percentDecoded(equals < 0 ? QByteArray() : item.mid(equals + 1));
            if (!name || !value)
                return false;
            items.insert(*name, *value);
        }
    }
    path = *decodedPath;
    query = std::move(items);
    return true;
}

HTTPRequestReader::State HTTPRequestReader::read(const QByteArray& received)
{
    if (m_bodyStart < 0) {
        const qsizetype end = received.indexOf(headEnd, std::max<qsizetype>(0, m_searched - 3));
        if (end < 0) {
            m_searched = received.size();
            return received.size() > maxRequestBytes ? State::tooLarge : State::incomplete;
        }
        m_bodyStart = end + headEnd.size();
        const State head = readHead(received.left(end));
        if (head != State::complete)
            return head;
        if (m_bodyStart + m_bodyLength > maxRequestBytes)
            return State::tooLarge;
    }
    if (received.size() - m_bodyStart < m_bodyLength)
        return State::incomplete;
    m_request.body = received.mid(m_bodyStart, m_bodyLength);
    return State::complete;
}

HTTPRequestReader::State HTTPRequestReader::readHead(const QByteArray& head)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(head);
    if (decoder.hasError())
        return State::malformed;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return State::malformed;
    m_request.method = words[0];
    readTarget(words[1], m_request.path, m_request.query);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        m_request.headers.insert(lines[i].left(colon).toLower(), trimmedSpaces(lines[i].mid(colon + 1)));
    }
    const std::optional<qint64> length = contentLength(m_request.header(QStringLiteral("content-length")).value_or(QString()));
    if (!length)
        return State::tooLarge;
    m_bodyLength = *length;
    return State::complete;
}

} // namespace vimsel
