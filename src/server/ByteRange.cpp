#include "server/ByteRange.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace vimsel {

namespace {

// A decimal number of digits only, however many (held at the largest
// 64-bit value past it); none for anything else.
std::optional<qint64> number(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

ByteRange slice(ByteRange::Kind kind, qint64 start, qint64 end)
{
    return ByteRange{kind, start, end - start + 1};
}

} // namespace

ByteRange ByteRange::plan(qint64 size, const std::optional<QString>& range)
{
    const qint64 last = size - 1;
    const ByteRange unsatisfiable{Kind::unsatisfiable, 0, 0};
    if (!range || !range->startsWith(QLatin1String("bytes="))) {
        if (size < 1)
            return unsatisfiable;
        if (size > wholeFileLimit)
            return slice(Kind::partial, 0, chunkSpan);
        return slice(Kind::whole, 0, last);
    }
    const QStringList pieces = range->mid(6).split(u'-');
    qint64 start = 0;
    qint64 end = 0;
    const qint64 second = pieces.size() >= 2 ? number(pieces[1]).value_or(-1) : -1;
    if (second >= 0 && pieces[0].isEmpty()) {
        start = std::max<qint64>(size - second, 0);
        end = last;
    } else {
        start = number(pieces[0]).value_or(0);
        if (start >= size)
            return unsatisfiable;
        end = second >= 0 ? std::min(second, last) : last;
    }
    // However much was asked for, one answer carries at most 8 MiB (held
    // at the largest value near the end of a huge file).
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    end = std::min(end, start > largest - chunkSpan ? largest : start + chunkSpan);
    if (end < start)
        return unsatisfiable;
    return slice(Kind::partial, start, end);
}

} // namespace vimsel
