#include "jobpage/CalendarFile.h"

#include "kit/Graphemes.h"

#include <QUuid>

namespace vimsel {

namespace {

constexpr qsizetype foldOctets = 73;
constexpr qsizetype longestCharacter = 72;

QString utcTime(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

qsizetype octets(const QString& text)
{
    return text.toUtf8().size();
}

// The characters of a line, a character over 72 octets cut into its code points.
QStringList foldUnits(const QString& line)
{
    QStringList units;
    const QList<qsizetype> bounds = Graphemes::boundaries(line);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QString character = line.mid(bounds.at(i), bounds.at(i + 1) - bounds.at(i));
        if (octets(character) <= longestCharacter) {
            units.append(character);
            continue;
        }
        for (qsizetype at = 0; at < character.size();) {
            const qsizetype width = character.at(at).isHighSurrogate() && at + 1 < character.size()
                    && character.at(at + 1).isLowSurrogate()
                ? 2
                : 1;
            units.append(character.mid(at, width));
            at += width;
        }
    }
    return units;
}

} // namespace

QString CalendarFile::slug(const QString& title)
{
    QString out;
    for (const char32_t c : title.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
            out += QString::fromUcs4(&c, 1);
        else if (!out.endsWith(u'-'))
            out += u'-';
    }
    while (out.startsWith(u'-'))
        out.remove(0, 1);
    while (out.endsWith(u'-'))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("calendar");
    return Graphemes::leftBytes(Graphemes::left(out, 60), slugBytes);
}

QString CalendarFile::fileName(const QString& title)
{
    return QStringLiteral("event-") + slug(title) + QStringLiteral(".ics");
}

QString CalendarFile::escape(const QString& value)
{
    // Lone surrogates have no UTF-8: each becomes U+FFFD first.
    QString text = Graphemes::left(QString::fromUtf8(value.toUtf8()), 500);
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u',', QStringLiteral("\\,"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\n"));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            kept += c;
    return kept;
}

QString CalendarFile::fold(const QString& line)
{
    QString out;
    qsizetype length = 0;
    bool pieceEmpty = true;
    for (const QString& unit : foldUnits(line)) {
        const qsizetype size = octets(unit);
        if (length + size > foldOctets && !pieceEmpty) {
            out += QStringLiteral("\r\n ");
            length = 1;
        }
        out += unit;
        length += size;
        pieceEmpty = false;
    }
    return out;
}

QString CalendarFile::text(const QString& title, const QDateTime& start, const std::optional<QDateTime>& end,
                           const std::optional<QString>& location, const QDateTime& stamp)
{
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"),
                      QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//Vimsel//Job Page//EN"),
                      QStringLiteral("CALSCALE:GREGORIAN"),
                      QStringLiteral("METHOD:PUBLISH"),
                      QStringLiteral("BEGIN:VEVENT"),
                      QStringLiteral("UID:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                          + QStringLiteral("@vimsel"),
                      QStringLiteral("DTSTAMP:") + utcTime(stamp),
                      QStringLiteral("DTSTART:") + utcTime(start),
                      QStringLiteral("SUMMARY:") + escape(title)};
    if (end)
        lines.append(QStringLiteral("DTEND:") + utcTime(*end));
    if (location && !location->isEmpty())
        lines.append(QStringLiteral("LOCATION:") + escape(*location));
    lines.append(QStringLiteral("END:VEVENT"));
    lines.append(QStringLiteral("END:VCALENDAR"));
    QString out;
    for (const QString& line : lines)
        out += fold(line) + QStringLiteral("\r\n");
    return out;
}

} // namespace vimsel
