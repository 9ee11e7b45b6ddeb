#include "server/HTTPRequestReader.h"

#include "kit/TextTrim.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace vimsel {

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes as text; none when they are not UTF-8.
std::optional<QString> utf8Text(QByteArrayView bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless: a sequence cut short at the end is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Strict percent-decoding into UTF-8 text; none for a stray "%" or bytes
// that are not UTF-8.
std::optional<QString> percentDecoded(QByteArrayView text)
{
    if (!text.contains('%'))
        return utf8Text(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return std::nullopt;
        i += 2;
    }
    return utf8Text(QByteArray::fromPercentEncoding(text.toByteArray()));
}

// A header's name in lower case, as QString::toLower() has it.
std::optional<QString> headerName(QByteArrayView name)
{
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && uchar(c) < 0x80;
    if (!ascii) {
        const std::optional<QString> text = utf8Text(name);
        return text ? std::optional<QString>(text->toLower()) : std::nullopt;
    }
    QString lowered(name.size(), Qt::Uninitialized);
    QChar* out = lowered.data();
    for (const char c : name)
        *out++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    return lowered;
}

// A header's value without spaces and tabs at either end.
std::optional<QString> headerValue(QByteArrayView value)
{
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value = value.sliced(1);
    while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
        value.chop(1);
    const std::optional<QString> text = utf8Text(value);
    // Other spaces than these two are trimmed as text.
    return text ? std::optional<QString>(trimmedSpaces(*text)) : std::nullopt;
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An absolute-form target's scheme, "http://" in any case.
bool isAbsoluteForm(QByteArrayView target)
{
    return target.size() >= 7 && QByteArrayView(target.first(7)).compare("http://", Qt::CaseInsensitive) == 0;
}

// The next word of `line` from `at`, words parted by spaces.
QByteArrayView nextWord(QByteArrayView line, qsizetype& at)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    const qsizetype start = at;
    while (at < line.size() && line[at] != ' ')
        ++at;
    return line.sliced(start, at - start);
}

} // namespace

std::optional<qint64> HTTPRequestReader::contentLength(const QString& value)
{
    qint64 length = 0;
    for (const QChar c : value) {
        length = length * 10 + (c.unicode() - u'0');
        if (length > maxRequestBytes)
            return std::nullopt;
    }
    return length;
}

bool HTTPRequestReader::readTarget(const QString& target, QString& path, QMap<QString, QString>& query)
{
    return readTarget(QByteArrayView(target.toUtf8()), path, query);
}

bool HTTPRequestReader::readTarget(QByteArrayView raw, QString& path, QMap<QString, QString>& query)
{
    // The raw target, unless it can be read.
    query.clear();
    path = utf8Text(raw).value_or(QString());
    if (!raw.startsWith('/'))
        return false;
    if (const qsizetype fragment = raw.indexOf('#'); fragment >= 0)
        raw.truncate(fragment);
    const qsizetype mark = raw.indexOf('?');
    const std::optional<QString> decodedPath = percentDecoded(mark < 0 ? raw : raw.first(mark));
    if (!decodedPath)
        return false;
    QMap<QString, QString> items;
    if (mark >= 0) {
        for (const QByteArrayView item : QByteArrayView(raw).sliced(mark + 1).toByteArray().split('&')) {
            if (item.isEmpty())
                continue;
            const qsizetype equals = item.indexOf('=');
            const std::optional<QString> name = percentDecoded(equals < 0 ? item : item.first(equals));
            const std::optional<QString> value = percentDecoded(equals < 0 ? QByteArrayView() : item.sliced(equals + 1));
            if (!name || !value)
                return false;
            items.insert(*name, *value);
        }
    }
    path = *decodedPath;
    query = std::move(items);
    return true;
}

HTTPRequestReader::State HTTPRequestReader::finished(State state)
{
    m_phase = Phase::done;
    m_state = state;
    m_line = QByteArray();
    m_afterHead = QByteArray();
    return state;
}

HTTPRequestReader::State HTTPRequestReader::read(QByteArrayView bytes)
{
    switch (m_phase) {
    case Phase::head:
        return readHead(bytes);
    case Phase::headRead:
        return State::headRead;
    case Phase::body:
        return readBodyBytes(bytes);
    case Phase::done:
        break;
    }
    return m_state;
}

HTTPRequestReader::State HTTPRequestReader::readHead(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    // Where the line being read starts in `bytes` (its start may be in
    // m_line already), and where the search for its end goes on.
    qsizetype lineStart = 0;
    qsizetype searched = 0;
    while (true) {
        const auto* newline = searched < size
            ? static_cast<const char*>(std::memchr(data + searched, '\n', size_t(size - searched)))
            : nullptr;
        const qsizetype end = newline ? newline - data : size;
        // The line so far, with its line end when it has one.
        const qsizetype lineBytes = m_line.size() + (newline ? end + 1 : end) - lineStart;
        const bool tooLong = lineBytes - (newline ? 2 : 1) > maxLineBytes;
        if (tooLong || m_headBytes + lineBytes > maxHeadBytes)
            return finished(m_requestLine ? State::headTooLarge : State::malformed);
        if (!newline) {
            m_line.append(data + lineStart, size - lineStart);
            return State::incomplete;
        }
        const bool afterReturn = end > lineStart ? data[end - 1] == '\r' : m_line.endsWith('\r');
        searched = end + 1;
        // A line feed alone does not end a line.
        if (!afterReturn)
            continue;
        QByteArrayView line;
        if (m_line.isEmpty()) {
            line = QByteArrayView(data + lineStart, end - 1 - lineStart);
        } else {
            m_line.append(data + lineStart, end - lineStart);
            m_line.chop(1);
            line = m_line;
        }
        m_headBytes += lineBytes;
        const State state = takeLine(line);
        m_line.clear();
        lineStart = searched;
        if (state == State::headRead) {
            m_afterHead = QByteArray(data + searched, size - searched);
            return state;
        }
        if (state != State::incomplete)
            return finished(state);
    }
}

HTTPRequestReader::State HTTPRequestReader::takeRequestLine(QByteArrayView line)
{
    m_requestLine = true;
    qsizetype at = 0;
    const std::optional<QString> method = utf8Text(nextWord(line, at));
    QByteArrayView target = nextWord(line, at);
    const QByteArrayView version = nextWord(line, at);
    if (!method || target.isEmpty() || !utf8Text(target) || (version != "HTTP/1.1" && version != "HTTP/1.0")
        || !nextWord(line, at).isEmpty())
        return State::malformed;
    m_request.method = *method;
    if (isAbsoluteForm(target)) {
        // "http://" and the host, then the path (none is "/").
        target = target.sliced(7);
        qsizetype end = 0;
        while (end < target.size() && target[end] != '/' && target[end] != '?' && target[end] != '#')
            ++end;
        const std::optional<QString> host = headerName(target.first(end));
        if (!host || host->isEmpty() || host->contains(u'@'))
            return State::malformed;
        m_request.targetHost = *host;
        target = target.sliced(end);
        if (target.isEmpty() || target.front() != '/')
            target = QByteArrayView("/");
    }
    readTarget(target, m_request.path, m_request.query);
    return State::incomplete;
}

HTTPRequestReader::State HTTPRequestReader::takeLine(QByteArrayView line)
{
    if (!m_requestLine)
        return takeRequestLine(line);
    if (line.isEmpty()) {
        m_bodyLength = contentLength(m_request.header(QStringLiteral("content-length")).value_or(QString()));
        m_phase = Phase::headRead;
        return State::headRead;
    }
    if (++m_headerLines > maxHeaderLines)
        return State::headTooLarge;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return utf8Text(line) ? State::incomplete : State::malformed;
    // A blank in a name (before the colon, or a folded line) could make
    // another reader see another header.
    const QByteArrayView rawName = line.first(colon);
    if (rawName.isEmpty() || rawName.contains(' ') || rawName.contains('\t'))
        return State::malformed;
    const std::optional<QString> name = headerName(rawName);
    const std::optional<QString> value = headerValue(line.sliced(colon + 1));
    if (!name || !value)
        return State::malformed;
    if (*name == QLatin1String("transfer-encoding"))
        return State::notImplemented;
    const bool once = *name == QLatin1String("content-length") || *name == QLatin1String("host");
    if ((once && m_request.headers.contains(*name)) || (*name == QLatin1String("content-length") && !isDigits(*value)))
        return State::malformed;
    m_request.headers.insert(*name, *value);
    return State::incomplete;
}

HTTPRequestReader::State HTTPRequestReader::readBody(qint64 most)
{
    if (m_phase != Phase::headRead)
        return m_phase == Phase::done ? m_state : State::incomplete;
    m_leftBytes = !m_afterHead.isEmpty() || declaresBody();
    if (most <= 0 || m_bodyLength == 0)
        return finished(State::complete);
    if (!m_bodyLength || *m_bodyLength > most || m_headBytes + *m_bodyLength > maxRequestBytes)
        return finished(State::bodyTooLarge);
    // Room for the whole body at once: it never grows.
    m_request.body.reserve(*m_bodyLength);
    m_phase = Phase::body;
    const QByteArray first = std::exchange(m_afterHead, QByteArray());
    return readBodyBytes(first);
}

HTTPRequestReader::State HTTPRequestReader::readBodyBytes(QByteArrayView bytes)
{
    const qint64 wanted = m_bodyLength.value_or(0) - m_request.body.size();
    m_leftBytes = bytes.size() > wanted;
    m_request.body.append(bytes.first(std::min<qint64>(wanted, bytes.size())));
    return m_request.body.size() < m_bodyLength.value_or(0) ? State::incomplete : finished(State::complete);
}

} // namespace vimsel
