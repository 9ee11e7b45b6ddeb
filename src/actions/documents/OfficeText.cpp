/*
 * Turns an xlsx, docx, pptx or odt file into plain text of a limited number of characters.
 * `OfficeText::text` picks the route by the file suffix, opens the archive and sets up two
 * allowances that all parts of the document share: the bytes still to be unpacked and an
 * `OutputBudget` for the text gathered. Each route reads its parts from the archive and runs them
 * through `parseXml`, whose handlers collect paragraphs, rows or slides and charge the budget as
 * they go. A spent budget stops the running pass and keeps later parts from being read, while the
 * lines gathered so far are used. At the end the text is trimmed and, if it is too long or the
 * budget ran out, closed with the truncation marker.
 */
#include "actions/documents/OfficeText.h"

#include "actions/documents/ZipEntries.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace vimsel {

// Counts as 13 characters: the ellipsis, a blank and the 11 of the bracketed word. The cutting
// functions put it on a line of its own, so it takes 14 characters from the limit.
const QString OfficeText::truncationMarker = QStringLiteral("\u2026 (truncated)");

namespace {

// The text one document may gather, in UTF-16 units, shared by all its
// parts. Text is counted as it is gathered, before any trimming, so no
// buffer can grow past what is left. It is spent too once the lines kept
// for the text hold more characters than the text may have: what follows
// them is cut off anyway.
class OutputBudget {
public:
    // The two limits use different measures: `units` are UTF-16 units as a QString counts them,
    // `characters` are what `Graphemes::count` gives. One character may take several units, so
    // either limit can be reached first.
    OutputBudget(qint64 units, qint64 characters) : m_left(units), m_characters(characters) {}

    // Zero counts as spent, so a text that uses the budget to the last unit is also handled as
    // cut.
    bool spent() const { return m_left <= 0; }
    // `m_left` may be negative, from an overdrawn `spend` or the -1 that ends the budget. Clamping
    // keeps the lengths computed from it valid.
    qint64 left() const { return std::max<qint64>(0, m_left); }

    void add(QString& to, QStringView text)
    {
        // With 5 units left and a text of 8, the first 5 are appended and `take` sets the budget
        // to -1. Later calls then append nothing, so no shorter text can slip in behind the gap.
        const qint64 taken = std::min<qint64>(text.size(), left());
        to.append(text.left(qsizetype(taken)));
        take(taken, text.size());
    }
    void addRepeated(QString& to, QChar c, qint64 count)
    {
        // The count can come straight from an attribute in the file, so it is clamped before the
        // string is built; a count in the billions allocates no more than what is left. Zero or a
        // negative count appends nothing and leaves the budget as it was.
        const qint64 taken = std::min(std::max<qint64>(count, 0), left());
        to.append(QString(qsizetype(taken), c));
        take(taken, count);
    }
    // Structure around the text: separators, headings' marks.
    void spend(qint64 units) { m_left -= units; }
    // A line that goes into the text as it is, after the lines kept before.
    void keep(const QString& line)
    {
        // Line feeds between the lines are not counted here. Kept lines that hold exactly
        // `m_characters` leave the budget open; one character more ends it.
        m_kept += Graphemes::count(line);
        if (m_kept > m_characters)
            m_left = -1;
    }

private:
    // Text that did not fit spends the budget for good.
    void take(qint64 taken, qint64 wanted) { m_left = taken < wanted ? -1 : m_left - taken; }

    // Units still free. Below zero it means that something was left out or overdrawn, and nothing
    // here raises it again.
    qint64 m_left;
    const qint64 m_characters;
    qint64 m_kept = 0;
};

// Unreadable: nested too deep or with more attributes than any office program
// writes; Failed: not well-formed.
enum class Parse { Done, Failed, Aborted, Unreadable };

// One pass over a part with namespace processing off. `start` and `end` get
// the local name; either may stop the pass by returning false, and so does
// a spent budget.
struct XmlEvents {
    std::function<bool(QStringView, const QXmlStreamAttributes&)> start;
    std::function<void(QStringView)> characters;
    std::function<bool(QStringView)> end;
    // Null for passes whose text is not output itself: relationships, the workbook's sheet list
    // and the shared strings. Those run to the end of the part unless the part is refused or
    // damaged.
    const OutputBudget* budget = nullptr;
};

// Comparisons the reader spends on attribute names (it checks each against
// those before it in its element): above this sum of squares a part holds
// elements no office program writes.
constexpr qint64 attributeWorkLimit = qint64(1) << 26;

// Counts the reader's work on attributes over the bytes it is given, piece
// by piece: each quoted value inside a tag counts as one attribute of that
// element.
class AttributeWork {
public:
    // False once the bytes so far hold more work than the limit. Text and
    // quoted values are skipped whole, to the next '<' or closing quote.
    bool add(QByteArrayView bytes)
    {
        // The scan state lives in the members, not in this call, so a tag or a quoted value that
        // is split between two pieces is continued with the next one.
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        while (at < end) {
            // Inside a quoted value the matching quote is the one byte that matters, and in text
            // it is the next '<'. A '>' or the other kind of quote in a value therefore neither
            // ends the tag nor counts as an attribute.
            if (m_quote || !m_inTag) {
                const char wanted = m_quote ? m_quote : '<';
                const auto* found = static_cast<const char*>(std::memchr(at, wanted, std::size_t(end - at)));
                if (!found)
                    return true;
                at = found + 1;
                if (m_quote) {
                    m_quote = 0;
                } else {
                    m_inTag = true;
                    // The attribute count starts again with each '<', while `m_work` runs on over
                    // the whole part.
                    m_inElement = 0;
                }
                continue;
            }
            const char c = *at++;
            if (c == '"' || c == '\'') {
                m_quote = c;
                // Adding 2n+1 for attribute number n, counted from 0, sums to a square: three
                // attributes add 1+3+5 = 9. A single element with 8192 attributes reaches the
                // limit of 2^26 exactly and passes; one more exceeds it.
                m_work += 2 * m_inElement + 1;
                ++m_inElement;
                if (m_work > attributeWorkLimit)
                    return false;
            } else if (c == '>') {
                m_inTag = false;
            }
        }
        return true;
    }

private:
    qint64 m_work = 0;
    qint64 m_inElement = 0;
    bool m_inTag = false;
    char m_quote = 0;
};

// Runs the handlers over one part and tells how the pass ended. `Aborted` means a handler or the
// budget stopped it, so what was gathered is usable, but the rest of the part was not checked for
// being well-formed. An empty part gives `Failed`, as the reader finds no document in it.
Parse parseXml(const QByteArray& bytes, const XmlEvents& events)
{
    // Fed a piece at a time: the reader decodes only what it has been given,
    // and a pass that stops early never looks at the rest.
    constexpr qsizetype piece = 64 * 1024;
    AttributeWork attributeWork;
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    qsizetype fed = 0;
    int depth = 0;
    const auto spent = [&] { return events.budget && events.budget->spent(); };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The reader starts without data, so the first `readNext` already ends up here. Premature
        // end is the one error that can be recovered from by adding data; with all bytes fed it
        // stands, and a part that breaks off midway is reported as `Failed`.
        if (token == QXmlStreamReader::Invalid && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && fed < bytes.size()) {
            const QByteArray next = bytes.mid(fed, piece);
            // The piece is measured before the reader gets it, so that the reader does not start
            // on the costly attributes.
            if (!attributeWork.add(next))
                return Parse::Unreadable;
            reader.addData(next);
            fed += piece;
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            // Counts the elements now open, including this one. Exactly `maxDepth` levels pass,
            // and the element that goes beyond them does not reach the `start` handler.
            if (++depth > OfficeText::maxDepth)
                return Parse::Unreadable;
            if (events.start && !events.start(OfficeText::localName(reader.qualifiedName()),
                                              reader.attributes()))
                return Parse::Aborted;
            break;
        case QXmlStreamReader::Characters:
            if (events.characters)
                events.characters(reader.text());
            // Checked after the handler, so the text that still fitted has been stored. Start tags
            // have no such check: a budget spent in `start` is noticed at the next text or end
            // tag.
            if (spent())
                return Parse::Aborted;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            // The `end` handler runs before the budget is checked, so a paragraph or row that
            // closes here is complete before the pass stops.
            if (events.end && !events.end(OfficeText::localName(reader.qualifiedName())))
                return Parse::Aborted;
            if (spent())
                return Parse::Aborted;
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? Parse::Failed : Parse::Done;
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// A decimal integer: an optional sign, then digits only.
std::optional<qint64> decimalInteger(const QString& text)
{
    // `\z` rather than `$`, which would also match before a final line feed. The pattern also
    // refuses surrounding blanks, which `toLongLong` would accept.
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // Digits alone do not make a usable number: a value beyond 64 bits fails the conversion and
    // gives none instead of a wrong count.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A repeat count of a table cell or row: 1 when absent or not a count.
qint64 repeatCount(const QString& name, const QXmlStreamAttributes& attributes)
{
    // "0", "-3" and a number too large for 64 bits give 1 as well. There is no upper bound here;
    // the loops that write the copies out stop with the budget.
    const auto value = OfficeText::attribute(name, attributes);
    const std::optional<qint64> count = value ? decimalInteger(*value) : std::nullopt;
    return count && *count > 1 ? *count : 1;
}

// Applied to part names before they are read, some of which are built from relationship targets.
// Empty and absolute names are refused, and so is one with two dots in a row anywhere, even within
// a file name such as "a..b.xml".
bool entryNameAllowed(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

// Relationship ids to targets, in document order; a later duplicate id
// replaces the earlier target in place.
struct Relationships {
    // A list rather than a map because order matters: `pptxText` takes the first target that looks
    // like a notes slide.
    QList<QPair<QString, QString>> targets;

    void set(const QString& id, const QString& target)
    {
        for (auto& pair : targets) {
            if (pair.first == id) {
                pair.second = target;
                return;
            }
        }
        targets.append({id, target});
    }
    std::optional<QString> value(const QString& id) const
    {
        for (const auto& pair : targets)
            if (pair.first == id)
                return pair.second;
        return std::nullopt;
    }
};

// Reads a relationships part. Entries without an id or a target are skipped; a part that does not
// parse to its end gives none, so callers do not work with half a list.
std::optional<Relationships> parseRelationships(const QByteArray& bytes)
{
    Relationships found;
    XmlEvents events;
    events.start = [&](QStringView name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("Relationship")) {
            const auto id = OfficeText::attribute(QStringLiteral("Id"), attributes);
            const auto target = OfficeText::attribute(QStringLiteral("Target"), attributes);
            if (id && target)
                found.set(*id, *target);
        }
        return true;
    };
    if (parseXml(bytes, events) != Parse::Done)
        return std::nullopt;
    return found;
}

// The entries that match the pattern, sorted by the number at the end of the file name. By number,
// "slide2.xml" comes before "slide10.xml", which an alphabetical order would reverse.
QStringList numberedParts(const QStringList& entries, const QRegularExpression& pattern)
{
    QStringList parts;
    for (const QString& name : entries)
        if (pattern.match(name).hasMatch())
            parts.append(name);
    // Names without a usable number go last and keep their order among themselves. Returning false
    // whenever `a` has no number makes two such names equal, as the strict ordering that the sort
    // requires demands.
    std::stable_sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) {
        const auto na = OfficeText::fileNumber(a);
        const auto nb = OfficeText::fileNumber(b);
        if (!na)
            return false;
        return !nb || *na < *nb;
    });
    return parts;
}

// The heading level from the digits in a style name or attribute value: "Heading2" gives 2. No
// digits, or more than fit an int, give 1, and the result is held within 1 to 6, so "0" gives 1
// and "Heading 12" gives 6.
int headingLevel(const QString& digitsFrom)
{
    QString digits;
    for (const QChar c : digitsFrom)
        if (c.isDigit())
            digits.append(c);
    bool ok = false;
    const int level = digits.toInt(&ok);
    return std::clamp(ok ? level : 1, 1, 6);
}

// The lines of a word-processing body: paragraphs (headings after one to
// six "#", list items after a bullet) and each table row as its cells
// joined by tabs, a cell's paragraphs by blanks. Repeated cells and rows
// are written out only while the budget lasts, and empty cells only when a
// filled one follows them.
struct BodyLines {
    explicit BodyLines(OutputBudget& budget) : budget(budget) {}

    // Owned by the caller and shared with the document's other parts; it has to outlive this
    // object.
    OutputBudget& budget;
    QStringList lines;
    // Above zero, finished paragraphs go to the open cell instead of `lines`.
    int tableDepth = 0;
    // Paragraphs of the open cell, then the finished cells of the open row. Both are emptied at
    // the end of the cell or row as well as at its start, so nothing carries over to the next one.
    QStringList cellParts;
    QStringList rowCells;
    // Empty cells seen since the last filled one in this row, held back as a number until it is
    // known whether a filled cell follows.
    qint64 emptyCells = 0;
    qint64 cellRepeat = 1;
    qint64 rowRepeat = 1;

    void beginTable() { ++tableDepth; }
    void endTable() { tableDepth = std::max(0, tableDepth - 1); }
    void beginRow(qint64 repeat = 1)
    {
        rowCells.clear();
        emptyCells = 0;
        rowRepeat = repeat;
    }
    void beginCell(qint64 repeat = 1)
    {
        cellParts.clear();
        cellRepeat = repeat;
    }
    void endCell()
    {
        const QString cell = cellParts.join(QLatin1Char(' '));
        cellParts.clear();
        if (cell.trimmed().isEmpty()) {
            // A repeat count on an empty cell is added, not looped over, so a row padded with a
            // million empty cells costs a single addition. Those at the end of the row are dropped
            // by `endRow`.
            emptyCells += cellRepeat;
            return;
        }
        // Empty cells before the first filled one are trimmed away anyway.
        if (!rowCells.isEmpty())
            for (; emptyCells > 0 && !budget.spent(); --emptyCells) {
                // For a cell "A", three empty ones and "B", three empty strings go in between, and
                // joining gives "A", four tabs and "B". Each one is charged one unit for its tab.
                rowCells.append(QString());
                budget.spend(1);
            }
        emptyCells = 0;
        // The first copy is counted already.
        rowCells.append(cell);
        // A cell of 5 units repeated 4 times adds three copies at 6 units each, the sixth being
        // the tab.
        for (qint64 copy = 1; copy < cellRepeat && !budget.spent(); ++copy) {
            rowCells.append(cell);
            budget.spend(cell.size() + 1);
        }
    }
    void endRow()
    {
        // Trimming the joined row also takes off tabs at its ends. A row with nothing left adds no
        // line, however often it is repeated.
        const QString row = trimmed(rowCells.join(QLatin1Char('\t')));
        rowCells.clear();
        emptyCells = 0;
        if (row.isEmpty())
            return;
        lines.append(row);
        budget.spend(1);
        // The row is in `lines` before it is counted, so the one that goes over the character
        // limit is still there, and the final cut decides how much of it remains.
        budget.keep(row);
        for (qint64 copy = 1; copy < rowRepeat && !budget.spent(); ++copy) {
            lines.append(row);
            budget.spend(row.size() + 1);
            budget.keep(row);
        }
    }
    // What a stopped pass was in the middle of.
    void finishOpen(const QString& paragraph, int heading, bool listItem)
    {
        // Closes what is open in the order the end tags would: paragraph, cell, row. An empty
        // paragraph adds nothing. The budget is spent by now, so the repeat loops in `endCell` and
        // `endRow` write no further copies.
        addParagraph(paragraph, heading, listItem);
        if (tableDepth > 0) {
            endCell();
            endRow();
        }
    }
    // `heading`: 0 for none, else the level.
    void addParagraph(const QString& paragraph, int heading, bool listItem)
    {
        const QString text = trimmed(paragraph);
        if (text.isEmpty())
            return;
        QString line = text;
        if (heading > 0)
            line = QString(heading, QLatin1Char('#')) + QLatin1Char(' ') + text;
        else if (listItem)
            line = QStringLiteral("\u2022 ") + text;
        // The text itself was charged while it was gathered, so what is due here is the prefix and
        // one separator. "## Intro" from "Intro" costs 8 - 5 + 1 = 4 units. Units charged for
        // blanks trimmed off are not given back.
        budget.spend(line.size() - text.size() + 1);
        if (tableDepth > 0) {
            // No `keep` for a paragraph in a table: `endRow` counts the whole row, and counting
            // here too would charge its characters twice.
            cellParts.append(line);
            return;
        }
        lines.append(line);
        budget.keep(line);
    }
};

// Paragraphs, headings, list items and table rows of a Word body part.
struct WordParser {
    explicit WordParser(OutputBudget& budget) : body(budget) {}

    BodyLines body;
    QString paragraph;
    QString style;
    bool isList = false;
    // True between the tags of a `t` element. Text elsewhere, such as white space between elements
    // or field instructions, stays out of the paragraph.
    bool readingText = false;

    Parse run(const QByteArray& bytes)
    {
        OutputBudget& budget = body.budget;
        XmlEvents events;
        events.budget = &budget;
        events.start = [this, &budget](QStringView name, const QXmlStreamAttributes& attributes) {
            if (name == QLatin1String("tbl"))
                body.beginTable();
            else if (name == QLatin1String("tr"))
                body.beginRow();
            else if (name == QLatin1String("tc"))
                body.beginCell();
            else if (name == QLatin1String("p")) {
                // Style and list mark are given by elements inside the paragraph, so both are
                // reset here; otherwise a plain paragraph would inherit those of the one before.
                paragraph.clear();
                style.clear();
                isList = false;
            } else if (name == QLatin1String("pStyle"))
                style = OfficeText::attribute(QStringLiteral("val"), attributes).value_or(QString()).left(64);
            else if (name == QLatin1String("numPr"))
                isList = true;
            else if (name == QLatin1String("t"))
                readingText = true;
            else if (name == QLatin1String("tab"))
                budget.addRepeated(paragraph, QLatin1Char('\t'), 1);
            else if (name == QLatin1String("br") || name == QLatin1String("cr"))
                budget.addRepeated(paragraph, QLatin1Char('\n'), 1);
            return true;
        };
        events.characters = [this, &budget](QStringView text) {
            if (readingText)
                budget.add(paragraph, text);
        };
        events.end = [this](QStringView name) {
            if (name == QLatin1String("t"))
                readingText = false;
            else if (name == QLatin1String("p")) {
                // Any style whose name begins with "heading", in upper or lower case, makes a
                // heading, which takes precedence over the list mark.
                body.addParagraph(paragraph, style.toLower().startsWith(QLatin1String("heading")) ? headingLevel(style) : 0,
                                  isList);
                // Needed for a pass that stops right at this end tag: `finishOpen` is then called
                // with `paragraph`, and without the clearing the line would appear twice.
                paragraph.clear();
            } else if (name == QLatin1String("tc"))
                body.endCell();
            else if (name == QLatin1String("tr"))
                body.endRow();
            else if (name == QLatin1String("tbl"))
                body.endTable();
            return true;
        };
        const Parse parsed = parseXml(bytes, events);
        // The handlers return true throughout, so an aborted pass means a spent budget. After a
        // failed one nothing is closed, since `bodyText` discards the lines.
        if (parsed == Parse::Aborted)
            body.finishOpen(paragraph, style.toLower().startsWith(QLatin1String("heading")) ? headingLevel(style) : 0,
                            isList);
        return parsed;
    }
};

// Paragraphs, headings, list items and table rows of an OpenDocument body.
struct OdtParser {
    explicit OdtParser(OutputBudget& budget) : body(budget) {}

    BodyLines body;
    QString paragraph;
    // Paragraphs can be nested, for instance in a note inside a paragraph. The text of the inner
    // ones goes into the outermost, which becomes one line when it closes.
    int paragraphDepth = 0;
    int headingLevel = 0;
    // Nested list items raise the depth, but any depth above zero gives the same bullet without
    // indentation.
    int listDepth = 0;

    Parse run(const QByteArray& bytes)
    {
        OutputBudget& budget = body.budget;
        XmlEvents events;
        events.budget = &budget;
        events.start = [this, &budget](QStringView name, const QXmlStreamAttributes& attributes) {
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphDepth++ == 0) {
                    paragraph.clear();
                    // Inside this struct the member `headingLevel` hides the function of that
                    // name, hence the qualified call below. A heading without an outline level
                    // gets level 1, from the empty string.
                    headingLevel = 0;
                    if (name == QLatin1String("h"))
                        headingLevel = ::vimsel::headingLevel(
                            OfficeText::attribute(QStringLiteral("outline-level"), attributes).value_or(QString()));
                }
            } else if (name == QLatin1String("list-item"))
                ++listDepth;
            else if (name == QLatin1String("table"))
                body.beginTable();
            else if (name == QLatin1String("table-row"))
                body.beginRow(repeatCount(QStringLiteral("number-rows-repeated"), attributes));
            else if (name == QLatin1String("table-cell"))
                body.beginCell(repeatCount(QStringLiteral("number-columns-repeated"), attributes));
            else if (paragraphDepth > 0 && name == QLatin1String("tab"))
                budget.addRepeated(paragraph, QLatin1Char('\t'), 1);
            else if (paragraphDepth > 0 && name == QLatin1String("line-break"))
                budget.addRepeated(paragraph, QLatin1Char('\n'), 1);
            else if (paragraphDepth > 0 && name == QLatin1String("s"))
                budget.addRepeated(paragraph, QLatin1Char(' '), repeatCount(QStringLiteral("c"), attributes));
            return true;
        };
        // Unlike in Word parts, no text element marks the text: whatever stands inside a paragraph
        // counts, and white space between elements outside of paragraphs is ignored.
        events.characters = [this, &budget](QStringView text) {
            if (paragraphDepth > 0)
                budget.add(paragraph, text);
        };
        events.end = [this](QStringView name) {
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphDepth > 0 && --paragraphDepth == 0)
                    body.addParagraph(paragraph, headingLevel, listDepth > 0);
            } else if (name == QLatin1String("list-item"))
                listDepth = std::max(0, listDepth - 1);
            else if (name == QLatin1String("table-cell"))
                body.endCell();
            else if (name == QLatin1String("table-row"))
                body.endRow();
            else if (name == QLatin1String("table"))
                body.endTable();
            return true;
        };
        const Parse parsed = parseXml(bytes, events);
        // `paragraph` keeps its text after the paragraph has closed, so the depth tells whether it
        // is still open. Without this check a finished paragraph could be added a second time.
        if (parsed == Parse::Aborted && paragraphDepth > 0)
            body.finishOpen(paragraph, headingLevel, listDepth > 0);
        return parsed;
    }
};

// A workbook's shared strings in one buffer: the strings are looked up by
// index, so millions of tiny ones cost no more than their text.
class SharedStrings {
public:
    qsizetype size() const { return qsizetype(m_ends.size()); }
    // `m_ends` holds where each string ends, and it begins where the one before ends. For "ab", ""
    // and "cde" the ends are 2, 2 and 5, so index 2 gives the 3 units from 2 on. The index is not
    // checked here and must be from 0 to `size()` - 1. The view points into the table and is valid
    // as long as the table is unchanged.
    QStringView at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : m_ends[size_t(index - 1)];
        return QStringView(m_text).mid(begin, m_ends[size_t(index)] - begin);
    }

    // Parsed from the part; a damaged part gives an empty table.
    static SharedStrings parse(const QByteArray& bytes)
    {
        SharedStrings table;
        bool inItem = false;
        bool inText = false;
        XmlEvents events;
        events.start = [&](QStringView name, const QXmlStreamAttributes&) {
            if (name == QLatin1String("si")) {
                // A new item starts afresh.
                table.m_text.truncate(table.m_ends.empty() ? 0 : table.m_ends.back());
                inItem = true;
            } else if (name == QLatin1String("t"))
                inText = inItem;
            return true;
        };
        // One item may hold several `t` elements, as formatted strings do; their texts are joined
        // without a separator.
        events.characters = [&](QStringView text) {
            if (inText)
                table.m_text.append(text);
        };
        events.end = [&](QStringView name) {
            if (name == QLatin1String("t"))
                inText = false;
            else if (name == QLatin1String("si")) {
                // An item without text is recorded too. Cells refer to strings by position, and
                // leaving one out would shift all that follow.
                table.m_ends.push_back(table.m_text.size());
                inItem = false;
            }
            return true;
        };
        // Half a table is not used. With an empty one, the cells that refer to shared strings drop
        // out of their rows, while numbers and inline texts remain.
        if (parseXml(bytes, events) != Parse::Done)
            return {};
        return table;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

struct WorkbookSheet {
    QString name;
    QString relationshipID;
};

// The sheets in workbook order, each with its shown name and the id that leads to its part through
// the relationships. A sheet lacking either is left out.
std::optional<QList<WorkbookSheet>> parseWorkbook(const QByteArray& bytes)
{
    QList<WorkbookSheet> sheets;
    XmlEvents events;
    events.start = [&](QStringView name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("sheet")) {
            const auto sheetName = OfficeText::attribute(QStringLiteral("name"), attributes);
            std::optional<QString> id;
            // With namespace processing off, the prefix is part of the attribute's name. The usual
            // spelling is tried first; the fallback finds "id" with another prefix or none.
            if (attributes.hasAttribute(QLatin1String("r:id")))
                id = attributes.value(QLatin1String("r:id")).toString();
            else
                id = OfficeText::attribute(QStringLiteral("id"), attributes);
            if (sheetName && id)
                sheets.append({*sheetName, *id});
        }
        return true;
    };
    if (parseXml(bytes, events) != Parse::Done)
        return std::nullopt;
    return sheets;
}

// The non-empty rows of one worksheet, stopping at the row cap or the
// budget; none for an unreadable part. A row is built from its filled
// cells only: the tabs of a gap count against the budget like text.
std::optional<QStringList> worksheetRows(const QByteArray& bytes, const SharedStrings& sharedStrings,
                                         OutputBudget& budget)
{
    QStringList rows;
    // Keyed by column index, so the cells of a row come out from left to right whatever their
    // order in the file. A second cell for the same column replaces the first.
    QMap<int, QString> cells;
    QString cellType;
    std::optional<int> cellColumn;
    QString value;
    bool readingValue = false;
    bool readingInline = false;
    // Joins the cells with as many tabs as their columns are apart: filled cells in B and E,
    // indexes 1 and 4, get three tabs between them. Empty columns before the first filled cell add
    // none. Rows without text are dropped, so line positions do not match row numbers.
    const auto finishRow = [&] {
        QString line;
        std::optional<int> previous;
        for (auto it = cells.cbegin(); it != cells.cend() && !budget.spent(); ++it) {
            if (previous)
                budget.addRepeated(line, QLatin1Char('\t'), it.key() - *previous);
            previous = it.key();
            if (!budget.spent() || line.isEmpty())
                line.append(it.value());
        }
        cells.clear();
        line = trimmedSpaces(line);
        if (!line.isEmpty()) {
            rows.append(line);
            budget.spend(1);
            budget.keep(line);
        }
    };
    XmlEvents events;
    events.budget = &budget;
    events.start = [&](QStringView name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("row"))
            cells.clear();
        else if (name == QLatin1String("c")) {
            // The type decides at the end of the cell how its value is read. It is cut to 16
            // units, which leaves the names compared here whole.
            cellType = OfficeText::attribute(QStringLiteral("t"), attributes).value_or(QString()).left(16);
            cellColumn = OfficeText::columnIndex(OfficeText::attribute(QStringLiteral("r"), attributes).value_or(QString()));
            value.clear();
        } else if (name == QLatin1String("v"))
            readingValue = true;
        else if (name == QLatin1String("t") && cellType == QLatin1String("inlineStr"))
            readingInline = true;
        return true;
    };
    events.characters = [&](QStringView text) {
        if (readingValue || readingInline)
            budget.add(value, text);
    };
    events.end = [&](QStringView name) {
        if (name == QLatin1String("v"))
            readingValue = false;
        else if (name == QLatin1String("t"))
            readingInline = false;
        else if (name == QLatin1String("c")) {
            QString text;
            // The value is an index into the shared strings. One that is no number or lies outside
            // the table leaves the text empty, and the cell is then skipped. The string is charged
            // to the budget for each cell that uses it, as each use adds to the output.
            if (cellType == QLatin1String("s")) {
                const auto index = decimalInteger(value);
                if (index && *index >= 0 && *index < sharedStrings.size())
                    budget.add(text, sharedStrings.at(qsizetype(*index)));
            } else if (cellType == QLatin1String("b")) {
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                budget.spend(text.size());
            } else {
                // Other values are taken as stored, without number formats: a date kept as a
                // number comes out as that number.
                text = value;
            }
            if (!text.isEmpty() && cellColumn)
                cells.insert(*cellColumn, text);
        } else if (name == QLatin1String("row")) {
            finishRow();
            // The cap counts the rows kept, not those in the part, so blank rows do not use it up.
            // Returning false ends the pass as `Aborted`.
            if (rows.size() >= OfficeText::rowCap)
                return false;
        }
        return true;
    };
    const Parse parsed = parseXml(bytes, events);
    // Differs from `bodyText`: a part that fails midway still gives the rows read before the
    // damage, and just one refused as unreadable gives none.
    if (parsed == Parse::Unreadable)
        return std::nullopt;
    if (parsed == Parse::Aborted)
        finishRow();
    return rows;
}

// The trimmed non-empty paragraphs of a slide or notes part; none for an
// unreadable part.
std::optional<QStringList> slideLines(const QByteArray& bytes, OutputBudget& budget)
{
    QStringList lines;
    QString paragraph;
    bool readingText = false;
    XmlEvents events;
    events.budget = &budget;
    events.start = [&](QStringView name, const QXmlStreamAttributes&) {
        if (name == QLatin1String("p"))
            paragraph.clear();
        else if (name == QLatin1String("t"))
            readingText = true;
        else if (name == QLatin1String("br"))
            budget.addRepeated(paragraph, QLatin1Char('\n'), 1);
        return true;
    };
    events.characters = [&](QStringView text) {
        if (readingText)
            budget.add(paragraph, text);
    };
    events.end = [&](QStringView name) {
        if (name == QLatin1String("t"))
            readingText = false;
        else if (name == QLatin1String("p")) {
            // A line break inside the paragraph stays in the text, so one entry of `lines` can
            // span several lines of output.
            const QString text = trimmed(paragraph);
            paragraph.clear();
            if (!text.isEmpty()) {
                lines.append(text);
                budget.spend(1);
            }
        }
        return true;
    };
    const Parse parsed = parseXml(bytes, events);
    if (parsed == Parse::Unreadable)
        return std::nullopt;
    // The paragraph that was open when the budget ran out. One that had just closed has been
    // cleared and is not added again. As with worksheets, a damaged part gives the lines before
    // the damage.
    if (parsed == Parse::Aborted && !trimmed(paragraph).isEmpty())
        lines.append(trimmed(paragraph));
    return lines;
}

// The lines of a word-processing part, none when it is missing, damaged
// or without text.
template <typename Parser>
std::optional<QString> bodyText(const ZipEntries& archive, const QString& part, qint64& bytesLeft, OutputBudget& budget)
{
    if (!archive.names().contains(part))
        return std::nullopt;
    const auto bytes = archive.entry(part, bytesLeft);
    if (!bytes)
        return std::nullopt;
    Parser parser(budget);
    const Parse parsed = parser.run(*bytes);
    // `Aborted` is accepted, because its lines are good up to the cut. A damaged part is dropped
    // with all its lines, even those read before the damage.
    if (parsed == Parse::Failed || parsed == Parse::Unreadable || parser.body.lines.isEmpty())
        return std::nullopt;
    return parser.body.lines.join(QLatin1Char('\n'));
}

// The shared strings, sheet list and relationships are all optional: when one is missing or
// damaged its place is taken by an empty value, and the worksheets are still read with what
// remains.
std::optional<QString> xlsxText(const ZipEntries& archive, qint64& bytesLeft, OutputBudget& budget)
{
    const QStringList& entries = archive.names();
    SharedStrings sharedStrings;
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    if (entries.contains(sharedPart))
        if (const auto bytes = archive.entry(sharedPart, bytesLeft))
            sharedStrings = SharedStrings::parse(*bytes);

    QList<WorkbookSheet> sheets;
    if (const auto bytes = archive.entry(QStringLiteral("xl/workbook.xml"), bytesLeft))
        sheets = parseWorkbook(*bytes).value_or(QList<WorkbookSheet>());
    Relationships relationships;
    if (const auto bytes = archive.entry(QStringLiteral("xl/_rels/workbook.xml.rels"), bytesLeft))
        relationships = parseRelationships(*bytes).value_or(Relationships());

    static const QRegularExpression sheetPattern(QStringLiteral("^xl/worksheets/sheet\\d+\\.xml$"));
    const QStringList sheetFiles = numberedParts(entries, sheetPattern);

    QList<QPair<QString, QString>> pairs;
    if (!relationships.targets.isEmpty()) {
        for (const WorkbookSheet& sheet : sheets) {
            const auto target = relationships.value(sheet.relationshipID);
            if (!target)
                continue;
            // Targets come in several forms. "worksheets/sheet1.xml" and
            // "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml", the form of the
            // archive's entry names.
            QString part = *target;
            part.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (part.startsWith(QLatin1Char('/')))
                part.remove(0, 1);
            if (!part.startsWith(QLatin1String("xl/")))
                part.prepend(QLatin1String("xl/"));
            if (entries.contains(part))
                pairs.append({sheet.name, part});
        }
    }
    // Used when not one sheet could be matched through the relationships. The files are then taken
    // by number and paired with the sheet names by position, so a third file with two names known
    // is called "Sheet 3".
    if (pairs.isEmpty()) {
        for (qsizetype j = 0; j < sheetFiles.size(); ++j) {
            const QString name = j < sheets.size() ? sheets.at(j).name : QStringLiteral("Sheet %1").arg(j + 1);
            pairs.append({name, sheetFiles.at(j)});
        }
    }

    QStringList blocks;
    // The cap applies to the position in the list, so sheets that are skipped or empty count
    // towards it.
    for (qsizetype i = 0; i < pairs.size() && i < OfficeText::maxSheets && !budget.spent(); ++i) {
        const auto& [name, part] = pairs.at(i);
        if (bytesLeft <= 0 || !entryNameAllowed(part))
            continue;
        const auto bytes = archive.entry(part, bytesLeft);
        if (!bytes)
            continue;
        const std::optional<QStringList> rows = worksheetRows(*bytes, sharedStrings, budget);
        if (!rows || rows->isEmpty())
            continue;
        // The name was read without a budget, so its length is limited here. It is charged after
        // the rows, and a sheet without rows gets no heading.
        const QString heading = QStringLiteral("## ") + name.left(200);
        budget.spend(heading.size() + 2);
        blocks.append(heading + QLatin1Char('\n') + rows->join(QLatin1Char('\n')));
    }
    if (blocks.isEmpty())
        return std::nullopt;
    return blocks.join(QStringLiteral("\n\n"));
}

std::optional<QString> pptxText(const ZipEntries& archive, qint64& bytesLeft, OutputBudget& budget)
{
    const QStringList& entries = archive.names();
    static const QRegularExpression slidePattern(QStringLiteral("^ppt/slides/slide\\d+\\.xml$"));
    const QStringList slides = numberedParts(entries, slidePattern);
    if (slides.isEmpty())
        return std::nullopt;
    QStringList texts;
    for (qsizetype i = 0; i < slides.size() && i < OfficeText::maxSlides && !budget.spent(); ++i) {
        const QString& slide = slides.at(i);
        // The slide's position, used in its heading. Slides that cannot be read still take a
        // number: if the second of three fails, the third is headed "Slide 3".
        const qint64 n = i + 1;
        if (bytesLeft <= 0 || !entryNameAllowed(slide))
            continue;
        const auto bytes = archive.entry(slide, bytesLeft);
        if (!bytes)
            continue;
        const std::optional<QStringList> body = slideLines(*bytes, budget);
        if (!body)
            continue;
        // The heading is written even if the slide has no text, unlike that of an empty worksheet.
        QStringList lines{QStringLiteral("## Slide %1").arg(n)};
        budget.spend(lines.first().size() + 2);
        lines.append(*body);
        // The number in the file name, which can differ from the position: with slide1.xml and
        // slide3.xml, the second is headed "Slide 2", but its relationships are in
        // slide3.xml.rels.
        const qint64 number = OfficeText::fileNumber(slide).value_or(n);
        QString notesPath = QStringLiteral("ppt/notesSlides/notesSlide%1.xml").arg(number);
        const QString relsPath = QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(number);
        if (entries.contains(relsPath)) {
            if (const auto rels = archive.entry(relsPath, bytesLeft)) {
                if (const auto parsed = parseRelationships(*rels)) {
                    for (const auto& [id, target] : parsed->targets) {
                        // The first target that names a notes slide settles the search. If it does
                        // not resolve, the path with the slide's own number stays in place.
                        if (!target.contains(QLatin1String("notesSlide")))
                            continue;
                        if (const auto resolved = OfficeText::resolve(target, QStringLiteral("ppt/slides")))
                            notesPath = *resolved;
                        break;
                    }
                }
            }
        }
        if (entries.contains(notesPath) && !budget.spent()) {
            if (const auto notes = archive.entry(notesPath, bytesLeft)) {
                // Lines that are just an integer are left out, as notes pages carry the slide
                // number as a text of its own. A note that consists of a bare number is dropped
                // with them.
                QStringList kept;
                for (const QString& line : slideLines(*notes, budget).value_or(QStringList()))
                    if (!line.trimmed().isEmpty() && !decimalInteger(line.trimmed()))
                        kept.append(line);
                if (!kept.isEmpty()) {
                    lines.append(QStringLiteral("Notes:"));
                    // Six units for "Notes:" and one for the line feed.
                    budget.spend(7);
                    lines.append(kept);
                }
            }
        }
        texts.append(lines.join(QLatin1Char('\n')));
    }
    return texts.join(QStringLiteral("\n\n"));
}

int markerLength()
{
    return static_cast<int>(Graphemes::count(OfficeText::truncationMarker));
}

// The first characters of `text` to fit `limit` with the marker after them,
// cut at the last line feed among them.
QString cutWithMarker(const QString& text, int limit)
{
    // No room for any text besides the marker, so the marker itself is cut: a limit of 5 gives the
    // ellipsis, a blank, the bracket and two letters.
    if (limit <= markerLength())
        return Graphemes::left(OfficeText::truncationMarker, std::max(0, limit));
    // One more character is set aside for the line feed before the marker. A limit of 100 leaves
    // 86 for the text: 86 + 1 + 13 = 100.
    QString kept = Graphemes::left(text, limit - markerLength() - 1);
    // Going back to the last line feed drops a line cut in the middle. A text without one, such as
    // a single long paragraph, is cut where the limit falls.
    const qsizetype lastBreak = kept.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak >= 0)
        kept.truncate(lastBreak);
    return kept.trimmed() + QLatin1Char('\n') + OfficeText::truncationMarker;
}

// A text the budget stopped: marked as cut even when it fits the limit.
QString markedAsCut(const QString& text, int limit)
{
    // With a limit of 100, a text of up to 86 characters stays whole and gets the marker; a longer
    // one is shortened to make room for it.
    if (Graphemes::count(text) + 1 + markerLength() <= limit)
        return text + QLatin1Char('\n') + OfficeText::truncationMarker;
    return cutWithMarker(text, limit);
}

} // namespace

// None stands for every case without text: a limit of zero or less, another suffix, an archive
// that does not open, a missing or refused part, or a document with nothing but white space.
std::optional<QString> OfficeText::text(const QString& path, int limit)
{
    if (limit <= 0)
        return std::nullopt;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != QLatin1String("xlsx") && ext != QLatin1String("docx") && ext != QLatin1String("pptx")
        && ext != QLatin1String("odt"))
        return std::nullopt;
    const std::optional<ZipEntries> archive = ZipEntries::open(path);
    if (!archive)
        return std::nullopt;
    qint64 bytesLeft = extractionBudget;
    // The limit is in characters and the budget in units, hence the factor. Widening to 64 bits
    // before multiplying keeps a large limit from overflowing an int.
    OutputBudget budget(qint64(limit) * outputUnitsPerCharacter, limit);
    std::optional<QString> text;
    if (ext == QLatin1String("xlsx"))
        text = xlsxText(*archive, bytesLeft, budget);
    else if (ext == QLatin1String("docx"))
        text = bodyText<WordParser>(*archive, QStringLiteral("word/document.xml"), bytesLeft, budget);
    else if (ext == QLatin1String("pptx"))
        text = pptxText(*archive, bytesLeft, budget);
    else
        text = bodyText<OdtParser>(*archive, QStringLiteral("content.xml"), bytesLeft, budget);
    if (!text)
        return std::nullopt;
    const QString body = text->trimmed();
    if (body.isEmpty())
        return std::nullopt;
    // A spent budget means that parts of the document may be missing, so the marker is due even if
    // the text fits. Otherwise the text is complete and is cut just when it is too long.
    return budget.spent() ? markedAsCut(body, limit) : capped(body, limit);
}

// The digits right before the ".xml" at the end: 12 for "ppt/slides/slide12.xml". Digits elsewhere
// in the path are ignored, and a number beyond 64 bits gives none.
std::optional<qint64> OfficeText::fileNumber(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("\\d+(?=\\.xml$)"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Works on the text of the path alone. "../notesSlides/notesSlide4.xml" with the base "ppt/slides"
// gives "ppt/notesSlides/notesSlide4.xml": the ".." removes "slides". A target that climbs above
// the archive's root gives none.
std::optional<QString> OfficeText::resolve(const QString& target, const QString& base)
{
    QString joined = base + QLatin1Char('/') + target;
    joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    for (const QString& piece : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
            continue;
        }
        kept.append(piece);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

QString OfficeText::capped(const QString& text, int limit)
{
    // A text of exactly `limit` characters is returned unchanged.
    if (Graphemes::count(text) <= limit)
        return text;
    return cutWithMarker(text, limit);
}

// Strips the namespace prefix that the reader leaves on names: "w:p" gives "p", a name without a
// colon comes back whole, and "a:b:" gives "b". The result is a view into the given name and is
// valid no longer than that.
QStringView OfficeText::localName(QStringView name)
{
    // The last piece between colons that is not empty; the name itself when none is.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == QLatin1Char(':'))
        --end;
    if (end == 0)
        return name;
    const qsizetype start = name.first(end).lastIndexOf(QLatin1Char(':')) + 1;
    return name.sliced(start, end - start);
}

std::optional<QString> OfficeText::attribute(const QString& name, const QXmlStreamAttributes& attributes)
{
    // An exact match wins over one without its prefix, wherever the two stand in the element.
    // Asking for "id" thus finds a plain "id" before "r:id", while "val" finds "w:val".
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.qualifiedName() == name)
            return attribute.value().toString();
    for (const QXmlStreamAttribute& attribute : attributes)
        if (localName(attribute.qualifiedName()) == name)
            return attribute.value().toString();
    return std::nullopt;
}

// The zero-based column of a cell reference, reading its letters as a number in base 26 with A as
// 1. For "AB12" that is 1 * 26 + 2 = 28, so index 27. A reference without leading letters, or an
// empty one, gives 0; a letter outside A to Z gives none.
std::optional<int> OfficeText::columnIndex(const QString& reference)
{
    qint64 number = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        const QChar upper = c.toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
            return std::nullopt;
        number = number * 26 + (upper.unicode() - 'A' + 1);
        // Checked at each letter, so a long run of letters ends here before the number can
        // overflow.
        if (number > maxColumns)
            return std::nullopt;
    }
    return number == 0 ? 0 : static_cast<int>(number - 1);
}

} // namespace vimsel
