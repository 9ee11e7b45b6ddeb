/*
 * Turns the arriving bytes of an event stream into lines, events and finally one answer or
 * failure. feed() cuts the lines and keeps an unfinished tail in m_partial; handleLine() remembers
 * the last event name, and handleData() applies a data line under it. Delta payloads first go
 * through quickText(), which builds no JSON document, and fall back to QJsonDocument when it is
 * unsure. Callbacks run synchronously inside feed(). Once the state leaves reading, feed() handles
 * no further lines; finish() must be called at the end of the bytes to turn a stream still reading
 * into a failure.
 */
#include "cloud/ServerEventReader.h"

#include "cloud/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <cstring>


namespace vimsel {

namespace {

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.sliced(from, to - from);
}

// The "text" of a delta payload, read without building a JSON document, for
// the common shape: one flat object whose members are all strings. Anything
// else (numbers, nesting, surrogate escapes, control characters, invalid
// UTF-8, a repeated "text") is left to the full parser, so the answer is
// always the one QJsonDocument gives.
struct QuickText {
    // unsure sends the payload to the full parser; noText means a well-formed object without
    // "text", whose line can be dropped at once.
    enum class Kind { unsure, noText, text } kind = Kind::unsure;
    QString text;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one BMP code point as UTF-8; never more bytes than its escape.
char* writeUtf8(char* out, char32_t code)
{
    // U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9, two for a
    // six-byte escape.
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isValidUtf8(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is p[extra], so more than `extra` bytes must be left, or the
        // sequence is cut short.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // E0 80 80 decodes to 0 and is refused as overlong; ED A0 80 decodes to 0xD800 and is
        // refused as a surrogate.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

// Bytes that need no look inside a string: printable ASCII but the quote
// and the backslash.
constexpr auto plainStringByte = [] {
    // Bytes from 0x80 up stay false, so that the scan stops at them and can note that the string
    // is not pure ASCII.
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[size_t(c)] = c != '"' && c != '\\';
    return table;
}();

struct StringScan {
    qsizetype end = -1; // after the closing quote; -1 when unusable
    bool ascii = true;  // only ASCII bytes
    // When set, the text lies in the caller's buffer; otherwise it is a slice of the input.
    bool escaped = false;
};

// Scans a string from just after its opening quote. With `out`, escapes
// are resolved into it (from the first escape on; earlier bytes included).
StringScan scanString(QByteArrayView in, qsizetype at, QByteArray* out)
{
    StringScan scan;
    const char* data = in.data();
    const qsizetype size = in.size();
    const qsizetype from = at;
    // Start of the bytes not yet copied to `out`; flush() copies from here up to its argument.
    qsizetype run = at;
    // The resolved text is never longer than the escaped one.
    char* write = nullptr;
    auto flush = [&](qsizetype until) {
        std::memcpy(write, data + run, size_t(until - run));
        write += until - run;
    };
    while (at < size) {
        // Plain bytes in one sweep.
        while (at < size && plainStringByte[static_cast<unsigned char>(data[at])])
            ++at;
        if (at >= size)
            break;
        const unsigned char c = static_cast<unsigned char>(data[at]);
        if (c == '"') {
            // Without an escape `out` was not touched, and the caller takes the bytes straight
            // from the input.
            if (scan.escaped) {
                flush(at);
                out->resize(write - out->data());
            }
            scan.end = at + 1;
            return scan;
        }
        // A raw control character is not allowed in a JSON string; `end` is still -1, which tells
        // the caller to give up.
        if (c < 0x20)
            return scan;
        // Accepted without a check here; quickText() validates the bytes of "text" later and gives
        // up on other strings that contain them.
        if (c >= 0x80) {
            scan.ascii = false;
            ++at;
            continue;
        }
        // A backslash.
        if (!out || at + 1 >= size)
            return scan;
        // The first escape sizes the buffer for all the input left. Later writes need no bounds
        // check, as an escape never yields more bytes than it takes up, and `write` stays valid
        // because the next resize is at the closing quote.
        if (!scan.escaped) {
            scan.escaped = true;
            out->resize(size - from);
            write = out->data();
        }
        flush(at);
        const char escape = data[at + 1];
        at += 2;
        switch (escape) {
        case '"': *write++ = '"'; break;
        case '\\': *write++ = '\\'; break;
        case '/': *write++ = '/'; break;
        case 'b': *write++ = '\b'; break;
        case 'f': *write++ = '\f'; break;
        case 'n': *write++ = '\n'; break;
        case 'r': *write++ = '\r'; break;
        case 't': *write++ = '\t'; break;
        case 'u': {
            // `at` is already past the "u", so the four digits are data[at] to data[at + 3].
            if (at + 4 > size)
                return scan;
            char32_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexValue(data[at + i]);
                if (digit < 0)
                    return scan;
                code = code * 16 + char32_t(digit);
            }
            at += 4;
            // Surrogate pairs are left to the full parser.
            if (code >= 0xD800 && code <= 0xDFFF)
                return scan;
            write = writeUtf8(write, code);
            break;
        }
        default:
            return scan;
        }
        // The escape itself must not be copied, so the next plain run starts behind it.
        run = at;
    }
    return scan;
}

QuickText quickText(QByteArrayView in, QByteArray& unescaped)
{
    unescaped.resize(0); // keeps its capacity from line to line
    QuickText result;
    const char* data = in.data();
    const qsizetype size = in.size();
    qsizetype at = 0;
    auto skip = [&] {
        while (at < size && isBlank(data[at]))
            ++at;
    };
    skip();
    bool sawText = false;
    StringScan text;
    qsizetype textFrom = 0;
    // The usual payload is exactly {"text":"..."}.
    if (size - at >= 11 && std::memcmp(data + at, "{\"text\":\"", 9) == 0) {
        // The shortest such payload, {"text":""}, has 11 bytes: nine up to the opening quote of
        // the value, then a quote and a brace.
        textFrom = at + 9;
        text = scanString(in, textFrom, &unescaped);
        // When more members follow, `at` still points at the opening brace, and the general loop
        // below reads the object again from its start.
        if (text.end > 0 && text.end < size && data[text.end] == '}') {
            at = text.end + 1;
            sawText = true;
        }
    }
    // Any other flat object of strings: "key": "value" pairs.
    auto members = [&]() -> bool {
        // Each round expects `at` on the opening quote of a key, so a comma followed by a brace
        // ends as unsure.
        for (;;) {
            if (at >= size || data[at] != '"')
                return false;
            const qsizetype keyFrom = at + 1;
            const StringScan key = scanString(in, keyFrom, nullptr);
            // A key with an escape has end -1, since no buffer was passed. Non-ASCII keys are
            // given up too, because their UTF-8 has not been checked.
            if (key.end < 0 || !key.ascii)
                return false;
            // `end` is behind the closing quote: for {"text" the key starts at 2 and ends at 7,
            // and 7 - 1 - 2 = 4.
            const bool isText = key.end - 1 - keyFrom == 4 && std::memcmp(data + keyFrom, "text", 4) == 0;
            at = key.end;
            skip();
            if (at >= size || data[at] != ':')
                return false;
            ++at;
            skip();
            if (at >= size || data[at] != '"')
                return false;
            if (isText) {
                if (sawText)
                    return false;
                sawText = true;
                textFrom = at + 1;
                text = scanString(in, textFrom, &unescaped);
                if (text.end < 0)
                    return false;
                at = text.end;
            } else {
                const StringScan value = scanString(in, at + 1, nullptr);
                if (value.end < 0 || !value.ascii)
                    return false;
                at = value.end;
            }
            skip();
            if (at < size && data[at] == ',') {
                ++at;
                skip();
                continue;
            }
            if (at < size && data[at] == '}') {
                ++at;
                return true;
            }
            return false;
        }
    };
    if (!sawText) {
        if (at >= size || data[at] != '{')
            return result;
        ++at;
        skip();
        // An empty object is complete here and comes out as noText.
        if (at < size && data[at] == '}')
            ++at;
        else if (!members())
            return result;
    }
    skip();
    // Anything but blanks after the closing brace makes the payload unsure.
    if (at != size)
        return result;
    if (!sawText) {
        result.kind = QuickText::Kind::noText;
        return result;
    }
    // For {"text":"hi"} textFrom is 9 and end is 12, which leaves 2 bytes. The view copies
    // nothing, so it is valid only while the payload and `unescaped` are unchanged.
    const QByteArrayView bytes =
        text.escaped ? QByteArrayView(unescaped) : QByteArrayView(data + textFrom, text.end - 1 - textFrom);
    if (text.ascii && !text.escaped) {
        result.text = QString::fromLatin1(bytes);
    } else {
        if (!isValidUtf8(bytes))
            return QuickText();
        result.text = QString::fromUtf8(bytes);
    }
    result.kind = QuickText::Kind::text;
    return result;
}

std::optional<QJsonObject> parseObject(QByteArrayView payload)
{
    QJsonParseError error;
    // fromRawData wraps the payload without copying it, so its bytes must stay valid while the
    // parser runs.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.data(), payload.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

ServerEventReader::ServerEventReader(std::function<void(const QString&)> onDelta,
                                     std::function<void()> onSearch)
    : m_onDelta(std::move(onDelta))
    , m_onSearch(std::move(onSearch))
{
}

ServerEventReader::State ServerEventReader::feed(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    // The last bytes ended in a CR, so an LF at the start of these belongs to the same line end.
    // Empty input leaves the flag set for the next call.
    if (m_skipLineFeed && size > 0) {
        m_skipLineFeed = false;
        if (data[0] == '\n')
            at = 1;
    }
    while (at < size && m_state == State::reading) {
        // The next LF, or a CR before it.
        const void* lineFeed = std::memchr(data + at, '\n', size_t(size - at));
        // The search for a CR stops at the LF found, so the earlier of the two ends the line; for
        // "x\r\n" that is the CR, and the LF is skipped below.
        qsizetype end = lineFeed ? static_cast<const char*>(lineFeed) - data : size;
        if (const void* carriage = std::memchr(data + at, '\r', size_t(end - at)))
            end = static_cast<const char*>(carriage) - data;
        // No line end yet: the tail waits in m_partial for the next call.
        if (end == size) {
            m_partial.append(data + at, size - at);
            break;
        }
        const QByteArrayView piece(data + at, end - at);
        if (m_partial.isEmpty()) {
            handleLine(piece);
        } else {
            m_partial.append(piece);
            // Moved into a local first, so that m_partial is empty again before handleLine() runs
            // the callbacks, while the line keeps its bytes alive.
            const QByteArray line = std::move(m_partial);
            m_partial = QByteArray();
            handleLine(line);
        }
        at = end + 1;
        if (data[end] == '\r') {
            if (at < size) {
                if (data[at] == '\n')
                    ++at;
            } else {
                // Whether an LF follows is known only from the next bytes. The line is handled
                // already, so a piece of text is not held back for it.
                m_skipLineFeed = true;
            }
        }
    }
    return m_state;
}

ServerEventReader::State ServerEventReader::finish()
{
    // After done or failed this changes nothing in the outcome, so a repeated call is harmless.
    m_partial.clear();
    if (m_state == State::reading)
        fail(QString::fromLatin1(cutOffMessage));
    return m_state;
}

CloudResult<QString> ServerEventReader::result() const
{
    switch (m_state) {
    case State::done:
        // An empty "text" in the "done" event still counts as the answer; the joined pieces are
        // used only when it had no string there.
        return m_final.value_or(m_answer);
    case State::failed:
        return CloudFailure::server(502, m_failure);
    case State::reading:
        break;
    }
    return CloudFailure::server(502, QString::fromLatin1(cutOffMessage));
}

QString ServerEventReader::describePrompt(const QJsonObject& prompt)
{
    auto part = [&prompt](const char* key) {
        return plainJsonText(prompt.value(QLatin1String(key)));
    };
    return QStringLiteral("talk: prompt ") + part("profile") + QStringLiteral(" v") + part("version")
        + QStringLiteral(" core v") + part("core_version");
}

void ServerEventReader::handleLine(QByteArrayView line)
{
    auto startsWith = [&line](const char* prefix, qsizetype length) {
        return line.size() >= length && std::memcmp(line.data(), prefix, size_t(length)) == 0;
    };
    // A blank line changes nothing: m_event stays in force until the next "event:" line, and each
    // data line is handled by itself.
    if (line.isEmpty())
        return;
    if (line[0] == 'e' && startsWith("event:", 6)) {
        // "event:delta" and "event: delta" both name delta. An unknown name sets none, which makes
        // the data lines after it be skipped.
        const QByteArrayView name = trimBlanks(line.sliced(6));
        if (name == "delta")
            m_event = Event::delta;
        else if (name == "search")
            m_event = Event::search;
        else if (name == "done")
            m_event = Event::done;
        else if (name == "error")
            m_event = Event::error;
        else
            m_event = Event::none;
        return;
    }
    // A blank after "data:" may stay, as both JSON readers skip leading white space.
    if (line[0] == 'd' && m_event != Event::none && startsWith("data:", 5))
        handleData(line.sliced(5));
}

void ServerEventReader::handleData(QByteArrayView payload)
{
    // Returning here saves the parse and lets the search case below call m_onSearch without a
    // check.
    if (m_event == Event::search && !m_onSearch)
        return;
    if (m_event == Event::delta) {
        QuickText quick = quickText(payload, m_scratch);
        if (quick.kind == QuickText::Kind::noText)
            return;
        if (quick.kind == QuickText::Kind::text) {
            // The answer grows before the callback runs, so answer() already includes the piece
            // when onDelta asks for it.
            m_answer += quick.text;
            if (m_onDelta)
                m_onDelta(quick.text);
            return;
        }
    }
    const std::optional<QJsonObject> object = parseObject(payload);
    // A payload that is not a JSON object is dropped, also for "done" and "error"; the stream then
    // stays in reading.
    if (!object)
        return;
    switch (m_event) {
    case Event::delta: {
        const QJsonValue text = object->value(QLatin1String("text"));
        if (!text.isString())
            return;
        const QString piece = text.toString();
        m_answer += piece;
        if (m_onDelta)
            m_onDelta(piece);
        return;
    }
    case Event::search:
        m_onSearch();
        return;
    case Event::done: {
        const QJsonValue prompt = object->value(QLatin1String("prompt"));
        if (prompt.isObject())
            m_promptLine = describePrompt(prompt.toObject());
        const QJsonValue text = object->value(QLatin1String("text"));
        if (text.isString())
            m_final = text.toString();
        m_state = State::done;
        return;
    }
    case Event::error: {
        const QJsonValue error = object->value(QLatin1String("error"));
        const QJsonValue message = object->value(QLatin1String("message"));
        // "refusal" is passed over in favour of the message: {"error":"refusal","message":"No"}
        // fails with "No", whereas {"error":"busy","message":"No"} fails with "busy". A refusal
        // without a message ends as "stream failed".
        if (error.isString() && error.toString() != QLatin1String("refusal"))
            fail(error.toString());
        else if (message.isString())
            fail(message.toString());
        else
            fail(QStringLiteral("stream failed"));
        return;
    }
    // handleLine() already holds back data lines without a known event; the case completes the
    // switch.
    case Event::none:
        return;
    }
}

void ServerEventReader::fail(QString message)
{
    m_failure = std::move(message);
    m_state = State::failed;
}

} // namespace vimsel
