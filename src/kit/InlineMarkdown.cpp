#include "kit/InlineMarkdown.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace vimsel {

namespace {

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '!' && u <= '/') || (u >= ':' && u <= '@') || (u >= '[' && u <= '`') || (u >= '{' && u <= '~');
}

// Where an address written without angle brackets ends.
bool endsAddress(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u <= ' ' || u == 0x7f;
    return c.isSpace() || c.category() == QChar::Other_Control;
}

bool isPunctuation(char32_t c)
{
    return QChar::isPunct(c) || QChar::isSymbol(c);
}

// The characters that can start markup; a text without any is plain.
bool isSpecial(QChar c)
{
    switch (c.unicode()) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '~':
    case '[':
    case ']':
    case '<':
        return true;
    default:
        return false;
    }
}

class Reader {
public:
    Reader(const QString& text, const InlineMarkdown::LinkFilter& filter) : m_text(text), m_filter(filter) {}

    QList<InlineMarkdown::Run> read()
    {
        prepare();
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            switch (c.unicode()) {
            case '\\':
                if (i + 1 < n && isAsciiPunctuation(m_text.at(i + 1))) {
                    flush(i);
                    m_tokens.push_back({i + 1, i + 2, Kind::text});
                    i = m_plainFrom = i + 2;
                    continue;
                }
                break;
            case '`': {
                const qsizetype length = run(i, c);
                const qsizetype close = codeCloser(i, length);
                if (close < 0) {
                    i += length;
                    continue;
                }
                flush(i);
                qsizetype from = i + length;
                qsizetype to = close;
                const QStringView inner = QStringView(m_text).sliced(from, to - from);
                if (inner.size() > 1 && inner.front() == u' ' && inner.back() == u' '
                    && inner.count(u' ') != inner.size()) {
                    ++from;
                    --to;
                }
                m_tokens.push_back({from, to, Kind::code});
                i = m_plainFrom = close + length;
                continue;
            }
            case '*':
            case '_':
            case '~': {
                const qsizetype length = run(i, c);
                if (c == u'~' && length != 2) {
                    i += length;
                    continue;
                }
                flush(i);
                delimiter(i, length);
                i = m_plainFrom = i + length;
                continue;
            }
            case '[':
                flush(i);
                m_brackets.push_back({qsizetype(m_tokens.size()), true});
                m_tokens.push_back({i, i + 1, Kind::text});
                i = m_plainFrom = i + 1;
                continue;
            case ']':
                flush(i);
                i = m_plainFrom = closeBracket(i);
                continue;
            case '<':
                if (const qsizetype end = autolink(i); end > i) {
                    i = m_plainFrom = end;
                    continue;
                }
                break;
            default:
                break;
            }
            ++i;
        }
        flush(n);
        processEmphasis(-1);
        return collect();
    }

private:
    enum class Kind : quint8 { text, code, hidden };
    // A piece of the text shown as one: plain text, an escaped character,
    // code, a delimiter run or a bracket. A matched delimiter run shrinks
    // by what was used; markup that was read is hidden.
    struct Token {
        Token(qsizetype from, qsizetype to, Kind kind) : from(qint32(from)), to(qint32(to)), kind(kind) {}
        qint32 from = 0;
        qint32 to = 0;
        Kind kind = Kind::text;
    };
    // A run of "*", "_" or "~~" that may still open or close, in a list of
    // those before it and after it that still may.
    struct Delimiter {
        qsizetype token = 0;
        QChar mark;
        qsizetype length = 0;
        bool canOpen = false;
        bool canClose = false;
        int previous = -1;
        int next = -1;
    };
    struct Bracket {
        qsizetype token = 0;
        bool active = true;
    };
    enum class Style : quint8 { strong, emphasis, struck, link };
    // A style starting or ending before or after a token.
    struct Event {
        qsizetype token = 0;
        bool after = false;
        Style style = Style::strong;
        bool opens = false;
        int link = -1;
    };
    // Where an address that starts at a position ends, and whether a ")"
    // (not white space or the end) ends it.
    struct AddressEnd {
        qsizetype start = 0;
        qsizetype end = 0;
        bool closed = false;
    };
    struct Link {
        QString address;
        qsizetype end = 0;
    };

    qsizetype run(qsizetype at, QChar c) const
    {
        qsizetype end = at;
        while (end < m_text.size() && m_text.at(end) == c)
            ++end;
        return end - at;
    }

    void flush(qsizetype upTo)
    {
        if (upTo > m_plainFrom)
            m_tokens.push_back({m_plainFrom, upTo, Kind::text});
        m_plainFrom = upTo;
    }

    // One pass ahead of reading, so that no search runs twice over the
    // same text: the backtick runs by length, and for every place an
    // address may start (after "](" and white space), where it ends.
    void prepare()
    {
        const qsizetype n = m_text.size();
        for (qsizetype i = 0; i < n;) {
            if (m_text.at(i) != u'`') {
                ++i;
                continue;
            }
            const qsizetype length = run(i, u'`');
            m_backticks[length].push_back(i);
            i += length;
        }

        struct Start {
            qsizetype at = 0;
            int depth = 0;
            qsizetype stop = 0;
        };
        std::vector<Start> starts;
        std::vector<std::pair<qsizetype, int>> closers; // each ")" and the depth after it
        size_t open = 0;                                 // the starts not yet stopped by white space
        int depth = 0;
        bool opening = false; // after "](", before the address
        bool bracketBefore = false;
        size_t marks = 0; // each "\\", "[", "]", "<" and each run of one of "`*_~"
        size_t delimiterRuns = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = m_text.at(i);
            if (isSpecial(c)) {
                const bool inRun = c == u'`' || c == u'*' || c == u'_' || c == u'~';
                if (!inRun || i == 0 || m_text.at(i - 1) != c) {
                    ++marks;
                    delimiterRuns += inRun && c != u'`';
                }
            }
            if (opening && !c.isSpace()) {
                starts.push_back({i, depth, n});
                opening = false;
            }
            if (endsAddress(c)) {
                for (; open < starts.size(); ++open)
                    starts[open].stop = i;
            }
            const bool bracket = bracketBefore;
            bracketBefore = false;
            if (c == u'\\' && i + 1 < n && isAsciiPunctuation(m_text.at(i + 1))) {
                ++i;
            } else if (c == u'(') {
                ++depth;
                opening = bracket;
            } else if (c == u')') {
                closers.push_back({i, --depth});
            } else if (c == u']') {
                bracketBefore = true;
            }
        }
        // Every token is a mark or the plain text before one, and each run
        // adds at most one delimiter: the lists never grow while reading,
        // so their memory is taken and touched once.
        m_tokens.reserve(2 * marks + 1);
        m_delimiters.reserve(delimiterRuns);
        // From the end: the nearest ")" after a start that brings the depth
        // below the start's.
        QHash<int, qsizetype> nearest;
        qsizetype closer = qsizetype(closers.size()) - 1;
        m_addressEnds.resize(starts.size());
        for (qsizetype k = qsizetype(starts.size()) - 1; k >= 0; --k) {
            const Start& start = starts[size_t(k)];
            for (; closer >= 0 && closers[size_t(closer)].first >= start.at; --closer)
                nearest.insert(closers[size_t(closer)].second, closers[size_t(closer)].first);
            const qsizetype close = nearest.value(start.depth - 1, -1);
            const bool closed = close >= 0 && close < start.stop;
            m_addressEnds[size_t(k)] = {start.at, closed ? close : start.stop, closed};
        }
    }

    // The address that starts at `at`, if one may. Links are read in the
    // order of the text, so the search goes on from the last one.
    const AddressEnd* addressAt(qsizetype at)
    {
        while (m_nextAddress < m_addressEnds.size() && m_addressEnds[m_nextAddress].start < at)
            ++m_nextAddress;
        if (m_nextAddress < m_addressEnds.size() && m_addressEnds[m_nextAddress].start == at)
            return &m_addressEnds[m_nextAddress];
        return nullptr;
    }

    // The next run of exactly `length` backticks after `at`.
    qsizetype codeCloser(qsizetype at, qsizetype length)
    {
        const auto runs = m_backticks.find(length);
        if (runs == m_backticks.end())
            return -1;
        size_t& next = m_backtickNext[length];
        while (next < runs->size() && (*runs)[next] <= at)
            ++next;
        return next < runs->size() ? (*runs)[next] : -1;
    }

    char32_t codePointBefore(qsizetype at) const
    {
        if (at <= 0)
            return 0;
        const QChar low = m_text.at(at - 1);
        if (low.isLowSurrogate() && at >= 2 && m_text.at(at - 2).isHighSurrogate())
            return QChar::surrogateToUcs4(m_text.at(at - 2), low);
        return low.unicode();
    }

    char32_t codePointAt(qsizetype at) const
    {
        if (at >= m_text.size())
            return 0;
        const QChar high = m_text.at(at);
        if (high.isHighSurrogate() && at + 1 < m_text.size() && m_text.at(at + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(high, m_text.at(at + 1));
        return high.unicode();
    }

    // A delimiter run and whether it can open or close, by its neighbours;
    // 0 stands for the text's edge, which counts as white space.
    void delimiter(qsizetype at, qsizetype length)
    {
        const char32_t before = codePointBefore(at);
        const char32_t after = codePointAt(at + length);
        const bool whiteBefore = before == 0 || QChar::isSpace(before);
        const bool whiteAfter = after == 0 || QChar::isSpace(after);
        const bool punctuationBefore = before != 0 && isPunctuation(before);
        const bool punctuationAfter = after != 0 && isPunctuation(after);
        const bool left = !whiteAfter && (!punctuationAfter || whiteBefore || punctuationBefore);
        const bool right = !whiteBefore && (!punctuationBefore || whiteAfter || punctuationAfter);
        const QChar mark = m_text.at(at);
        Delimiter d;
        d.token = qsizetype(m_tokens.size());
        d.mark = mark;
        d.length = length;
        if (mark == u'_') {
            d.canOpen = left && (!right || punctuationBefore);
            d.canClose = right && (!left || punctuationAfter);
        } else {
            d.canOpen = left;
            d.canClose = right;
        }
        m_tokens.push_back({at, at + length, Kind::text});
        if (!d.canOpen && !d.canClose)
            return;
        d.previous = m_lastDelimiter;
        const int index = int(m_delimiters.size());
        if (m_lastDelimiter >= 0)
            m_delimiters[size_t(m_lastDelimiter)].next = index;
        m_delimiters.push_back(d);
        m_lastDelimiter = index;
    }

    void remove(int index)
    {
        Delimiter& d = m_delimiters[size_t(index)];
        if (d.previous >= 0)
            m_delimiters[size_t(d.previous)].next = d.next;
        if (d.next >= 0)
            m_delimiters[size_t(d.next)].previous = d.previous;
        if (m_lastDelimiter == index)
            m_lastDelimiter = d.previous;
        d.previous = d.next = -1;
    }

    qsizetype left(const Delimiter& d) const
    {
        const Token& token = m_tokens[size_t(d.token)];
        return token.to - token.from;
    }

    static bool pairs(const Delimiter& opener, const Delimiter& closer)
    {
        if (closer.mark == u'~')
            return true;
        // A run that may both open and close pairs only when the lengths
        // together are no multiple of 3, unless both are.
        const bool either = opener.canClose || closer.canOpen;
        return !either || (opener.length + closer.length) % 3 != 0
            || (opener.length % 3 == 0 && closer.length % 3 == 0);
    }

    static int kindOf(const Delimiter& d)
    {
        const int mark = d.mark == u'*' ? 0 : d.mark == u'_' ? 1 : 2;
        return mark * 6 + (d.canOpen ? 3 : 0) + int(d.length % 3);
    }

    // Pairs the delimiters after token `bottom` from the first closer on;
    // none of them is left in the list afterwards.
    void processEmphasis(qsizetype bottom)
    {
        // Per kind of closer, the token at or below which no opener for it
        // is left: no search passes it twice.
        std::array<qsizetype, 18> floors;
        floors.fill(bottom);
        int closer = -1;
        for (int at = m_lastDelimiter; at >= 0 && m_delimiters[size_t(at)].token > bottom;
             at = m_delimiters[size_t(at)].previous)
            closer = at;
        while (closer >= 0) {
            Delimiter& c = m_delimiters[size_t(closer)];
            if (!c.canClose) {
                closer = c.next;
                continue;
            }
            const int kind = kindOf(c);
            int opener = c.previous;
            while (opener >= 0 && m_delimiters[size_t(opener)].token > floors[size_t(kind)]) {
                const Delimiter& o = m_delimiters[size_t(opener)];
                if (o.canOpen && o.mark == c.mark && pairs(o, c))
                    break;
                opener = o.previous;
            }
            if (opener < 0 || m_delimiters[size_t(opener)].token <= floors[size_t(kind)]) {
                floors[size_t(kind)] = c.token - 1;
                const int next = c.next;
                if (!c.canOpen)
                    remove(closer);
                closer = next;
                continue;
            }
            Delimiter& o = m_delimiters[size_t(opener)];
            const qsizetype use = c.mark == u'~' || (left(o) >= 2 && left(c) >= 2) ? 2 : 1;
            const Style style = c.mark == u'~' ? Style::struck : use == 2 ? Style::strong : Style::emphasis;
            m_events.push_back({o.token, true, style, true, -1});
            m_events.push_back({c.token, false, style, false, -1});
            m_tokens[size_t(o.token)].to -= use;
            m_tokens[size_t(c.token)].from += use;
            for (int between = c.previous; between != opener;) {
                const int previous = m_delimiters[size_t(between)].previous;
                remove(between);
                between = previous;
            }
            if (left(o) == 0)
                remove(opener);
            if (left(c) == 0) {
                const int next = c.next;
                remove(closer);
                closer = next;
            }
        }
        while (m_lastDelimiter >= 0 && m_delimiters[size_t(m_lastDelimiter)].token > bottom)
            remove(m_lastDelimiter);
    }

    qsizetype skipSpaces(qsizetype at) const
    {
        while (at < m_text.size() && m_text.at(at).isSpace())
            ++at;
        return at;
    }

    // A position and what was found from it, for a search that failed
    // links ask again with the same start.
    struct Memo {
        qsizetype at = -1;
        qsizetype end = 0;
    };

    // White space after an address or a title: several failed links may
    // share it. Both start after a non-space, so runs asked for from
    // different places never overlap; and each kind is asked in the order
    // of the text, so the last answer of each is the one asked again.
    qsizetype skipSpacesOnce(qsizetype at, Memo& memo) const
    {
        if (memo.at != at)
            memo = {at, skipSpaces(at)};
        return memo.end;
    }

    // The end of a link title ("…", '…' or (…)) that starts at `at`, just
    // after its closing mark; -1 for none. Titles are asked for in the
    // order of the text, and one that ends, or fails at "(", stops before
    // the next of its kind: each start is read once.
    qsizetype titleEnd(qsizetype at)
    {
        if (m_titleEnd.at == at)
            return m_titleEnd.end;
        const QChar open = m_text.at(at);
        const QChar close = open == u'(' ? QChar(u')') : open;
        qsizetype end = -1;
        for (qsizetype i = at + 1; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\\' && i + 1 < m_text.size() && isAsciiPunctuation(m_text.at(i + 1))) {
                ++i;
            } else if (c == close) {
                end = i + 1;
                break;
            } else if (open == u'(' && c == u'(') {
                break;
            }
        }
        m_titleEnd = {at, end};
        return end;
    }

    QString unescaped(qsizetype from, qsizetype to) const
    {
        QString out;
        out.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            if (m_text.at(i) == u'\\' && i + 1 < to && isAsciiPunctuation(m_text.at(i + 1)))
                ++i;
            out += m_text.at(i);
        }
        return out;
    }

    // "(address)" or "(address "title")" after the "]" at `close`.
    std::optional<Link> inlineLink(qsizetype close)
    {
        const qsizetype n = m_text.size();
        if (close + 1 >= n || m_text.at(close + 1) != u'(')
            return std::nullopt;
        qsizetype at = skipSpaces(close + 2);
        // The address is copied only once the link is whole: many failed
        // links may share one long address.
        qsizetype from = 0;
        qsizetype to = 0;
        if (at < n && m_text.at(at) == u'<') {
            qsizetype end = at + 1;
            for (; end < n; ++end) {
                const QChar c = m_text.at(end);
                if (c == u'\\' && end + 1 < n && isAsciiPunctuation(m_text.at(end + 1)))
                    ++end;
                else if (c == u'>' || c == u'<' || c == u'\n' || c == u'\r')
                    break;
            }
            if (end >= n || m_text.at(end) != u'>')
                return std::nullopt;
            from = at + 1;
            to = end;
            at = end + 1;
        } else {
            const AddressEnd* address = addressAt(at);
            if (!address)
                return std::nullopt;
            from = at;
            to = address->end;
            if (address->closed)
                return Link{unescaped(from, to), to + 1};
            at = address->end;
        }
        qsizetype next = skipSpacesOnce(at, m_spacesAfterAddress);
        if (next > at && next < n
            && (m_text.at(next) == u'"' || m_text.at(next) == u'\'' || m_text.at(next) == u'(')) {
            const qsizetype title = titleEnd(next);
            if (title < 0)
                return std::nullopt;
            next = skipSpacesOnce(title, m_spacesAfterTitle);
        }
        if (next >= n || m_text.at(next) != u')')
            return std::nullopt;
        return Link{unescaped(from, to), next + 1};
    }

    int addLink(const QString& address)
    {
        const std::optional<QUrl> url = m_filter ? m_filter(address) : std::nullopt;
        m_links.append(url ? url->toString(QUrl::FullyEncoded) : QString());
        return int(m_links.size() - 1);
    }

    // The "]" at `at`: a link with the "[" before it when an inline link
    // follows; otherwise text. Where reading goes on.
    qsizetype closeBracket(qsizetype at)
    {
        const qsizetype token = qsizetype(m_tokens.size());
        m_tokens.push_back({at, at + 1, Kind::text});
        if (m_brackets.empty())
            return at + 1;
        const Bracket opener = m_brackets.back();
        m_brackets.pop_back();
        if (!opener.active)
            return at + 1;
        const std::optional<Link> link = inlineLink(at);
        // A link holds no link: not one of its own words' autolinks.
        if (!link || m_lastAutolink > opener.token)
            return at + 1;
        processEmphasis(opener.token);
        const int index = addLink(link->address);
        m_tokens[size_t(opener.token)] = {at, at, Kind::hidden};
        m_tokens[size_t(token)] = {at, at, Kind::hidden};
        m_events.push_back({opener.token, true, Style::link, true, index});
        m_events.push_back({token, false, Style::link, false, index});
        for (auto bracket = m_brackets.rbegin(); bracket != m_brackets.rend() && bracket->active; ++bracket)
            bracket->active = false;
        return link->end;
    }

    // "<scheme:…>" at `at`: where reading goes on, or `at` when it is none.
    // The search stops at the next "<", so no character is read twice.
    qsizetype autolink(qsizetype at)
    {
        const qsizetype n = m_text.size();
        bool colon = false;
        qsizetype end = at + 1;
        for (; end < n; ++end) {
            const QChar c = m_text.at(end);
            if (c == u'>' || c == u'<' || endsAddress(c))
                break;
            colon = colon || c == u':';
        }
        if (end >= n || m_text.at(end) != u'>' || !colon)
            return at;
        flush(at);
        const qsizetype token = qsizetype(m_tokens.size());
        m_tokens.push_back({at + 1, end, Kind::text});
        const int index = addLink(m_text.mid(at + 1, end - at - 1));
        m_events.push_back({token, false, Style::link, true, index});
        m_events.push_back({token, true, Style::link, false, index});
        m_lastAutolink = token;
        return end + 1;
    }

    QList<InlineMarkdown::Run> collect()
    {
        std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
            return a.token != b.token ? a.token < b.token : !a.after && b.after;
        });
        QList<InlineMarkdown::Run> runs;
        int strong = 0;
        int emphasis = 0;
        int struck = 0;
        int link = -1;
        const auto apply = [&](const Event& event) {
            const int step = event.opens ? 1 : -1;
            switch (event.style) {
            case Style::strong: strong += step; break;
            case Style::emphasis: emphasis += step; break;
            case Style::struck: struck += step; break;
            case Style::link: link = event.opens ? event.link : -1; break;
            }
        };
        // The last run's text grows by source ranges: neighbouring tokens of
        // one style are copied as one.
        qsizetype pendingFrom = 0;
        qsizetype pendingTo = 0;
        const auto settle = [&] {
            if (pendingTo > pendingFrom)
                runs.last().text += QStringView(m_text).sliced(pendingFrom, pendingTo - pendingFrom);
            pendingFrom = pendingTo = 0;
        };
        size_t e = 0;
        for (size_t t = 0; t < m_tokens.size(); ++t) {
            for (; e < m_events.size() && m_events[e].token == qsizetype(t) && !m_events[e].after; ++e)
                apply(m_events[e]);
            const Token& token = m_tokens[t];
            if (token.kind != Kind::hidden && token.to > token.from) {
                const bool code = token.kind == Kind::code;
                const QString& address = link >= 0 ? m_links.at(link) : m_noLink;
                const bool same = !runs.isEmpty() && runs.last().strong == (strong > 0)
                    && runs.last().emphasis == (emphasis > 0) && runs.last().struck == (struck > 0)
                    && runs.last().code == code && runs.last().link == address;
                if (same && pendingTo == token.from && pendingTo > pendingFrom) {
                    pendingTo = token.to;
                } else if (same) {
                    settle();
                    pendingFrom = token.from;
                    pendingTo = token.to;
                } else {
                    settle();
                    runs.append({QString(), strong > 0, emphasis > 0, struck > 0, code, address});
                    pendingFrom = token.from;
                    pendingTo = token.to;
                }
            }
            for (; e < m_events.size() && m_events[e].token == qsizetype(t); ++e)
                apply(m_events[e]);
        }
        settle();
        return runs;
    }

    const QString& m_text;
    const InlineMarkdown::LinkFilter& m_filter;
    std::vector<Token> m_tokens;
    std::vector<Delimiter> m_delimiters;
    int m_lastDelimiter = -1;
    std::vector<Bracket> m_brackets;
    qsizetype m_lastAutolink = -1;
    qsizetype m_plainFrom = 0;
    std::vector<Event> m_events;
    QStringList m_links;
    const QString m_noLink;
    QHash<qsizetype, std::vector<qsizetype>> m_backticks;
    QHash<qsizetype, size_t> m_backtickNext;
    std::vector<AddressEnd> m_addressEnds; // by start
    size_t m_nextAddress = 0;
    Memo m_spacesAfterAddress;
    Memo m_spacesAfterTitle;
    Memo m_titleEnd;
};

} // namespace

QList<InlineMarkdown::Run> InlineMarkdown::runs(const QString& text, const LinkFilter& filter)
{
    if (text.isEmpty())
        return {};
    // Positions are kept in 32 bits, which halves the reader's lists.
    if (text.size() > std::numeric_limits<qint32>::max() || std::none_of(text.cbegin(), text.cend(), isSpecial))
        return {unstyled(text)};
    return Reader(text, filter).read();
}

InlineMarkdown::Run InlineMarkdown::unstyled(const QString& text)
{
    Run run;
    run.text = text;
    return run;
}

QString InlineMarkdown::plain(const QList<Run>& runs)
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

} // namespace vimsel
