#include "recordings/VaultNoteText.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TimestampText.h"
#include "kit/Utf16Cut.h"
#include "store/JsonCoding.h"

#include <QLocale>
#include <QRegularExpression>

namespace vimsel {

namespace {

const QString transcriptHeading = QStringLiteral("\n\n## Transcript\n\n> [!note]- Full transcript\n");

QString trimBlanksAndTabs(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString day(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd"));
}

QString minute(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd'T'HH:mm"));
}

QString minutes(double seconds)
{
    return QString::number(wholeSeconds(seconds) / 60) + QLatin1Char('m');
}

QString library(const QUuid& id)
{
    return VaultNoteText::quoted(QStringLiteral("vimsel://meetings/") + json::uuidText(id));
}

QString video(const QString& path)
{
    return path.isEmpty() ? QString() : VaultNoteText::quoted(path);
}

} // namespace

QString VaultNoteText::cleanTitle(const QString& title)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|#^\\[\\]]"));
    QString cleaned = OutsideText::withoutControls(title);
    cleaned.replace(unsafe, QStringLiteral(" "));
    return trimBlanksAndTabs(Utf16Cut::utf8Prefix(Graphemes::left(trimBlanksAndTabs(cleaned), 90), titleBytes));
}

QString VaultNoteText::fileName(const QString& title, const QDateTime& date)
{
    return day(date) + QLatin1Char(' ') + cleanTitle(title) + QStringLiteral(".md");
}

QString VaultNoteText::distinctFileName(const QString& fileName, const QUuid& id)
{
    const QString base = fileName.endsWith(QStringLiteral(".md")) ? fileName.chopped(3) : fileName;
    return base + QStringLiteral(" (") + json::uuidText(id).left(4) + QStringLiteral(").md");
}

QString VaultNoteText::quoted(const QString& value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : OutsideText::wellFormed(value)) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // Control characters, the line and paragraph separators YAML
            // breaks lines at, and what YAML refuses to read raw.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)
                || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0xfeff || c.unicode() >= 0xfffe)
                out += QString::asprintf("\\u%04x", unsigned(c.unicode()));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString VaultNoteText::bare(const QString& value)
{
    if (value.isEmpty())
        return value;
    static const QString indicators = QStringLiteral("-?:,[]{}#&*!|>'\"%@`");
    // What the YAML readers in use (1.1 and 1.2) resolve to another type: a
    // null, a boolean, a number, a date, a merge key. Anything that starts
    // like a number is quoted.
    static const QRegularExpression typed(
        QStringLiteral("^(?:[-+.~=0-9].*|<<|null|true|false|yes|no|on|off|y|n)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    bool plain = !indicators.contains(value.front()) && !value.front().isSpace() && !value.back().isSpace()
        && !value.endsWith(QLatin1Char(':')) && !value.contains(QStringLiteral(": "))
        && !value.contains(QStringLiteral(" #")) && !typed.match(value).hasMatch();
    for (qsizetype i = 0; plain && i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        plain = c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && c != 0x2028 && c != 0x2029 && c != 0xfeff
            && c < 0xfffe && !QChar::isSurrogate(c);
    }
    return plain ? value : quoted(value);
}

QString VaultNoteText::quotedList(const QStringList& values)
{
    QStringList items;
    for (const QString& value : values)
        items.append(quoted(value));
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString VaultNoteText::note(const QString& title, const QMap<QString, QString>& frontMatter, const QString& body)
{
    QString text = QStringLiteral("---\n");
    for (auto it = frontMatter.constBegin(); it != frontMatter.constEnd(); ++it)
        text += it.key() + QStringLiteral(": ") + it.value() + QLatin1Char('\n');
    return text + QStringLiteral("---\n\n# ") + OutsideText::withoutControls(title) + QStringLiteral("\n\n") + body
        + QLatin1Char('\n');
}

QMap<QString, QString> VaultNoteText::meetingFrontMatter(const Meeting& meeting, const QString& videoPath)
{
    return {
        {QStringLiteral("app"), bare(meeting.app.value_or(QString()))},
        {QStringLiteral("attendees"), quotedList(meeting.attendees.value_or(QStringList()))},
        {QStringLiteral("date"), minute(meeting.date)},
        {QStringLiteral("duration"), minutes(meeting.duration)},
        {QStringLiteral("library"), library(meeting.id)},
        {QStringLiteral("source"), QStringLiteral("vimsel")},
        {QStringLiteral("tags"), QStringLiteral("[meeting]")},
        {QStringLiteral("type"), QStringLiteral("meeting")},
        {QStringLiteral("video"), video(videoPath)},
    };
}

QMap<QString, QString> VaultNoteText::recordingFrontMatter(const Recording& recording, const QString& videoPath)
{
    return {
        {QStringLiteral("date"), minute(recording.date)},
        {QStringLiteral("duration"), minutes(recording.duration)},
        {QStringLiteral("library"), library(recording.id)},
        {QStringLiteral("source"), QStringLiteral("vimsel")},
        {QStringLiteral("tags"), QStringLiteral("[recording]")},
        {QStringLiteral("type"), QStringLiteral("recording")},
        {QStringLiteral("video"), video(videoPath)},
    };
}

QString VaultNoteText::meetingBody(const Meeting& meeting)
{
    QStringList lines;
    for (const MeetingSegment& segment : meeting.segments)
        lines.append(QStringLiteral("> **") + timestampText(segment.start) + QLatin1Char(' ') + segment.speaker
                     + QStringLiteral(":** ") + segment.text);
    return meeting.summary.value_or(QStringLiteral("_No notes yet._")) + transcriptHeading
        + lines.join(QLatin1Char('\n'));
}

QString VaultNoteText::recordingBody(const Recording& recording)
{
    QString body = recording.summary.value_or(QString());
    if (recording.chapters && !recording.chapters->isEmpty()) {
        QStringList lines;
        for (const Chapter& chapter : *recording.chapters)
            lines.append(QStringLiteral("- ") + timestampText(chapter.start) + QLatin1Char(' ') + chapter.title);
        body += QStringLiteral("\n\n## Chapters\n\n") + lines.join(QLatin1Char('\n'));
    }
    if (recording.segments && !recording.segments->isEmpty()) {
        QStringList lines;
        for (const TranscriptSegment& segment : *recording.segments)
            lines.append(QStringLiteral("> **") + timestampText(segment.start) + QStringLiteral("** ") + segment.text);
        body += transcriptHeading + lines.join(QLatin1Char('\n'));
    }
    return body;
}

} // namespace vimsel
