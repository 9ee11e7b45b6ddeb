#include "actions/documents/OfficeText.h"

#include "actions/documents/ZipEntries.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

namespace vimsel {

const QString OfficeText::truncationMarker = QStringLiteral("\u2026 (truncated)");

namespace {

enum class Parse { Done, Failed, Aborted };

// One pass over a part with namespace processing off. `start` and `end` get
// the local name; `start` may stop the pass by returning false.
struct XmlEvents {
    std::function<bool(const QString&, const QXmlStreamAttributes&)> start;
    std::function<void(QStringView)> characters;
    std::function<bool(const QString&)> end;
};

Parse parseXml(const QByteArray& bytes, const XmlEvents& events)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (events.start && !events.start(OfficeText::localName(reader.qualifiedName().toString()),
                                              reader.attributes()))
                return Parse::Aborted;
            break;
        case QXmlStreamReader::Characters:
            if (events.characters)
                events.characters(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            if (events.end && !events.end(OfficeText::localName(reader.qualifiedName().toString())))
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
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool entryNameAllowed(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

// Relationship ids to targets, in document order; a later duplicate id
// replaces the earlier target in place.
struct Relationships {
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

std::optional<Relationships> parseRelationships(const QByteArray& bytes)
{
    Relationships found;
    XmlEvents events;
    events.start = [&](const QString& name, const QXmlStreamAttributes& attributes) {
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

QStringList numberedParts(const QStringList& entries, const QRegularExpression& pattern)
{
    QStringList parts;
    for (const QString& name : entries)
        if (pattern.match(name).hasMatch())
            parts.append(name);
    std::stable_sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) {
        const auto na = OfficeText::fileNumber(a);
        const auto nb = OfficeText::fileNumber(b);
        if (!na)
            return false;
        return !nb || *na < *nb;
    });
    return parts;
}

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
// joined by tabs, a cell's paragraphs by blanks.
struct BodyLines {
    QStringList lines;
    int tableDepth = 0;
    QStringList cellParts;
    QStringList rowCells;

    void beginTable() { ++tableDepth; }
    void endTable() { tableDepth = std::max(0, tableDepth - 1); }
    void beginRow() { rowCells.clear(); }
    void beginCell() { cellParts.clear(); }
    void endCell() { rowCells.append(cellParts.join(QLatin1Char(' '))); }
    void endRow()
    {
        const QString row = trimmed(rowCells.join(QLatin1Char('\t')));
        if (!row.isEmpty())
            lines.append(row);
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
        (tableDepth < 1 ? lines : cellParts).append(line);
    }
};

// Paragraphs, headings, list items and table rows of a Word body part.
struct WordParser {
    BodyLines body;
    QString paragraph;
    QString style;
    bool isList = false;
    bool readingText = false;

    Parse run(const QByteArray& bytes)
    {
        XmlEvents events;
        events.start = [this](const QString& name, const QXmlStreamAttributes& attributes) {
            if (name == QLatin1String("tbl"))
                body.beginTable();
            else if (name == QLatin1String("tr"))
                body.beginRow();
            else if (name == QLatin1String("tc"))
                body.beginCell();
            else if (name == QLatin1String("p")) {
                paragraph.clear();
                style.clear();
                isList = false;
            } else if (name == QLatin1String("pStyle"))
                style = OfficeText::attribute(QStringLiteral("val"), attributes).value_or(QString());
            else if (name == QLatin1String("numPr"))
                isList = true;
            else if (name == QLatin1String("t"))
                readingText = true;
            else if (name == QLatin1String("tab"))
                paragraph.append(QLatin1Char('\t'));
            else if (name == QLatin1String("br") || name == QLatin1String("cr"))
                paragraph.append(QLatin1Char('\n'));
            return true;
        };
        events.characters = [this](QStringView text) {
            if (readingText)
                paragraph.append(text);
        };
        events.end = [this](const QString& name) {
            if (name == QLatin1String("t"))
                readingText = false;
            else if (name == QLatin1String("p"))
                body.addParagraph(paragraph, style.toLower().startsWith(QLatin1String("heading")) ? headingLevel(style) : 0,
                                  isList);
            else if (name == QLatin1String("tc"))
                body.endCell();
            else if (name == QLatin1String("tr"))
                body.endRow();
            else if (name == QLatin1String("tbl"))
                body.endTable();
            return true;
        };
        return parseXml(bytes, events);
    }
};

// Paragraphs, headings, list items and table rows of an OpenDocument body.
struct OdtParser {
    BodyLines body;
    QString paragraph;
    int paragraphDepth = 0;
    int headingLevel = 0;
    int listDepth = 0;

    Parse run(const QByteArray& bytes)
    {
        XmlEvents events;
        events.start = [this](const QString& name, const QXmlStreamAttributes& attributes) {
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphDepth++ == 0) {
                    paragraph.clear();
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
                body.beginRow();
            else if (name == QLatin1String("table-cell"))
                body.beginCell();
            else if (paragraphDepth > 0 && name == QLatin1String("tab"))
                paragraph.append(QLatin1Char('\t'));
            else if (paragraphDepth > 0 && name == QLatin1String("line-break"))
                paragraph.append(QLatin1Char('\n'));
            else if (paragraphDepth > 0 && name == QLatin1String("s")) {
                bool ok = false;
                const int count = OfficeText::attribute(QStringLiteral("c"), attributes).value_or(QString()).toInt(&ok);
                paragraph.append(QString(ok ? std::clamp(count, 1, 1000) : 1, QLatin1Char(' ')));
            }
            return true;
        };
        events.characters = [this](QStringView text) {
            if (paragraphDepth > 0)
                paragraph.append(text);
        };
        events.end = [this](const QString& name) {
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
        return parseXml(bytes, events);
    }
};

std::optional<QStringList> parseSharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    bool inItem = false;
    bool inText = false;
    QString current;
    XmlEvents events;
    events.start = [&](const QString& name, const QXmlStreamAttributes&) {
        if (name == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (name == QLatin1String("t"))
            inText = inItem;
        return true;
    };
    events.characters = [&](QStringView text) {
        if (inText)
            current.append(text);
    };
    events.end = [&](const QString& name) {
        if (name == QLatin1String("t"))
            inText = false;
        else if (name == QLatin1String("si")) {
            strings.append(current);
            current.clear();
            inItem = false;
        }
        return true;
    };
    if (parseXml(bytes, events) != Parse::Done)
        return std::nullopt;
    return strings;
}

struct WorkbookSheet {
    QString name;
    QString relationshipID;
};

std::optional<QList<WorkbookSheet>> parseWorkbook(const QByteArray& bytes)
{
    QList<WorkbookSheet> sheets;
    XmlEvents events;
    events.start = [&](const QString& name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("sheet")) {
            const auto sheetName = OfficeText::attribute(QStringLiteral("name"), attributes);
            std::optional<QString> id;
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

// The non-empty rows of one worksheet, stopping at the row cap.
QStringList worksheetRows(const QByteArray& bytes, const QStringList& sharedStrings)
{
    QStringList rows;
    QMap<int, QString> cells;
    QString cellType;
    std::optional<int> cellColumn;
    QString value;
    bool readingValue = false;
    bool readingInline = false;
    XmlEvents events;
    events.start = [&](const QString& name, const QXmlStreamAttributes& attributes) {
        if (name == QLatin1String("row"))
            cells.clear();
        else if (name == QLatin1String("c")) {
            cellType = OfficeText::attribute(QStringLiteral("t"), attributes).value_or(QString());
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
            value.append(text);
    };
    events.end = [&](const QString& name) {
        if (name == QLatin1String("v"))
            readingValue = false;
        else if (name == QLatin1String("t"))
            readingInline = false;
        else if (name == QLatin1String("c")) {
            QString text;
            if (cellType == QLatin1String("s")) {
                const auto index = decimalInteger(value);
                if (index && *index >= 0 && *index < sharedStrings.size())
                    text = sharedStrings.at(static_cast<qsizetype>(*index));
            } else if (cellType == QLatin1String("b"))
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                text = value;
            if (!text.isEmpty() && cellColumn)
                cells.insert(*cellColumn, text);
        } else if (name == QLatin1String("row")) {
            if (!cells.isEmpty()) {
                QStringList fields;
                const int last = cells.lastKey();
                fields.reserve(last + 1);
                for (int column = 0; column <= last; ++column)
                    fields.append(cells.value(column));
                const QString line = trimmedSpaces(fields.join(QLatin1Char('\t')));
                if (!line.isEmpty())
                    rows.append(line);
            }
            if (rows.size() >= OfficeText::rowCap)
                return false;
        }
        return true;
    };
    parseXml(bytes, events);
    return rows;
}

// The trimmed non-empty paragraphs of a slide or notes part.
QStringList slideLines(const QByteArray& bytes)
{
    QStringList lines;
    QString paragraph;
    bool readingText = false;
    XmlEvents events;
    events.start = [&](const QString& name, const QXmlStreamAttributes&) {
        if (name == QLatin1String("p"))
            paragraph.clear();
        else if (name == QLatin1String("t"))
            readingText = true;
        else if (name == QLatin1String("br"))
            paragraph.append(QLatin1Char('\n'));
        return true;
    };
    events.characters = [&](QStringView text) {
        if (readingText)
            paragraph.append(text);
    };
    events.end = [&](const QString& name) {
        if (name == QLatin1String("t"))
            readingText = false;
        else if (name == QLatin1String("p")) {
            const QString text = trimmed(paragraph);
            if (!text.isEmpty())
                lines.append(text);
        }
        return true;
    };
    parseXml(bytes, events);
    return lines;
}

} // namespace

std::optional<QString> OfficeText::text(const QString& path, int limit)
{
    if (limit <= 0)
        return std::nullopt;
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    if (ext != QLatin1String("xlsx") && ext != QLatin1String("docx") && ext != QLatin1String("pptx")
        && ext != QLatin1String("odt"))
        return std::nullopt;
    if (!info.isReadable())
        return std::nullopt;
    const auto entries = ZipEntries::entries(path);
    if (!entries)
        return std::nullopt;
    qint64 budget = extractionBudget;
    std::optional<QString> text;
    if (ext == QLatin1String("xlsx"))
        text = xlsxText(path, *entries, budget);
    else if (ext == QLatin1String("docx"))
        text = docxText(path, *entries, budget);
    else if (ext == QLatin1String("pptx"))
        text = pptxText(path, *entries, budget);
    else
        text = odtText(path, *entries, budget);
    if (!text)
        return std::nullopt;
    const QString body = text->trimmed();
    if (body.isEmpty())
        return std::nullopt;
    return capped(body, limit);
}

std::optional<QString> OfficeText::docxText(const QString& path, const QStringList& entries, qint64& budget)
{
    const QString part = QStringLiteral("word/document.xml");
    if (!entries.contains(part))
        return std::nullopt;
    const auto bytes = ZipEntries::entry(part, path, budget);
    if (!bytes)
        return std::nullopt;
    WordParser parser;
    if (parser.run(*bytes) == Parse::Failed || parser.body.lines.isEmpty())
        return std::nullopt;
    return parser.body.lines.join(QLatin1Char('\n'));
}

std::optional<QString> OfficeText::odtText(const QString& path, const QStringList& entries, qint64& budget)
{
    const QString part = QStringLiteral("content.xml");
    if (!entries.contains(part))
        return std::nullopt;
    const auto bytes = ZipEntries::entry(part, path, budget);
    if (!bytes)
        return std::nullopt;
    OdtParser parser;
    if (parser.run(*bytes) == Parse::Failed || parser.body.lines.isEmpty())
        return std::nullopt;
    return parser.body.lines.join(QLatin1Char('\n'));
}

std::optional<QString> OfficeText::xlsxText(const QString& path, const QStringList& entries, qint64& budget)
{
    QStringList sharedStrings;
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    if (entries.contains(sharedPart))
        if (const auto bytes = ZipEntries::entry(sharedPart, path, budget))
            sharedStrings = parseSharedStrings(*bytes).value_or(QStringList());

    QList<WorkbookSheet> sheets;
    if (const auto bytes = ZipEntries::entry(QStringLiteral("xl/workbook.xml"), path, budget))
        sheets = parseWorkbook(*bytes).value_or(QList<WorkbookSheet>());
    Relationships relationships;
    if (const auto bytes = ZipEntries::entry(QStringLiteral("xl/_rels/workbook.xml.rels"), path, budget))
        relationships = parseRelationships(*bytes).value_or(Relationships());

    static const QRegularExpression sheetPattern(QStringLiteral("^xl/worksheets/sheet\\d+\\.xml$"));
    const QStringList sheetFiles = numberedParts(entries, sheetPattern);

    QList<QPair<QString, QString>> pairs;
    if (!relationships.targets.isEmpty()) {
        for (const WorkbookSheet& sheet : sheets) {
            const auto target = relationships.value(sheet.relationshipID);
            if (!target)
                continue;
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
    if (pairs.isEmpty()) {
        for (qsizetype j = 0; j < sheetFiles.size(); ++j) {
            const QString name = j < sheets.size() ? sheets.at(j).name : QStringLiteral("Sheet %1").arg(j + 1);
            pairs.append({name, sheetFiles.at(j)});
        }
    }

    QStringList blocks;
    for (qsizetype i = 0; i < pairs.size() && i < maxSheets; ++i) {
        const auto& [name, part] = pairs.at(i);
        if (budget <= 0 || !entryNameAllowed(part))
            continue;
        const auto bytes = ZipEntries::entry(part, path, budget);
        if (!bytes)
            continue;
        const QStringList rows = worksheetRows(*bytes, sharedStrings);
        if (!rows.isEmpty())
            blocks.append(QStringLiteral("## ") + name + QLatin1Char('\n') + rows.join(QLatin1Char('\n')));
    }
    if (blocks.isEmpty())
        return std::nullopt;
    return blocks.join(QStringLiteral("\n\n"));
}

std::optional<QString> OfficeText::pptxText(const QString& path, const QStringList& entries, qint64& budget)
{
    static const QRegularExpression slidePattern(QStringLiteral("^ppt/slides/slide\\d+\\.xml$"));
    const QStringList slides = numberedParts(entries, slidePattern);
    if (slides.isEmpty())
        return std::nullopt;
    QStringList texts;
    for (qsizetype i = 0; i < slides.size() && i < maxSlides; ++i) {
        const QString& slide = slides.at(i);
        const qint64 n = i + 1;
        if (budget <= 0 || !entryNameAllowed(slide))
            continue;
        const auto bytes = ZipEntries::entry(slide, path, budget);
        if (!bytes)
            continue;
        QStringList lines{QStringLiteral("## Slide %1").arg(n)};
        lines.append(slideLines(*bytes));
        const qint64 number = fileNumber(slide).value_or(n);
        QString notesPath = QStringLiteral("ppt/notesSlides/notesSlide%1.xml").arg(number);
        const QString relsPath = QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(number);
        if (entries.contains(relsPath)) {
            if (const auto rels = ZipEntries::entry(relsPath, path, budget)) {
                if (const auto parsed = parseRelationships(*rels)) {
                    for (const auto& [id, target] : parsed->targets) {
                        if (!target.contains(QLatin1String("notesSlide")))
                            continue;
                        if (const auto resolved = resolve(target, QStringLiteral("ppt/slides")))
                            notesPath = *resolved;
                        break;
                    }
                }
            }
        }
        if (entries.contains(notesPath)) {
            if (const auto notes = ZipEntries::entry(notesPath, path, budget)) {
                QStringList kept;
                for (const QString& line : slideLines(*notes))
                    if (!line.trimmed().isEmpty() && !decimalInteger(line.trimmed()))
                        kept.append(line);
                if (!kept.isEmpty()) {
                    lines.append(QStringLiteral("Notes:"));
                    lines.append(kept);
                }
            }
        }
        texts.append(lines.join(QLatin1Char('\n')));
    }
    return texts.join(QStringLiteral("\n\n"));
}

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
    if (Graphemes::count(text) <= limit)
        return text;
    const int markerLength = static_cast<int>(Graphemes::count(truncationMarker));
    if (limit <= markerLength)
        return Graphemes::left(truncationMarker, std::max(0, limit));
    QString kept = Graphemes::left(text, limit - markerLength - 1);
    const qsizetype lastBreak = kept.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak >= 0)
        kept.truncate(lastBreak);
    return kept.trimmed() + QLatin1Char('\n') + truncationMarker;
}

QString OfficeText::localName(const QString& name)
{
    const QStringList pieces = name.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.last();
}

std::optional<QString> OfficeText::attribute(const QString& name, const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.qualifiedName() == name)
            return attribute.value().toString();
    for (const QXmlStreamAttribute& attribute : attributes)
        if (localName(attribute.qualifiedName().toString()) == name)
            return attribute.value().toString();
    return std::nullopt;
}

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
        if (number > maxColumns)
            return std::nullopt;
    }
    return number == 0 ? 0 : static_cast<int>(number - 1);
}

} // namespace vimsel
