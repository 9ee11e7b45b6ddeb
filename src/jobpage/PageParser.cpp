#include "jobpage/PageParser.h"

#include "jobpage/PageValues.h"
#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <algorithm>
#include <array>
#include <functional>

namespace vimsel {

namespace {

QString cut(const QString& text, qsizetype n)
{
    return Graphemes::left(text, n);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Every line-break character ends a line of its own, so CR LF leaves an
// empty line between; only the first 1,200 lines are read.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < pageLineLimit; ++i) {
        if (isLineBreak(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (lines.size() < pageLineLimit)
        lines.append(text.mid(start));
    return lines;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "12. Text" or "3) Text": one or two digits above 0, then the text.
std::optional<std::pair<int, QString>> numberedLine(const QString& line)
{
    qsizetype digits = 0;
    while (digits < line.size() && digits < 3 && isAsciiDigit(line.at(digits)))
        ++digits;
    if (digits < 1 || digits > 2 || line.size() < digits + 2)
        return std::nullopt;
    const QChar mark = line.at(digits);
    if ((mark != u'.' && mark != u')') || line.at(digits + 1) != u' ')
        return std::nullopt;
    const int number = line.left(digits).toInt();
    const QString rest = line.mid(digits + 2);
    if (number <= 0 || trimmedSpaces(rest).isEmpty())
        return std::nullopt;
    return std::make_pair(number, rest);
}

// The unit after a number's last digit: 1 to 6 letters, "%", "°" or "/".
std::optional<QString> unitOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype last = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        if (trimmed.at(i).isDigit())
            last = i;
    if (last < 0)
        return std::nullopt;
    const QString unit = trimmedSpaces(trimmed.mid(last + 1));
    const qsizetype length = Graphemes::count(unit);
    if (length < 1 || length > 6)
        return std::nullopt;
    for (const QChar c : unit)
        if (!c.isLetter() && c != u'%' && c != u'\u00b0' && c != u'/')
            return std::nullopt;
    return unit;
}

class Parser {
public:
    explicit Parser(const QString& text) : m_lines(splitLines(PageValues::printable(text))) {}

    QList<PageBlock> run();

    using Rule = void (Parser::*)(const QString& line, const QString& rest);
    struct Form {
        const char* name;
        std::array<const char*, 3> prefixes;
        Rule rule;
    };
    static const std::array<Form, 23> forms;

private:
    void add(PageBlock block) { PageValues::append(block, m_blocks); }
    // The directive line itself as a paragraph.
    void rawLine(const QString& line) { add(PageBlock{PageBlock::Paragraph{cut(line, 1000)}}); }
    PageValues::Body body(qsizetype limit)
    {
        PageValues::Body read = PageValues::body(m_index, limit, m_lines);
        m_index = read.next;
        return read;
    }

    void stat(const QString& line, const QString& rest);
    void file(const QString& line, const QString& rest);
    void link(const QString& line, const QString& rest);
    void sticky(const QString& line, const QString& rest);
    void ticket(const QString& line, const QString& rest);
    void receipt(const QString& line, const QString& rest);
    void chart(const QString& line, const QString& rest);
    void spark(const QString& line, const QString& rest);
    void streak(const QString& line, const QString& rest);
    void countdown(const QString& line, const QString& rest);
    void quiz(const QString& line, const QString& rest);
    void form(const QString& line, const QString& rest);
    void review(const QString& line, const QString& rest);
    void gallery(const QString& line, const QString& rest);
    void event(const QString& line, const QString& rest);
    void todo(const QString& line, const QString& rest);
    void draft(const QString& line, const QString& rest);
    void choose(const QString& line, const QString& rest);
    void title(const QString& line, const QString& rest);
    void heading(const QString& line, const QString& rest);
    void answer(const QString& line, const QString& rest);
    void task(const QString& line, const QString& rest);
    void bullet(const QString& line, const QString& rest);

    QStringList m_lines;
    qsizetype m_index = 0;
    QList<PageBlock> m_blocks;
};

const std::array<Parser::Form, 23> Parser::forms{{
    {"stat", {"::stat "}, &Parser::stat},
    {"file", {"::file "}, &Parser::file},
    {"link", {"::link "}, &Parser::link},
    {"sticky", {"::sticky"}, &Parser::sticky},
    {"ticket", {"::ticket "}, &Parser::ticket},
    {"receipt", {"::receipt"}, &Parser::receipt},
    {"chart", {"::chart "}, &Parser::chart},
    {"spark", {"::spark "}, &Parser::spark},
    {"streak", {"::streak "}, &Parser::streak},
    {"countdown", {"::countdown "}, &Parser::countdown},
    {"quiz", {"::quiz"}, &Parser::quiz},
    {"form", {"::form"}, &Parser::form},
    {"review", {"::review"}, &Parser::review},
    {"gallery", {"::gallery"}, &Parser::gallery},
    {"event", {"::event "}, &Parser::event},
    {"todo", {"::todo"}, &Parser::todo},
    {"draft", {"::draft"}, &Parser::draft},
    {"choose", {"::choose"}, &Parser::choose},
    {"title", {"# "}, &Parser::title},
    {"heading", {"## ", "### "}, &Parser::heading},
    {"answer", {"> "}, &Parser::answer},
    {"task", {"- [ ] ", "- [x] ", "- [X] "}, &Parser::task},
    {"bullet", {"- ", "* "}, &Parser::bullet},
}};

QList<PageBlock> Parser::run()
{
    while (m_index < m_lines.size() && m_blocks.size() < PageValues::blockLimit) {
        const QString line = trimmedSpaces(m_lines.at(m_index));
        ++m_index;
        if (line.isEmpty())
            continue;
        bool matched = false;
        for (const Form& form : forms) {
            for (const char* prefix : form.prefixes) {
                if (!prefix || !line.startsWith(QLatin1String(prefix)))
                    continue;
                (this->*form.rule)(line, line.mid(qsizetype(qstrlen(prefix))));
                matched = true;
                break;
            }
            if (matched)
                break;
        }
        if (matched)
            continue;
        if (const auto numbered = numberedLine(line))
            add(PageBlock{PageBlock::Numbered{numbered->first, cut(numbered->second, 1000)}});
        else
            add(PageBlock{PageBlock::Paragraph{cut(line, 1000)}});
    }
    return m_blocks;
}

void Parser::stat(const QString&, const QString& rest)
{
    const QStringList fields = PageValues::cells(trimmedSpaces(rest), 2);
    const PageStat tile{cut(fields.value(0), 80), cut(fields.value(1), 80), cut(fields.value(2), 160)};
    if (!m_blocks.isEmpty()) {
        if (auto* row = std::get_if<PageBlock::Stats>(&m_blocks.last().payload); row && row->stats.size() <= 3) {
            row->stats.append(tile);
            return;
        }
    }
    if (!tile.label.isEmpty() || !tile.value.isEmpty())
        add(PageBlock{PageBlock::Stats{{tile}}});
}

void Parser::file(const QString&, const QString& rest)
{
    const QString raw = cut(rest, 400);
    PageFileRow row{raw, cut(raw, 240), QString()};
    for (const char* separator : {" | ", " \u2014 ", " \u2013 ", " -- "}) {
        const QString mark = QString::fromUtf8(separator);
        const qsizetype at = raw.indexOf(mark);
        if (at < 0)
            continue;
        row.name = cut(trimmedSpaces(raw.left(at)), 240);
        row.note = cut(trimmedSpaces(raw.mid(at + mark.size())), 160);
        break;
    }
    if (!row.name.isEmpty())
        add(PageBlock{PageBlock::File{row}});
}

void Parser::link(const QString& line, const QString& rest)
{
    const QStringList fields = PageValues::cells(trimmedSpaces(rest), 1);
    if (fields.size() != 2)
        return rawLine(line);
    if (const std::optional<QUrl> url = PageValues::safeLink(fields.at(1)))
        return add(PageBlock{PageBlock::Link{cut(fields.at(0), 160), *url}});
    if (fields.at(1).isEmpty())
        return rawLine(line);
    const QString text = fields.at(0).isEmpty() ? fields.at(1) : fields.at(0) + QStringLiteral(": ") + fields.at(1);
    add(PageBlock{PageBlock::Paragraph{cut(text, 1000)}});
}

void Parser::sticky(const QString& line, const QString& rest)
{
    const QString text = trimmedSpaces(rest);
    const QStringList fields = PageValues::cells(text, 1);
    if (fields.size() == 2)
        if (const std::optional<StickyTone> tone = stickyToneNamed(fields.at(0).toLower()))
            return add(PageBlock{PageBlock::Sticky{cut(fields.at(1), 500), *tone}});
    if (text.isEmpty())
        return rawLine(line);
    add(PageBlock{PageBlock::Sticky{cut(text, 500), StickyTone::white}});
}

void Parser::ticket(const QString& line, const QString& rest)
{
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 4);
    if (f.size() != 5)
        return rawLine(line);
    add(PageBlock{PageBlock::Ticket{cut(f[0], 40), cut(f[1], 80), cut(f[2], 80), cut(f[3], 160), cut(f[4], 500)}});
}

void Parser::receipt(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(40);
    const QString header = trimmedSpaces(rest);
    PageBlock::Receipt made{header.isEmpty() ? QStringLiteral("Receipt") : cut(header, 160), {}, std::nullopt};
    for (const QString& bodyLine : read.lines) {
        const QString trimmed = trimmedSpaces(bodyLine);
        if (trimmed.startsWith(QLatin1String("= "))) {
            const QStringList f = PageValues::cells(trimmed.mid(2), 1);
            if (f.size() == 2 && f.at(0).toLower() == u"total")
                made.providedTotal = cut(f.at(1), 80);
        } else if (trimmed.startsWith(QLatin1String("- "))) {
            const QStringList f = PageValues::cells(trimmed.mid(2), 1);
            if (f.size() == 2 && made.items.size() < 32)
                made.items.append({cut(f.at(0), 160), cut(f.at(1), 80), PageValues::number(f.at(1))});
        }
    }
    if (!read.closed || made.items.isEmpty())
        return rawLine(line);
    add(PageBlock{made});
}

void Parser::chart(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(48);
    const QString header = trimmedSpaces(rest);
    const qsizetype space = header.indexOf(u' ');
    const QString word = space < 0 ? header : header.left(space);
    const QString title = space < 0 ? QString() : trimmedSpaces(header.mid(space + 1));
    PageBlock::Chart made{ChartKind::bar, cut(title.isEmpty() ? QStringLiteral("Chart") : title, 160), {}};
    for (const QString& bodyLine : read.lines) {
        const QStringList f = PageValues::cells(trimmedSpaces(bodyLine), 1);
        if (f.size() != 2 || made.points.size() >= 24)
            continue;
        if (const std::optional<double> value = PageValues::number(f.at(1)))
            made.points.append({cut(f.at(0), 80), *value, cut(f.at(1), 24)});
    }
    const std::optional<ChartKind> kind = chartKindNamed(word.toLower());
    if (!read.closed || !kind || made.points.isEmpty())
        return rawLine(line);
    made.kind = *kind;
    add(PageBlock{made});
}

void Parser::spark(const QString& line, const QString& rest)
{
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 2);
    if (f.size() < 2)
        return rawLine(line);
    const QList<double> values = PageValues::numbers(f.at(1), 24);
    std::optional<QString> unit = f.size() > 2 ? unitOf(f.at(2)) : std::nullopt;
    if (!unit) {
        const QStringList pieces = f.at(1).split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = pieces.size() - 1; i >= 0 && !unit; --i)
            if (!pieces.at(i).trimmed().isEmpty()) {
                unit = unitOf(pieces.at(i));
                break;
            }
    }
    const std::optional<double> goal = f.size() > 2 ? PageValues::number(f.at(2)) : std::nullopt;
    if (values.isEmpty())
        return rawLine(line);
    add(PageBlock{PageBlock::Spark{cut(f.at(0), 120), values, goal, unit.value_or(QString())}});
}

void Parser::streak(const QString& line, const QString& rest)
{
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 1);
    if (f.size() < 2)
        return rawLine(line);
    const QList<bool> values = PageValues::flags(f.at(1).split(u',', Qt::SkipEmptyParts).mid(0, 48));
    if (values.isEmpty())
        return rawLine(line);
    add(PageBlock{PageBlock::Streak{cut(f.at(0), 120), values}});
}

void Parser::countdown(const QString& line, const QString& rest)
{
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 1);
    const std::optional<QDateTime> date = f.size() == 2 ? PageValues::date(f.at(1)) : std::nullopt;
    if (!date)
        return rawLine(line);
    add(PageBlock{PageBlock::Countdown{cut(f.at(0), 120), *date}});
}

void Parser::quiz(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(20);
    PageBlock::Quiz made{cut(trimmedSpaces(rest), 500), {}, std::nullopt};
    for (const QString& bodyLine : read.lines) {
        const QString trimmed = trimmedSpaces(bodyLine);
        if (trimmed.startsWith(QLatin1String("- *")) && made.options.size() < 8)
            made.options.append({cut(trimmed.mid(3), 240), true});
        else if (trimmed.startsWith(QLatin1String("- ")) && made.options.size() < 8)
            made.options.append({cut(trimmed.mid(2), 240), false});
        else if (trimmed.startsWith(QLatin1String("? ")))
            made.explanation = cut(trimmed.mid(2), 1000);
    }
    const auto correct = std::count_if(made.options.cbegin(), made.options.cend(),
                                       [](const QuizOption& option) { return option.correct; });
    if (!read.closed || made.options.size() < 2 || correct != 1)
        return rawLine(line);
    add(PageBlock{made});
}

void Parser::form(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(24);
    const QString header = trimmedSpaces(rest);
    PageBlock::Form made{header.isEmpty() ? QStringLiteral("Details") : cut(header, 160), {}};
    for (const QString& bodyLine : read.lines) {
        const QString trimmed = trimmedSpaces(bodyLine);
        if (made.fields.size() >= 12 || !trimmed.startsWith(QLatin1String("- ")))
            continue;
        const QStringList f = PageValues::cells(trimmed.mid(2), 1);
        if (f.at(0).isEmpty())
            continue;
        FormField field{cut(f.at(0), 120), {}};
        if (f.size() == 2) {
            const QStringList pieces = f.at(1).split(QStringLiteral(" / "));
            for (qsizetype i = 0; i < pieces.size() && i < 12; ++i)
                if (const QString option = cut(trimmedSpaces(pieces.at(i)), 120); !option.isEmpty())
                    field.options.append(option);
        }
        made.fields.append(field);
    }
    if (!read.closed || made.fields.isEmpty())
        return rawLine(line);
    add(PageBlock{made});
}

void Parser::review(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(32);
    const QStringList items = PageValues::itemTexts(PageValues::bulletItems(read.lines).mid(0, 20));
    if (!read.closed || items.isEmpty())
        return rawLine(line);
    add(PageBlock{PageBlock::Review{cut(trimmedSpaces(rest), 500), items}});
}

void Parser::gallery(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(24);
    PageBlock::Gallery made{cut(trimmedSpaces(rest), 500), {}};
    for (const QString& item : PageValues::bulletItems(read.lines)) {
        if (made.items.size() >= 12)
            break;
        const QStringList f = PageValues::cells(item, 1);
        if (f.size() == 2 && !f.at(0).isEmpty() && !f.at(1).isEmpty())
            made.items.append({cut(f.at(0), 160), cut(f.at(1), 500)});
    }
    if (!read.closed || made.items.isEmpty())
        return rawLine(line);
    add(PageBlock{made});
}

void Parser::event(const QString& line, const QString& rest)
{
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 3);
    const std::optional<QDateTime> start = f.size() >= 2 ? PageValues::date(f.at(1)) : std::nullopt;
    if (!start)
        return rawLine(line);
    PageBlock::Event made{cut(f.at(0), 160), *start, std::nullopt, std::nullopt};
    if (f.size() > 2 && !f.at(2).isEmpty())
        if (const std::optional<QDateTime> end = PageValues::date(f.at(2)); end && *end > *start)
            made.end = end;
    if (f.size() > 3 && !f.at(3).isEmpty())
        made.location = cut(f.at(3), 240);
    add(PageBlock{made});
}

void Parser::todo(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(48);
    const QStringList items = PageValues::todoItems(read.lines).mid(0, 32);
    if (!read.closed || items.isEmpty())
        return rawLine(line);
    const QString header = trimmedSpaces(rest);
    add(PageBlock{PageBlock::Todo{header.isEmpty() ? QStringLiteral("To do") : cut(header, 160), items}});
}

void Parser::draft(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(120);
    if (!read.closed)
        return rawLine(line);
    const QStringList f = PageValues::cells(trimmedSpaces(rest), 1);
    QString to = f.at(0);
    to.remove(QStringLiteral("To:"));
    QString subject = f.size() > 1 ? f.at(1) : QString();
    subject.remove(QStringLiteral("Subject:"));
    add(PageBlock{PageBlock::Draft{cut(trimmedSpaces(to), 240), cut(trimmedSpaces(subject), 300),
                                   cut(read.lines.join(u'\n').trimmed(), 8000)}});
}

void Parser::choose(const QString& line, const QString& rest)
{
    const PageValues::Body read = body(16);
    const QStringList options = PageValues::itemTexts(PageValues::bulletItems(read.lines).mid(0, 6));
    if (!read.closed || options.isEmpty())
        return rawLine(line);
    add(PageBlock{PageBlock::Choose{cut(trimmedSpaces(rest), 500), options}});
}

void Parser::title(const QString&, const QString& rest)
{
    add(PageBlock{PageBlock::Title{cut(rest, 240)}});
}

void Parser::heading(const QString& line, const QString&)
{
    qsizetype marks = 0;
    while (marks < line.size() && line.at(marks) == u'#')
        ++marks;
    add(PageBlock{PageBlock::Heading{cut(trimmedSpaces(line.mid(marks)), 240)}});
}

void Parser::answer(const QString&, const QString& rest)
{
    add(PageBlock{PageBlock::Answer{cut(rest, 1000)}});
}

void Parser::task(const QString& line, const QString& rest)
{
    add(PageBlock{PageBlock::Task{cut(rest, 500), !line.startsWith(QLatin1String("- [ ]"))}});
}

void Parser::bullet(const QString&, const QString& rest)
{
    add(PageBlock{PageBlock::Bullet{cut(rest, 1000)}});
}

} // namespace

const QList<PageForm>& pageForms()
{
    static const QList<PageForm> forms = [] {
        QList<PageForm> out;
        for (const Parser::Form& form : Parser::forms) {
            QStringList prefixes;
            for (const char* prefix : form.prefixes)
                if (prefix)
                    prefixes.append(QString::fromLatin1(prefix));
            out.append({QString::fromLatin1(form.name), prefixes});
        }
        out.append({QStringLiteral("numbered"), {}});
        out.append({QStringLiteral("paragraph"), {}});
        return out;
    }();
    return forms;
}

QList<PageBlock> parsePage(const QString& text)
{
    return Parser(text).run();
}

QList<PageItem> pageItems(const QList<PageBlock>& blocks)
{
    QHash<std::uint64_t, int> counts;
    QList<PageItem> items;
    items.reserve(blocks.size());
    for (const PageBlock& block : blocks)
        items.append(PageValues::item(block, counts));
    return items;
}

QList<PageRow> pageRows(const QList<PageItem>& items, bool morning)
{
    QList<PageRow> rows;
    const auto join = [&rows](PageRow::Kind kind, const PageItem& item) {
        if (!rows.isEmpty() && rows.last().kind == kind)
            rows.last().items.append(item);
        else
            rows.append(PageRow{kind, {item}});
    };
    for (const PageItem& item : items) {
        const PageBlock::Kind kind = item.block.kind();
        if (kind == PageBlock::Kind::sticky) {
            join(PageRow::Kind::stickies, item);
        } else if (kind == PageBlock::Kind::countdown) {
            join(PageRow::Kind::countdowns, item);
        } else if (kind == PageBlock::Kind::bullet && morning) {
            join(PageRow::Kind::list, item);
        } else if (!morning
                   && (kind == PageBlock::Kind::bullet || kind == PageBlock::Kind::numbered
                       || kind == PageBlock::Kind::task)) {
            if (!rows.isEmpty() && rows.last().kind == PageRow::Kind::lines
                && rows.last().items.first().block.kind() == kind)
                rows.last().items.append(item);
            else
                rows.append(PageRow{PageRow::Kind::lines, {item}});
        } else {
            rows.append(PageRow{PageRow::Kind::one, {item}});
        }
    }
    return rows;
}

} // namespace vimsel
