#include "jobpage/InlineMarkdown.h"

namespace vimsel {

namespace {

bool isPunctuation(QChar c)
{
    return c.unicode() < 128 && c.isPrint() && !c.isLetterOrNumber() && c != u' ';
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

class Reader {
public:
    Reader(const QString& text, const InlineMarkdown::LinkFilter& filter) : m_text(text), m_filter(filter) {}

    // Markup of m_text[from, to).
    QString read(qsizetype from, qsizetype to, bool inLink) const
    {
        QString out;
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_text.at(i);
            if (c == u'\\' && i + 1 < to && isPunctuation(m_text.at(i + 1))) {
                out += escaped(m_text.at(i + 1));
                i += 2;
            } else if (c == u'`') {
                i = code(i, to, out);
            } else if (c == u'[' && !inLink) {
                i = link(i, to, out);
            } else if (c == u'<' && !inLink) {
                i = autolink(i, to, out);
            } else if (c == u'*' || c == u'_' || c == u'~') {
                i = emphasis(i, to, inLink, out);
            } else {
                out += escaped(c);
                ++i;
            }
        }
        return out;
    }

private:
    qsizetype run(qsizetype at, qsizetype to, QChar c) const
    {
        qsizetype end = at;
        while (end < to && m_text.at(end) == c)
            ++end;
        return end - at;
    }

    qsizetype code(qsizetype at, qsizetype to, QString& out) const
    {
        const qsizetype open = run(at, to, u'`');
        for (qsizetype i = at + open; i < to;) {
            const qsizetype close = run(i, to, u'`');
            if (close == open) {
                QString inner = m_text.mid(at + open, i - at - open);
                if (inner.size() > 1 && inner.startsWith(u' ') && inner.endsWith(u' '))
                    inner = inner.mid(1, inner.size() - 2);
                out += escaped(inner);
                return i + close;
            }
            i += close > 0 ? close : 1;
        }
        out += escaped(m_text.mid(at, open));
        return at + open;
    }

    // The index of the "]" closing the "[" at `at`, skipping escapes and code.
    qsizetype closingBracket(qsizetype at, qsizetype to) const
    {
        int depth = 0;
        for (qsizetype i = at; i < to; ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\\') {
                ++i;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    qsizetype link(qsizetype at, qsizetype to, QString& out) const
    {
        const qsizetype close = closingBracket(at, to);
        if (close < 0 || close + 1 >= to || m_text.at(close + 1) != u'(') {
            out += escaped(m_text.at(at));
            return at + 1;
        }
        const qsizetype end = m_text.indexOf(u')', close + 2);
        if (end < 0 || end >= to) {
            out += escaped(m_text.at(at));
            return at + 1;
        }
        QString target = m_text.mid(close + 2, end - close - 2).trimmed();
        if (target.startsWith(u'<') && target.endsWith(u'>'))
            target = target.mid(1, target.size() - 2);
        const QString words = read(at + 1, close, true);
        out += wrapped(target, words);
        return end + 1;
    }

    qsizetype autolink(qsizetype at, qsizetype to, QString& out) const
    {
        const qsizetype end = m_text.indexOf(u'>', at + 1);
        const QString target = end > at && end < to ? m_text.mid(at + 1, end - at - 1) : QString();
        if (target.isEmpty() || target.contains(u' ') || target.contains(u'<') || !target.contains(u':')) {
            out += escaped(m_text.at(at));
            return at + 1;
        }
        out += wrapped(target, escaped(target));
        return end + 1;
    }

    QString wrapped(const QString& target, const QString& words) const
    {
        const std::optional<QUrl> url = m_filter ? m_filter(target) : std::nullopt;
        if (!url)
            return words;
        return QLatin1String("<a href=\"") + escaped(url->toString(QUrl::FullyEncoded)) + QLatin1String("\">")
            + words + QLatin1String("</a>");
    }

    // A closing run of exactly `length` delimiters `c` after `from`: not
    // after a blank, and for "_" not inside a word.
    qsizetype closing(qsizetype from, qsizetype to, QChar c, qsizetype length) const
    {
        for (qsizetype i = from; i < to;) {
            const QChar here = m_text.at(i);
            if (here == u'\\') {
                i += 2;
                continue;
            }
            if (here == u'`') {
                QString skipped;
                i = code(i, to, skipped);
                continue;
            }
            if (here != c) {
                ++i;
                continue;
            }
            const qsizetype n = run(i, to, c);
            const bool afterBlank = m_text.at(i - 1).isSpace();
            const bool intraword = c == u'_' && i + n < to && m_text.at(i + n).isLetterOrNumber();
            if (n == length && !afterBlank && !intraword)
                return i;
            i += n;
        }
        return -1;
    }

    qsizetype emphasis(qsizetype at, qsizetype to, bool inLink, QString& out) const
    {
        const QChar c = m_text.at(at);
        const qsizetype n = run(at, to, c);
        const bool beforeBlank = at + n >= to || m_text.at(at + n).isSpace();
        const bool intraword = c == u'_' && at > 0 && m_text.at(at - 1).isLetterOrNumber();
        const qsizetype length = c == u'~' ? 2 : std::min<qsizetype>(n, 2);
        if (beforeBlank || intraword || (c == u'~' && n != 2)) {
            out += escaped(m_text.mid(at, n));
            return at + n;
        }
        const qsizetype close = closing(at + length, to, c, length);
        if (close < 0) {
            out += escaped(m_text.mid(at, n));
            return at + n;
        }
        const QString inner = read(at + length, close, inLink);
        const char* tag = c == u'~' ? "s" : length == 2 ? "b" : "i";
        out += QLatin1String("<") + QLatin1String(tag) + QLatin1String(">") + inner + QLatin1String("</")
            + QLatin1String(tag) + QLatin1String(">");
        return close + length;
    }

    const QString& m_text;
    const InlineMarkdown::LinkFilter& m_filter;
};

} // namespace

QString InlineMarkdown::styled(const QString& text, const LinkFilter& filter)
{
    return Reader(text, filter).read(0, text.size(), false);
}

} // namespace vimsel
