#include "updates/NotesDecoding.h"

#include <QStringDecoder>


#include <iconv.h>

namespace vimsel {

namespace {

constexpr qsizetype maxBytes = 1000000;

std::optional<QString> throughIconv(const QByteArray& bytes, const QString& encoding)
{
    const iconv_t converter = ::iconv_open("UTF-8", encoding.toLatin1().constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = ::iconv(converter, &in, &inLeft, &to, &outLeft);
    ::iconv_close(converter);
    if (done == size_t(-1))
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace

QString decodeNotes(const QByteArray& data, const std::optional<QString>& encoding)
{
    const QByteArray bytes = data.left(maxBytes);
    if (encoding && !encoding->isEmpty()) {
        if (std::optional<QString> text = throughIconv(bytes, *encoding))
            return *text;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return QString::fromUtf8(bytes);
}

} // namespace vimsel
