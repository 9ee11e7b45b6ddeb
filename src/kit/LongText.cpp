#include "kit/LongText.h"

#include "kit/Graphemes.h"

namespace vimsel {

namespace {

struct Cut {
    qsizetype end;  // where the piece ends
    qsizetype next; // where the next one starts
};

// Where the piece that starts at `from` ends.
Cut cutAfter(const QString& text, qsizetype from)
{
    const qsizetype end = from + LongText::pieceUnits;
    if (end >= text.size())
        return {text.size(), text.size()};
    const qsizetype half = from + LongText::pieceUnits / 2;
    for (qsizetype at = end - 1; at >= half; --at) {
        if (text.at(at) == u'\n')
            return {at, at + 1};
    }
    for (qsizetype at = end - 1; at >= half; --at) {
        if (text.at(at) == u' ' || text.at(at) == u'\t')
            return {at + 1, at + 1};
    }
    // A character boundary, found from the piece's start (itself one), so
    // that runs of flags pair up as they do in the whole text.
    const qsizetype start = Graphemes::startAtOrBefore(QStringView(text).sliced(from), end - from);
    qsizetype cut = start > 0 ? from + start : end;
    // One character longer than the piece: at least keep a pair whole.
    if (start <= 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return {cut, cut};
}

} // namespace

QStringList LongText::pieces(const QString& text)
{
    QStringList out;
    qsizetype from = 0;
    while (from < text.size()) {
        const Cut cut = cutAfter(text, from);
        out.append(text.mid(from, cut.end - from));
        from = cut.next;
    }
    return out;
}

QString LongText::start(const QString& text)
{
    return text.left(cutAfter(text, 0).end);
}

QString LongText::preview(const QString& text)
{
    return isLong(text) ? start(text) + QStringLiteral("…") : text;
}

} // namespace vimsel
