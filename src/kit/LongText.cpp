#include "kit/LongText.h"

#include "kit/Graphemes.h"

namespace vimsel {

namespace {

// Costs in units of one letter among words, read from how long a text item
// takes to lay each out. The bidirectional ones were measured with
// bench_longtextcost (a TextEdit 480 wide that wraps, and a one-line Text
// that elides, 8,000 and 16,000 letters each; one unit was 0.145 us on a
// busy 15-core machine): a Hebrew letter 2.9, an Arabic one 3.7-3.9, an
// embedding or isolate control 10-13 (an override 1.7, but it ends with
// the same PDF as an embedding), a change of direction 10-11, and a
// change inside a run no line may break 10 more per 33 changes before it
// in that run (a run of 2,000 letters that change direction each took 34-40
// units a letter). The row of right-to-left overrides, marks and letters
// "\u202ex \u202c\u202d\u05d0 \u202c\u202b\u0627 \u202c" took 42-57 units
// for its 12 letters; it counts 83 here.
constexpr qsizetype lineCost = 32;
constexpr qsizetype markCost = 4;
constexpr qsizetype wideCost = 2;
constexpr qsizetype hebrewCost = 3;
constexpr qsizetype arabicCost = 4;
constexpr qsizetype embeddingCost = 12;
constexpr qsizetype overrideCost = 2;
constexpr qsizetype turnCost = 10;
// A letter in a run without a break costs one more per `runDepth` letters
// before it in the run; a mark one more per `pileDepth` marks under it; a
// change of direction one more per `turnDepth` changes before it in the run.
constexpr qsizetype runDepth = 2000;
constexpr qsizetype pileDepth = 32;
constexpr qsizetype turnDepth = 32;

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return c == 0x200D;
    }
}

// East Asian wide letters: wider than most, and a line may break beside each.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
           || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Which way a letter runs, for the changes of direction a layout splits
// its runs at: embeddings, overrides and isolates (with the PDF and PDI
// that end them) are their own kind.
enum class Way { none, left, right, control, override };

Way wayOf(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL: return Way::left;
    case QChar::DirR:
    case QChar::DirAL: return Way::right;
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return Way::control;
    case QChar::DirLRO:
    case QChar::DirRLO: return Way::override;
    default: return Way::none;
    }
}

// The cost of a text so far, one code point at a time.
struct Meter {
    qsizetype total = 0;
    qsizetype run = 0;
    qsizetype pile = 0;
    // The direction of the last strong letter of the paragraph, and the
    // changes of direction in the run so far.
    Way way = Way::none;
    qsizetype turns = 0;

    void add(char32_t c)
    {
        if (isLineBreak(c)) {
            total += lineCost;
            run = 0;
            pile = 0;
            way = Way::none;
            turns = 0;
            return;
        }
        const Way kind = wayOf(c);
        if (kind == Way::control || kind == Way::override) {
            total += kind == Way::control ? embeddingCost : overrideCost;
            return;
        }
        if (kind != Way::none) {
            if (way != Way::none && kind != way) {
                total += turnCost + turns / turnDepth;
                ++turns;
            }
            way = kind;
        }
        if (c == u' ' || c == u'\t' || QChar::isSpace(c) || isWide(c)) {
            total += isWide(c) ? wideCost : 1;
            run = 0;
            pile = 0;
            turns = 0;
            return;
        }
        if (isMark(c)) {
            total += markCost + pile / pileDepth;
            ++pile;
        } else {
            total += kind == Way::right ? (QChar::direction(c) == QChar::DirAL ? arabicCost : hebrewCost) : 1;
            pile = 0;
        }
        total += run / runDepth;
        ++run;
    }
};

// The code point at `at` (a lone surrogate as itself) and where the next
// one starts.
struct CodePoint {
    char32_t value;
    qsizetype next;
};

CodePoint codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[at + 1]), at + 2};
    return {c.unicode(), at + 1};
}

struct Cut {
    qsizetype end;  // where the piece ends
    qsizetype next; // where the next one starts
};

// Where the piece that starts at `from` ends.
Cut cutAfter(const QString& text, qsizetype from)
{
    const QStringView rest = QStringView(text).sliced(from);
    Meter meter;
    qsizetype lastBreak = -1;
    qsizetype lastSpace = -1;
    for (qsizetype at = 0; at < rest.size();) {
        const qsizetype before = meter.total;
        const CodePoint point = codePointAt(rest, at);
        const char32_t c = point.value;
        meter.add(c);
        if (meter.total > LongText::pieceLimit) {
            if (c == u'\n')
                return {from + at, from + at + 1};
            if (lastBreak >= 0)
                return {from + lastBreak, from + lastBreak + 1};
            if (lastSpace >= 0)
                return {from + lastSpace + 1, from + lastSpace + 1};
            // A character boundary, found from the piece's start (itself
            // one), so that runs of flags pair up as they do in the whole
            // text; a code point's start when one character is longer than
            // the piece.
            const qsizetype start = Graphemes::startAtOrBefore(rest, at);
            const qsizetype cut = from + (start > 0 ? start : at);
            return {cut, cut};
        }
        if (before >= LongText::pieceLimit / 2) {
            if (c == u'\n')
                lastBreak = at;
            else if (c == u' ' || c == u'\t')
                lastSpace = at;
        }
        at = point.next;
    }
    return {text.size(), text.size()};
}

} // namespace

qsizetype LongText::cost(QStringView text, qsizetype enough)
{
    Meter meter;
    for (qsizetype at = 0; at < text.size() && meter.total <= enough;) {
        const CodePoint point = codePointAt(text, at);
        meter.add(point.value);
        at = point.next;
    }
    return meter.total;
}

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
