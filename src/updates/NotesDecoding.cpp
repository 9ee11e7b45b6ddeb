#include "updates/NotesDecoding.h"

#include <QStringDecoder>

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

// The bytes in `encoding` as text; none when iconv doesn't know the name.
// A byte that starts no character of the set becomes a replacement
// character and the reading goes on after it; a character cut off at the
// end becomes one too.
std::optional<QString> throughIconv(const QByteArray& bytes, const QString& encoding)
{
    const iconv_t converter = ::iconv_open("UTF-8", encoding.toLatin1().constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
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
            ++in;
            --inLeft;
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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(bytes);
}

} // namespace vimsel
