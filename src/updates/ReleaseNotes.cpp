#include "updates/ReleaseNotes.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QHash>
#include <QRegularExpression>

namespace vimsel {

namespace {

constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

const QHash<QString, QChar>& entityTable()
{
    static const QHash<QString, QChar> table{
        {QStringLiteral("amp"), QLatin1Char('&')},     {QStringLiteral("lt"), QLatin1Char('<')},
        {QStringLiteral("gt"), QLatin1Char('>')},      {QStringLiteral("quot"), QLatin1Char('"')},
        {QStringLiteral("apos"), QLatin1Char('\'')},   {QStringLiteral("nbsp"), QLatin1Char(' ')},
        {QStringLiteral("rsquo"), QChar(0x2019)},      {QStringLiteral("lsquo"), QChar(0x2018)},
        {QStringLiteral("ldquo"), QChar(0x201C)},      {QStringLiteral("rdquo"), QChar(0x201D)},
        {QStringLiteral("ndash"), QChar(0x2013)},      {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("hellip"), QChar(0x2026)},     {QStringLiteral("middot"), QChar(0x00B7)},
        {QStringLiteral("rsaquo"), QChar(0x203A)},
    };
    return table;
}

bool isTrimmable(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// `text` cut to its first `n` characters.
QString firstCharacters(const QString& text, int n)
{
    return Graphemes::left(text, n);
}

} // namespace

QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"));
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        const QString name = match.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            bool ok = false;
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // NUL stays as written: it would cut the text short wherever it goes.
            if (ok && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            else
                out += match.captured(0);
            continue;
        }
        const auto known = entityTable().constFind(name.toLower());
        out += known != entityTable().constEnd() ? QString(*known) : match.captured(0);
    }
    out += QStringView(text).mid(at);
    return out;
}

QString noteText(const QString& fragment)
{
    static const QRegularExpression blockTag(
        QStringLiteral("</?(br|p|div|li|ul|ol|h[1-6]|tr|td|table)\\b[^>]*>"), caseless);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"), unicode);
    QString text = fragment;
    text.replace(blockTag, QStringLiteral(" "));
    text.remove(anyTag);
    text = decodeEntities(text);
    text.replace(space, QStringLiteral(" "));
    text = trimmedSpaces(text);
    if (Graphemes::count(text) <= ReleaseNotes::maxText)
        return text;
    QString cut = firstCharacters(text, ReleaseNotes::maxText);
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

void ReleaseNotes::Builder::paragraph(const QString& text)
{
    if (text.isEmpty())
        return;
    const bool joinsItems = !m_notes.sections.isEmpty() ||
                            (m_current && (!m_underTitle || !m_current->items.isEmpty()));
    if (joinsItems) {
        add(text);
        return;
    }
    if (!m_notes.summary)
        m_notes.summary = text;
}

ReleaseNotes ReleaseNotes::Builder::finish()
{
    closeSection();
    return m_notes;
}

ReleaseNotes ReleaseNotes::read(const QString& text)
{
    static const QRegularExpression block(QStringLiteral("<(li|h[1-6]|p|ul|ol)\\b"), caseless);
    const QString head = Graphemes::left(text, maxReadCharacters);
    return block.match(head).hasMatch() ? fromHTML(head) : fromPlainText(head);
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
    static const QRegularExpression hidden[] = {
        QRegularExpression(QStringLiteral("<!--.*?-->"), caseless),
        QRegularExpression(QStringLiteral("<script\\b.*?</script\\s*>"), caseless),
        QRegularExpression(QStringLiteral("<style\\b.*?</style\\s*>"), caseless),
        QRegularExpression(QStringLiteral("<head\\b.*?</head\\s*>"), caseless),
    };
    static const QRegularExpression element(QStringLiteral("<(h[1-6]|li|p)\\b[^>]*>(.*?)</\\1\\s*>"),
                                            caseless | QRegularExpression::DotMatchesEverythingOption);
    if (!element.isValid())
        return {};
    QString text = html;
    for (const QRegularExpression& pattern : hidden)
        text.replace(pattern, QStringLiteral(" "));
    Builder builder;
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(1).toLower();
        const QString inner = noteText(match.captured(2));
        if (tag == QLatin1String("li"))
            builder.add(inner);
        else if (tag == QLatin1String("p"))
            builder.paragraph(inner);
        else
            builder.startSection(inner, tag == QLatin1String("h1"));
    }
    return builder.finish();
}

ReleaseNotes ReleaseNotes::fromPlainText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\R"));
    static const QRegularExpression bullet(QStringLiteral("^([-*\u2022]|\\d+[.)])\\s+"), unicode);
    Builder builder;
    for (const QString& raw : text.split(lineBreak)) {
        QString line = trimmedSpaces(raw);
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
        if (const QRegularExpressionMatch match = bullet.match(line); match.hasMatch()) {
            builder.add(noteText(line.mid(match.capturedEnd())));
            continue;
        }
        if (line.endsWith(QLatin1Char(':')) && Graphemes::count(line) <= maxTitle) {
            line.chop(1);
            builder.startSection(noteText(line), false);
            continue;
        }
        builder.paragraph(noteText(line));
    }
    return builder.finish();
}

} // namespace vimsel
