#pragma once

#include <QStringView>

namespace vimsel {

// Markup read left to right as text, tags and hidden parts, in time linear
// in its length whatever it holds. A tag runs from a "<" that comes before
// a letter, "/", "!" or "?" to the next ">"; a "<" with no ">" after it is
// text. Hidden parts, when asked for, are a comment up to its "-->" and a
// script, style or head element up to its end tag; one that never ends is
// read as an ordinary tag.
class MarkupScanner {
public:
    struct Token {
        enum class Kind { text, startTag, endTag, otherTag, hidden };
        Kind kind = Kind::text;
        QStringView raw;
        // Start and end tags: the name as written ("li", "H2").
        QStringView name;
    };

    // Whether comments, scripts, styles and heads are hidden parts, or tags
    // like any other.
    enum class Hidden { asTags, asHidden };

    explicit MarkupScanner(QStringView text, Hidden hidden = Hidden::asTags);

    bool atEnd() const { return m_at >= m_text.size(); }
    Token next();

private:
    // A closer found by a search: where it starts and where it ends; -2
    // when not searched yet, -1 when there is none to the end.
    struct Found {
        qsizetype start = -2;
        qsizetype end = -2;
    };

    // The end of the tag or hidden part that starts at `at` (a "<"), with
    // its kind; -1 when none starts there.
    qsizetype markupEnd(qsizetype at, Token::Kind& kind, QStringView& name);
    qsizetype nextGreaterThan(qsizetype from);
    // The first closer at or after `from`: "-->", or "</name" with blanks
    // and ">" after it.
    Found closer(qsizetype from, QStringView name, Found& cache);

    QStringView m_text;
    Hidden m_hidden;
    qsizetype m_at = 0;
    // The markup the text before it found ahead, for the next call.
    qsizetype m_aheadAt = -1;
    qsizetype m_aheadEnd = -1;
    Token m_ahead;
    // Searches only move forward, and each remembers what it found, so no
    // character is looked at more than a few times.
    qsizetype m_greaterThan = -2;
    Found m_comment;
    Found m_script;
    Found m_style;
    Found m_head;
};

} // namespace vimsel
