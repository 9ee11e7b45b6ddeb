#include "updates/ReleaseNotes.h"

#include "kit/CharacterReference.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"
#include "kit/MarkupScanner.h"

#include <QHash>

#include <array>

namespace vimsel {

namespace {

using Token = MarkupScanner::Token;

bool isTrimmable(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// `text` cut to its first `n` characters.
QString firstCharacters(const QString& text, int n)
{
    return Graphemes::left(text, n);
}

// Every run of white space, line breaks included, as one space.
QString collapsedSpace(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    bool inSpace = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space || !inSpace)
            *to++ = space ? QChar(u' ') : c;
        inSpace = space;
    }
    out.truncate(to - out.constData());
    return out;
}

// What a tag's name means to the readers, as bits.
enum TagRole : unsigned {
    item = 1u << 0,
    paragraph = 1u << 1,
    heading = 1u << 2,
    topHeading = 1u << 3,
    list = 1u << 4,
    // Its start cannot sit in a paragraph: it ends one.
    endsParagraph = 1u << 5,
    // Its end ends a paragraph inside it.
    holdsParagraph = 1u << 6,
    // Its end ends the document's items.
    holdsDocument = 1u << 7,
    // Block tags part the words around them.
    partsWords = 1u << 8,
};

bool isWordCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A tag name of up to ten letters and digits, case folded, as one number:
// six bits a character.
constexpr qsizetype longestName = 10;

quint64 nameKey(QStringView name)
{
    if (name.isEmpty() || name.size() > longestName)
        return 0;
    quint64 key = 0;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const quint64 code = u >= u'a' && u <= u'z'   ? u - u'a' + 1
                             : u >= u'A' && u <= u'Z' ? u - u'A' + 1
                             : u >= u'0' && u <= u'9' ? u - u'0' + 27
                                                      : 37;
        key = key << 6 | code;
    }
    return key;
}

unsigned roleOf(QStringView name)
{
    static const QHash<quint64, unsigned> roles = [] {
        QHash<quint64, unsigned> table;
        const auto add = [&table](std::initializer_list<const char*> names, unsigned role) {
            for (const char* each : names)
                table[nameKey(QString::fromLatin1(each))] |= role;
        };
        add({"li"}, item);
        add({"p"}, paragraph);
        add({"h1", "h2", "h3", "h4", "h5", "h6"}, heading);
        add({"h1"}, topHeading);
        add({"ul", "ol", "menu"}, list);
        add({"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl", "dd",
             "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
             "hgroup", "hr", "li", "listing", "main", "menu", "nav", "ol", "p", "plaintext", "pre", "search",
             "section", "summary", "table", "ul", "xmp"},
            endsParagraph);
        add({"address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details", "dialog",
             "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "header", "html", "li",
             "main", "menu", "nav", "ol", "p", "section", "summary", "table", "tbody", "td", "tfoot", "th", "thead",
             "tr", "ul"},
            holdsParagraph);
        add({"body", "html"}, holdsDocument);
        add({"br", "p", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "tr", "td", "table"},
            partsWords);
        return table;
    }();
    // The short names, which most tags have, straight from a table.
    static const auto shortRoles = [] {
        std::array<unsigned, 64 * 64> table{};
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (it.key() < table.size())
                table[it.key()] = it.value();
        }
        return table;
    }();
    const quint64 key = nameKey(name);
    return key < shortRoles.size() ? shortRoles[key] : roles.value(key);
}

// The text of markup without its tags: block tags part the words around
// them, other tags go without a trace.
void appendWithoutTags(QString& out, const Token& token)
{
    switch (token.kind) {
    case Token::Kind::text: out += token.raw; break;
    case Token::Kind::startTag:
    case Token::Kind::endTag:
        if (roleOf(token.name) & partsWords)
            out += QLatin1Char(' ');
        break;
    case Token::Kind::hidden: out += QLatin1Char(' '); break;
    case Token::Kind::otherTag: break;
    }
}

// Text without tags as one clean line: references decoded, white space
// runs as one space, at most 240 characters (cut at a space, with an
// ellipsis).
QString lineOf(const QString& stripped)
{
    const QString text = trimmedSpaces(collapsedSpace(CharacterReference::decoded(stripped)));
    QString cut = firstCharacters(text, ReleaseNotes::maxText);
    if (cut.size() == text.size())
        return text;
    const qsizetype lastSpace = cut.lastIndexOf(QLatin1Char(' '));
    if (lastSpace >= 0)
        cut.truncate(lastSpace);
    qsizetype start = 0;
    qsizetype end = cut.size();
    while (start < end && isTrimmable(cut[start]))
        ++start;
    while (end > start && isTrimmable(cut[end - 1]))
        --end;
    return cut.mid(start, end - start) + QChar(0x2026);
}

// Whether the text holds a list, heading or paragraph tag ("<li", "<H2 "),
// in any case.
bool hasBlockTag(QStringView text)
{
    const auto lower = [&text](qsizetype at) {
        const char16_t c = at < text.size() ? text[at].unicode() : 0;
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const auto endsWord = [&text](qsizetype at) { return at >= text.size() || !isWordCharacter(text[at]); };
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'<')
            continue;
        // Most "<" start no such tag: the next letter tells, in either case.
        const char16_t next = text[at + 1].unicode() | 0x20;
        if (next != u'p' && next != u'l' && next != u'u' && next != u'o' && next != u'h')
            continue;
        const char16_t first = lower(at + 1);
        const char16_t second = lower(at + 2);
        if (first == u'p' && endsWord(at + 2))
            return true;
        const bool two = (first == u'l' && second == u'i') || (first == u'u' && second == u'l') ||
                         (first == u'o' && second == u'l') || (first == u'h' && second >= u'1' && second <= u'6');
        if (two && endsWord(at + 3))
            return true;
    }
    return false;
}

// Where a tag starts that the end of `head` cut off: the first "<" after
// the last ">" that opens a tag (before a letter, "/", "!" or "?", or
// last); the size of `head` when there is none.
qsizetype cutTagStart(QStringView head)
{
    for (qsizetype at = head.lastIndexOf(u'>') + 1; at < head.size(); ++at) {
        if (head[at] != u'<')
            continue;
        const char16_t next = at + 1 < head.size() ? head[at + 1].unicode() : u'a';
        if ((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z') || next == u'/' || next == u'!'
            || next == u'?')
            return at;
    }
    return head.size();
}

// The lines of a text, parted at every kind of line break (CR LF as one).
QList<QStringView> lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 ||
                               c == 0x2029;
        if (!lineBreak)
            continue;
        out << text.sliced(start, at - start);
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    out << text.sliced(start);
    return out;
}

// Where a bullet line's text starts: after "-", "*", "•" or a number with
// "." or ")", and the white space after it; 0 for no bullet.
qsizetype bulletEnd(const QString& line)
{
    qsizetype at = 0;
    if (line.startsWith(u'-') || line.startsWith(u'*') || line.startsWith(QChar(0x2022))) {
        at = 1;
    } else {
        while (at < line.size() && line[at].isDigit())
            ++at;
        if (at == 0 || at >= line.size() || (line[at] != u'.' && line[at] != u')'))
            return 0;
        ++at;
    }
    const qsizetype text = at;
    while (at < line.size() && line[at].isSpace())
        ++at;
    return at > text ? at : 0;
}

// At most `n` characters, counted only as far as needed.
bool atMostCharacters(const QString& text, int n)
{
    return Graphemes::left(text, n + 1).size() == text.size();
}

// Reads the elements the notes come from as HTML closes them: an item at
// its end tag, at the next item of its list or at the end of its list; a
// paragraph at its end tag, at a block that cannot sit in a paragraph or
// at the end of what holds it; a heading at a heading's end tag or at the
// next heading. Everything inside an open element, nested elements
// included, is its text; text outside the elements is not read.
class ElementReader {
public:
    explicit ElementReader(ReleaseNotes::Builder& builder) : m_builder(builder) {}

    void take(const Token& token)
    {
        const bool start = token.kind == Token::Kind::startTag;
        const bool end = token.kind == Token::Kind::endTag;
        const unsigned role = start || end ? roleOf(token.name) : 0;
        if (m_open) {
            switch (closing(role, start, end)) {
            case Closing::no:
                if (m_kept)
                    appendWithoutTags(m_inner, token);
                return;
            case Closing::atThisTag: close(); return;
            case Closing::beforeThisTag: close(); break;
            }
        }
        if (!start || !(role & (item | paragraph | heading)))
            return;
        m_open = role & item ? Kind::item : role & paragraph ? Kind::paragraph : Kind::heading;
        m_topLevel = role & topHeading;
        m_lists = 0;
        // Nothing reaches the builder while the element is open.
        m_kept = *m_open == Kind::heading || (*m_open == Kind::item ? m_builder.takesItem()
                                                                    : m_builder.takesParagraph());
    }

    void finish() { close(); }

private:
    enum class Kind { item, paragraph, heading };
    enum class Closing { no, atThisTag, beforeThisTag };

    Closing closing(unsigned role, bool start, bool end)
    {
        if (!start && !end)
            return Closing::no;
        switch (*m_open) {
        case Kind::item:
            if (role & list) {
                if (start) {
                    ++m_lists;
                    return Closing::no;
                }
                if (m_lists > 0) {
                    --m_lists;
                    return Closing::no;
                }
                return Closing::atThisTag;
            }
            if (end && (role & holdsDocument))
                return Closing::atThisTag;
            if ((role & item) && m_lists == 0)
                return start ? Closing::beforeThisTag : Closing::atThisTag;
            return Closing::no;
        case Kind::paragraph:
            if (end)
                return role & holdsParagraph ? Closing::atThisTag : Closing::no;
            return role & endsParagraph ? Closing::beforeThisTag : Closing::no;
        case Kind::heading:
            if (role & heading)
                return start ? Closing::beforeThisTag : Closing::atThisTag;
            return Closing::no;
        }
        return Closing::no;
    }

    void close()
    {
        if (!m_open)
            return;
        if (!m_kept) {
            m_open.reset();
            return;
        }
        const QString text = m_inner.isEmpty() ? QString() : lineOf(m_inner);
        switch (*m_open) {
        case Kind::item: m_builder.add(text); break;
        case Kind::paragraph: m_builder.paragraph(text); break;
        case Kind::heading: m_builder.startSection(text, m_topLevel); break;
        }
        m_open.reset();
        // Kept for the next element: only its length goes.
        m_inner.resize(0);
    }

    ReleaseNotes::Builder& m_builder;
    std::optional<Kind> m_open;
    bool m_topLevel = false;
    bool m_kept = false;
    int m_lists = 0;
    QString m_inner;
};

} // namespace

QString noteText(const QString& fragment)
{
    if (!fragment.contains(QLatin1Char('<')))
        return lineOf(fragment);
    MarkupScanner scanner(fragment);
    const Token first = scanner.next();
    if (scanner.atEnd() && first.kind == Token::Kind::text)
        return lineOf(fragment);
    QString text;
    text.reserve(fragment.size());
    appendWithoutTags(text, first);
    while (!scanner.atEnd())
        appendWithoutTags(text, scanner.next());
    return lineOf(text);
}

void ReleaseNotes::Builder::add(const QString& item)
{
    if (item.isEmpty())
        return;
    if (!m_current)
        m_current = Section();
    if (m_current->items.size() >= maxItems)
        return;
    m_current->items.append(item);
}

void ReleaseNotes::Builder::closeSection()
{
    if (m_current && !m_current->items.isEmpty() && m_notes.sections.size() < maxSections)
        m_notes.sections.append(*m_current);
    m_current.reset();
}

void ReleaseNotes::Builder::startSection(const QString& title, bool underTitle)
{
    closeSection();
    if (title.isEmpty())
        return;
    m_current = Section{firstCharacters(title, maxTitle), {}};
    m_underTitle = underTitle;
}

bool ReleaseNotes::Builder::joinsItems() const
{
    return !m_notes.sections.isEmpty() || (m_current && (!m_underTitle || !m_current->items.isEmpty()));
}

void ReleaseNotes::Builder::paragraph(const QString& text)
{
    if (text.isEmpty())
        return;
    if (joinsItems()) {
        add(text);
        return;
    }
    if (!m_notes.summary)
        m_notes.summary = text;
}

bool ReleaseNotes::Builder::takesItem() const
{
    // A section opened now is dropped at its close when six are kept.
    return m_notes.sections.size() < maxSections && (!m_current || m_current->items.size() < maxItems);
}

bool ReleaseNotes::Builder::takesParagraph() const
{
    return joinsItems() ? takesItem() : !m_notes.summary;
}

ReleaseNotes ReleaseNotes::Builder::finish()
{
    closeSection();
    return m_notes;
}

ReleaseNotes ReleaseNotes::read(const QString& text)
{
    QString head = Graphemes::left(text, maxReadCharacters);
    if (head.size() < text.size())
        head.truncate(cutTagStart(head));
    return hasBlockTag(head) ? fromHTML(head) : fromPlainText(head);
}

int ReleaseNotes::itemCount() const
{
    int count = 0;
    for (const Section& section : sections)
        count += int(section.items.size());
    return count;
}

ReleaseNotes ReleaseNotes::fromHTML(const QString& html)
{
    Builder builder;
    ElementReader reader(builder);
    for (MarkupScanner scanner(html, MarkupScanner::Hidden::asHidden); !scanner.atEnd();)
        reader.take(scanner.next());
    reader.finish();
    return builder.finish();
}

ReleaseNotes ReleaseNotes::fromPlainText(const QString& text)
{
    Builder builder;
    for (const QStringView raw : lines(text)) {
        QString line = trimmedSpaces(raw.toString());
        if (line.isEmpty())
            continue;
        line.remove(QStringLiteral("**"));
        line.remove(QLatin1Char('`'));
        if (line.startsWith(QLatin1Char('#'))) {
            const bool topLevel = !line.startsWith(QStringLiteral("##"));
            qsizetype hashes = 0;
            while (hashes < line.size() && line[hashes] == QLatin1Char('#'))
                ++hashes;
            builder.startSection(noteText(line.mid(hashes)), topLevel);
            continue;
        }
        if (const qsizetype item = bulletEnd(line); item > 0) {
            if (builder.takesItem())
                builder.add(noteText(line.mid(item)));
            continue;
        }
        if (line.endsWith(QLatin1Char(':')) && atMostCharacters(line, maxTitle)) {
            line.chop(1);
            builder.startSection(noteText(line), false);
            continue;
        }
        if (builder.takesParagraph())
            builder.paragraph(noteText(line));
    }
    return builder.finish();
}

} // namespace vimsel
