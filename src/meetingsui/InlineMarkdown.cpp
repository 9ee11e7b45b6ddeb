/*
 * Reads the text from left to right, gathering plain characters and closing them off as a run
 * whenever a complete pair of marks is met. Strong and emphasised spans are read by recursion with
 * the style of the span around them added, while code and link words are taken as they stand. The
 * checks run in a fixed order: escape, code, link, then emphasis. `runs` makes a new Reader for
 * each text, so nothing carries over between calls.
 */
#include "meetingsui/InlineMarkdown.h"

#include <QUrl>

namespace vimsel {

namespace {

// Passed by value down the recursion, so a mark's effect ends with its span.
struct Style {
    bool strong = false;
    bool emphasis = false;
};

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    // Meant for one call per Reader, since a second would add to the runs already gathered.
    QList<InlineMarkdown::Run> read()
    {
        readSpan(0, m_text.size(), {});
        return m_runs;
    }

private:
    void append(const QString& text, Style style, bool code = false, const QString& link = {})
    {
        if (text.isEmpty())
            return;
        // Neighbours of equal style become one run. In "a [b](ftp:x)" the address is not live, so
        // "a " and "b" arrive separately and end up as the single run "a b".
        if (!m_runs.isEmpty()) {
            InlineMarkdown::Run& last = m_runs.last();
            if (last.strong == style.strong && last.emphasis == style.emphasis && last.code == code
                && last.link == link) {
                last.text += text;
                return;
            }
        }
        m_runs.append({text, style.strong, style.emphasis, code, link});
    }

    // The closing `mark` in [from, end) that is not escaped and, for a
    // delimiter run, has text before it.
    qsizetype closing(const QString& mark, qsizetype from, qsizetype end) const
    {
        for (qsizetype at = from; at + mark.size() <= end; ++at) {
            // Steps over the backslash and the character after it, so in "*a\*b*" the last star
            // closes, not the escaped one.
            if (m_text.at(at) == QLatin1Char('\\')) {
                ++at;
                continue;
            }
            if (QStringView(m_text).mid(at, mark.size()) == mark && at > from && !m_text.at(at - 1).isSpace())
                return at;
        }
        return -1;
    }

    // The ")" that closes an address starting at `from`, parentheses
    // inside it balanced.
    qsizetype closingParenthesis(qsizetype from, qsizetype end) const
    {
        int depth = 0;
        for (qsizetype at = from; at < end; ++at) {
            // The post-decrement compares first and lowers after. In "x(1))" the first ")" finds
            // depth 1 and only lowers it; the second finds 0 and is returned.
            const QChar c = m_text.at(at);
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')') && depth-- == 0)
                return at;
        }
        return -1;
    }

    static bool liveAddress(const QString& address)
    {
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // The host is required as well, so a bare "https:" does not become a link.
        return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && !url.host().isEmpty();
    }

    // Positions are absolute in m_text and `end` is exclusive. An inner span therefore cannot take
    // in the mark that closes it.
    void readSpan(qsizetype from, qsizetype end, Style style)
    {
        QString pending;
        // Must run before any other run is added or a nested span is read, or the text before a
        // mark would land after it.
        const auto flush = [&] {
            append(pending, style);
            pending.clear();
        };
        qsizetype at = from;
        while (at < end) {
            const QChar c = m_text.at(at);
            // The backslash is dropped only before punctuation; elsewhere, and at the end of the
            // span, it stays as text.
            if (c == QLatin1Char('\\') && at + 1 < end && m_text.at(at + 1).isPunct()) {
                pending += m_text.at(at + 1);
                at += 2;
                continue;
            }
            if (c == QLatin1Char('`')) {
                const qsizetype close = m_text.indexOf(QLatin1Char('`'), at + 1);
                // The search covers the whole text, so a backtick beyond this span is refused
                // here. So are a missing one (−1) and an empty pair. Marks inside code are not
                // read.
                if (close > at + 1 && close < end) {
                    flush();
                    append(m_text.mid(at + 1, close - at - 1), style, true);
                    at = close + 1;
                    continue;
                }
            }
            if (c == QLatin1Char('[')) {
                const qsizetype label = m_text.indexOf(QStringLiteral("]("), at + 1);
                const qsizetype close = label < 0 ? -1 : closingParenthesis(label + 2, end);
                // A "](" found beyond `end` leaves `close` at −1 and fails here. Words that run
                // over a line break make no link.
                if (label > at && close > label && close < end && !m_text.mid(at + 1, label - at - 1).contains('\n')) {
                    const QString address = m_text.mid(label + 2, close - label - 2).trimmed();
                    flush();
                    const QString words = m_text.mid(at + 1, label - at - 1);
                    if (liveAddress(address))
                        append(words, style, false, address);
                    else
                        append(words, style);
                    at = close + 1;
                    continue;
                }
            }
            if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
                const bool twice = at + 1 < end && m_text.at(at + 1) == c;
                const QString mark = twice ? QString(2, c) : QString(c);
                const qsizetype open = at + mark.size();
                // A mark followed by a space opens nothing, which keeps the star in "2 * 3".
                const bool opens = open < end && !m_text.at(open).isSpace();
                const qsizetype close = opens ? closing(mark, open, end) : -1;
                if (close > open) {
                    flush();
                    Style inner = style;
                    (twice ? inner.strong : inner.emphasis) = true;
                    // In "**a *b* c**" the inner call starts out strong and adds emphasis for "b"
                    // alone, giving three runs.
                    readSpan(open, close, inner);
                    at = close + mark.size();
                    continue;
                }
                // An unpaired double mark is kept whole, so its second character is not tried as a
                // single mark.
                pending += mark;
                at += mark.size();
                continue;
            }
            pending += c;
            ++at;
        }
        flush();
    }

    // Only a reference, so the text must outlive the Reader.
    const QString& m_text;
    QList<InlineMarkdown::Run> m_runs;
};

} // namespace

QList<InlineMarkdown::Run> InlineMarkdown::runs(const QString& text)
{
    return Reader(text).read();
}

QString InlineMarkdown::plain(const QList<Run>& runs)
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

} // namespace vimsel
