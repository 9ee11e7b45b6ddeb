#include "kit/MarkupScanner.h"

#include <QString>

#include <algorithm>

namespace vimsel {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isWordCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// `c` in `text` from `from` on; tags are short, so the first characters
// are looked at one by one before a search of the rest.
qsizetype indexOf(QStringView text, char16_t c, qsizetype from)
{
    const qsizetype near = std::min(text.size(), from + 16);
    for (qsizetype at = from; at < near; ++at) {
        if (text[at].unicode() == c)
            return at;
    }
    return near < text.size() ? text.indexOf(QChar(c), near) : -1;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

} // namespace

MarkupScanner::MarkupScanner(QStringView text, Hidden hidden) : m_text(text), m_hidden(hidden) {}

qsizetype MarkupScanner::nextGreaterThan(qsizetype from)
{
    if (m_greaterThan == -1 || m_greaterThan >= from)
        return m_greaterThan;
    m_greaterThan = indexOf(m_text, u'>', from);
    return m_greaterThan;
}

MarkupScanner::Found MarkupScanner::closer(qsizetype from, QStringView name, Found& cache)
{
    // What was found from an earlier place is also the first from here.
    if (cache.start == -1 || cache.start >= from)
        return cache;
    const QString opening = QStringLiteral("</") + name.toString();
    for (qsizetype at = from;;) {
        const qsizetype start = name.isEmpty() ? m_text.indexOf(u"-->", at)
                                               : m_text.indexOf(opening, at, Qt::CaseInsensitive);
        if (start < 0) {
            cache = {-1, -1};
            return cache;
        }
        if (name.isEmpty()) {
            cache = {start, start + 3};
            return cache;
        }
        qsizetype end = start + opening.size();
        while (end < m_text.size() && isBlank(m_text[end]))
            ++end;
        if (end < m_text.size() && m_text[end] == u'>') {
            cache = {start, end + 1};
            return cache;
        }
        at = end;
    }
}

qsizetype MarkupScanner::markupEnd(qsizetype at, Token::Kind& kind, QStringView& name)
{
    const qsizetype size = m_text.size();
    if (at + 1 >= size)
        return -1;
    const bool hides = m_hidden == Hidden::asHidden;
    if (hides && at + 3 < size && m_text[at + 1] == u'!' && m_text[at + 2] == u'-' && m_text[at + 3] == u'-') {
        if (const Found found = closer(at + 4, {}, m_comment); found.end >= 0) {
            kind = Token::Kind::hidden;
            return found.end;
        }
    }
    const QChar first = m_text[at + 1];
    if (first == u'!' || first == u'?') {
        const qsizetype end = nextGreaterThan(at + 2);
        kind = Token::Kind::otherTag;
        return end < 0 ? -1 : end + 1;
    }
    const bool closing = first == u'/';
    const qsizetype nameStart = at + (closing ? 2 : 1);
    if (nameStart >= size || !isAsciiLetter(m_text[nameStart]))
        return -1;
    qsizetype nameEnd = nameStart;
    while (nameEnd < size && isWordCharacter(m_text[nameEnd]))
        ++nameEnd;
    name = m_text.sliced(nameStart, nameEnd - nameStart);
    if (hides && !closing && name.size() >= 4 && name.size() <= 6) {
        const QStringView hiding[] = {u"script", u"style", u"head"};
        Found* const caches[] = {&m_script, &m_style, &m_head};
        for (int i = 0; i < 3; ++i) {
            if (name.compare(hiding[i], Qt::CaseInsensitive) != 0)
                continue;
            if (const Found found = closer(nameEnd, hiding[i], *caches[i]); found.end >= 0) {
                kind = Token::Kind::hidden;
                return found.end;
            }
            break;
        }
    }
    const qsizetype end = nextGreaterThan(nameEnd);
    kind = closing ? Token::Kind::endTag : Token::Kind::startTag;
    return end < 0 ? -1 : end + 1;
}

MarkupScanner::Token MarkupScanner::next()
{
    Token token;
    const qsizetype start = m_at;
    if (atEnd())
        return token;
    if (start == m_aheadAt) {
        token = m_ahead;
        token.raw = m_text.sliced(start, m_aheadEnd - start);
        m_at = m_aheadEnd;
        m_aheadAt = -1;
        return token;
    }
    if (m_text[start] == u'<') {
        const qsizetype end = markupEnd(start, token.kind, token.name);
        if (end >= 0) {
            token.raw = m_text.sliced(start, end - start);
            m_at = end;
            return token;
        }
    }
    // Text, up to the next "<" that starts a tag or a hidden part. With no
    // ">" left, none can.
    qsizetype at = start + 1;
    while (at < m_text.size()) {
        const qsizetype lessThan = m_greaterThan == -1 ? -1 : indexOf(m_text, u'<', at);
        if (lessThan < 0) {
            at = m_text.size();
            break;
        }
        const QChar after = lessThan + 1 < m_text.size() ? m_text[lessThan + 1] : QChar();
        if (!isAsciiLetter(after) && after != u'/' && after != u'!' && after != u'?') {
            at = lessThan + 1;
            continue;
        }
        Token ahead;
        if (const qsizetype end = markupEnd(lessThan, ahead.kind, ahead.name); end >= 0) {
            m_aheadAt = lessThan;
            m_aheadEnd = end;
            m_ahead = ahead;
            at = lessThan;
            break;
        }
        at = lessThan + 1;
    }
    token.kind = Token::Kind::text;
    token.raw = m_text.sliced(start, at - start);
    m_at = at;
    return token;
}

} // namespace vimsel
