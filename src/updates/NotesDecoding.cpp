#include "updates/NotesDecoding.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>

namespace vimsel {

namespace {

constexpr qsizetype maxBytes = 1000000;
// U+FFFD in UTF-8.
constexpr char replacement[] = "\xEF\xBF\xBD";

// A character-set name as IANA writes them ("Shift_JIS", "ISO-8859-1"),
// nothing iconv would read as options or a path.
bool isCharsetName(const QString& name)
{
    if (name.isEmpty() || name.size() > 40)
        return false;
    for (const QChar c : name) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                             c == u'-' || c == u'_' || c == u'.' || c == u':' || c == u'+';
        if (!allowed)
            return false;
    }
    return true;
}

// The bytes one character of `encoding` takes at least: 2 in UTF-16, 4 in
// UTF-32, else 1. Read off what one more "A" costs in the set.
size_t unitOf(const QByteArray& encoding)
{
    const iconv_t converter = ::iconv_open(encoding.constData(), "UTF-8");
    if (converter == iconv_t(-1))
        return 1;
    const auto sizeOf = [converter](QByteArray text) {
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* in = text.data();
        size_t inLeft = size_t(text.size());
        char* to = buffer;
        size_t outLeft = sizeof buffer;
        const bool done = ::iconv(converter, &in, &inLeft, &to, &outLeft) != size_t(-1)
            && ::iconv(converter, nullptr, nullptr, &to, &outLeft) != size_t(-1);
        return done ? sizeof buffer - outLeft : size_t(0);
    };
    const size_t one = sizeOf(QByteArrayLiteral("A"));
    const size_t two = sizeOf(QByteArrayLiteral("AA"));
    ::iconv_close(converter);
    return two > one && two - one <= 4 ? two - one : 1;
}

// The bytes in `encoding` as text; none when iconv doesn't know the name.
// A unit of the set (a byte; two in UTF-16, four in UTF-32) that starts no
// character becomes a replacement character and the reading goes on after
// it; a character cut off at the end becomes one too.
std::optional<QString> throughIconv(const QByteArray& bytes, const QString& encoding)
{
    const QByteArray name = encoding.toLatin1();
    const iconv_t converter = ::iconv_open("UTF-8", name.constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
    const size_t unit = unitOf(name);
    QByteArray out;
    out.reserve(bytes.size() * 2 + 16);
    char buffer[16384];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    // With no input left, one more call flushes what a stateful set holds.
    for (bool flushed = false; !flushed;) {
        char* to = buffer;
        size_t outLeft = sizeof buffer;
        const bool flushing = inLeft == 0;
        const size_t done = flushing ? ::iconv(converter, nullptr, nullptr, &to, &outLeft)
                                     : ::iconv(converter, &in, &inLeft, &to, &outLeft);
        const int error = done == size_t(-1) ? errno : 0;
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (error == E2BIG)
            continue;
        if (flushing) {
            flushed = true;
        } else if (error == EILSEQ) {
            out.append(replacement);
            const size_t skipped = std::min(unit, inLeft);
            in += skipped;
            inLeft -= skipped;
        } else if (error == EINVAL) {
            out.append(replacement);
            inLeft = 0;
        } else if (error != 0) {
            break;
        }
    }
    ::iconv_close(converter);
    return QString::fromUtf8(out);
}

} // namespace

QString decodeNotes(const QByteArray& data, const std::optional<QString>& encoding)
{
    const QByteArray bytes = data.left(maxBytes);
    if (encoding && isCharsetName(*encoding)) {
        if (std::optional<QString> text = throughIconv(bytes, *encoding))
            return *text;
    }
    // UTF-8 by the same reader, so that a character cut at the end counts
    // as one whether or not the set was named.
    if (std::optional<QString> text = throughIconv(bytes, QStringLiteral("UTF-8")))
        return *text;
    return QString::fromUtf8(bytes);
}

} // namespace vimsel
