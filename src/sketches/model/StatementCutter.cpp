#include "sketches/model/StatementCutter.h"

#include <QList>

namespace vimsel {

namespace {

enum class Mode { Code, Single, Double, Template, LineComment, BlockComment };

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// A following line that begins with one of these continues the statement.
bool continuesNextLine(QChar c)
{
    return QStringView(u".[(?:,+-*/%&|^=>").contains(c);
}

// A statement whose last significant character is one of these goes on.
bool continuesAfter(QChar c)
{
    return QStringView(u".[(?:,+-*/%&|^=!~>").contains(c);
}

class Scanner {
public:
    Scanner(const QString& text, bool final) : m_text(text), m_final(final) {}

    StatementCutter::Cut run()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            const QChar next = i + 1 < n ? m_text.at(i + 1) : QChar();
            switch (m_mode) {
            case Mode::Code:
                i = code(i, c, next);
                continue;
            case Mode::Single:
            case Mode::Double:
                if (m_escape) {
                    m_escape = false;
                } else if (c == u'\\') {
                    m_escape = true;
                } else if (c == (m_mode == Mode::Single ? u'\'' : u'"')) {
                    m_mode = Mode::Code;
                    m_last = c;
                }
                break;
            case Mode::Template:
                if (m_escape) {
                    m_escape = false;
                } else if (c == u'\\') {
                    m_escape = true;
                } else if (c == u'`') {
                    m_mode = Mode::Code;
                    m_last = c;
                } else if (c == u'$' && next == u'{') {
                    m_substitutions.append(m_braces);
                    ++m_braces;
                    m_mode = Mode::Code;
                    ++i;
                }
                break;
            case Mode::LineComment:
                if (isLineBreak(c)) {
                    m_mode = Mode::Code;
                    i = code(i, c, next);
                    continue;
                }
                break;
            case Mode::BlockComment:
                if (c == u'*' && next == u'/') {
                    m_mode = Mode::Code;
                    ++i;
                }
                break;
            }
            ++i;
        }
        StatementCutter::Cut cut;
        cut.statements = m_statements;
        if (m_final) {
            const QString last = m_text.mid(m_start).trimmed();
            if (!last.isEmpty())
                cut.statements.append(last);
        } else {
            cut.rest = m_text.mid(m_start);
        }
        return cut;
    }

private:
    // One character in code mode; returns the index of the next character.
    qsizetype code(qsizetype i, QChar c, QChar next)
    {
        if (c == u'/' && next == u'/') {
            m_mode = Mode::LineComment;
            return i + 2;
        }
        if (c == u'/' && next == u'*') {
            m_mode = Mode::BlockComment;
            return i + 2;
        }
        switch (c.unicode()) {
        case '\'':
            m_mode = Mode::Single;
            m_last = c;
            break;
        case '"':
            m_mode = Mode::Double;
            m_last = c;
            break;
        case '`':
            m_mode = Mode::Template;
            m_last = c;
            break;
        case '(':
            ++m_parens;
            m_last = c;
            break;
        case ')':
            m_parens = qMax(0, m_parens - 1);
            m_last = c;
            break;
        case '[':
            ++m_brackets;
            m_last = c;
            break;
        case ']':
            m_brackets = qMax(0, m_brackets - 1);
            m_last = c;
            break;
        case '{':
            ++m_braces;
            m_last = c;
            break;
        case '}':
            m_braces = qMax(0, m_braces - 1);
            if (!m_substitutions.isEmpty() && m_substitutions.last() == m_braces) {
                m_substitutions.removeLast();
                m_mode = Mode::Template;
            }
            m_last = c;
            break;
        case ';':
            if (atTopLevel()) {
                end(i + 1);
            } else {
                m_last = c;
            }
            break;
        case '\n':
        case '\r':
            if (atTopLevel() && endsAtLineBreak(i))
                end(i + 1);
            break;
        default:
            if (!c.isSpace())
                m_last = c;
            break;
        }
        return i + 1;
    }

    bool atTopLevel() const { return m_parens == 0 && m_brackets == 0 && m_braces == 0; }

    bool endsAtLineBreak(qsizetype lineBreak) const
    {
        qsizetype j = lineBreak + 1;
        while (j < m_text.size() && m_text.at(j).isSpace())
            ++j;
        if (j >= m_text.size())
            return m_final;
        const QChar first = m_text.at(j);
        if (continuesNextLine(first))
            return false;
        if (first.isLetter()) {
            qsizetype k = j;
            while (k < m_text.size() && m_text.at(k).isLetter())
                ++k;
            const QStringView word = QStringView(m_text).mid(j, k - j);
            for (const QStringView joining : {u"else", u"catch", u"finally"}) {
                if (word == joining)
                    return false;
                // A word still arriving may yet become one of them: wait.
                if (k == m_text.size() && !m_final && joining.startsWith(word))
                    return false;
            }
        }
        return m_last.isNull() || !continuesAfter(m_last);
    }

    void end(qsizetype after)
    {
        const QString statement = m_text.mid(m_start, after - m_start).trimmed();
        if (!statement.isEmpty())
            m_statements.append(statement);
        m_start = after;
        m_parens = m_brackets = m_braces = 0;
        m_last = QChar();
        m_mode = Mode::Code;
    }

    const QString& m_text;
    const bool m_final;
    Mode m_mode = Mode::Code;
    bool m_escape = false;
    int m_parens = 0;
    int m_brackets = 0;
    int m_braces = 0;
    QList<int> m_substitutions;
    qsizetype m_start = 0;
    QChar m_last;
    QStringList m_statements;
};

} // namespace

StatementCutter::Cut StatementCutter::split(const QString& text, bool final)
{
    return Scanner(text, final).run();
}

} // namespace vimsel
