/*
 * Builds Markdown text and a file name from a meeting, without touching the store or the disk.
 * document() and meetingNotes() both start with the heading line and pass the summary through
 * notes(), so a copy and an export show the same notes. document() then adds the transcript, one
 * bold time and speaker label per segment.
 */
#include "meetingsui/MeetingMarkdown.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "kit/TimestampText.h"
#include "kit/Utf16Cut.h"
#include "meetings/api/MeetingTitles.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

// The longest name ext4 keeps is 255 bytes: ".md" and the safe writer's
// temporary ".XXXXXX" must fit beside the title.
constexpr qsizetype nameBytes = 255 - 3 - 7 - 1;

// The heading line of a title: one line, without controls.
QString heading(const Meeting& meeting)
{
    return QStringLiteral("# ") + OutsideText::withoutControls(MeetingTitles::meetingDisplayTitle(meeting))
        + QStringLiteral("\n\n");
}

} // namespace

QString MeetingMarkdown::transcript(const QList<MeetingSegment>& segments)
{
    QStringList paragraphs;
    for (const MeetingSegment& segment : segments) {
        paragraphs.append(QStringLiteral("**") + timestampText(segment.start) + QLatin1Char(' ') + segment.speaker
                          + QStringLiteral(":** ") + segment.text);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString MeetingMarkdown::notes(const QString& notes)
{
    // Matches a line that is bold from end to end, with 1 to 60 characters inside and perhaps a
    // colon after: "**Decisions**:" matches, "**Note** call Ann" does not.
    static const QRegularExpression boldLine(QStringLiteral("^\\*\\*[^*]{1,60}\\*\\*:?$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines;
    bool written = false;
    for (const QString& line : notes.split(QLatin1Char('\n'))) {
        const QString trimmed = trimmedSpaces(line);
        QString output = line;
        if (boldLine.match(trimmed).hasMatch()) {
            const QString label = trimmedCharacters(trimmed, QStringLiteral("*: "));
            // Dropped just while nothing but blank lines has been put out; a "Summary" label
            // further down stays as a heading.
            if (!written && label.toLower() == QStringLiteral("summary"))
                continue;
            output = QStringLiteral("## ") + label;
        }
        lines.append(output);
        if (!trimmedSpaces(output).isEmpty())
            written = true;
    }
    return trimmedLineBreaks(lines.join(QLatin1Char('\n')));
}

QString MeetingMarkdown::meetingNotes(const Meeting& meeting)
{
    return heading(meeting) + notes(meeting.summary.value_or(QString()));
}

QString MeetingMarkdown::fileName(const Meeting& meeting)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\p{Cc}]"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QString name = MeetingTitles::meetingDisplayTitle(meeting);
    name.replace(forbidden, QStringLiteral(" "));
    name = OutsideText::withoutControls(name);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Meeting");
    // Two limits in turn: 90 graphemes, then 255 - 3 - 7 - 1 = 244 bytes of UTF-8. Ninety
    // characters of 4 bytes would be 360 bytes, so the second limit is needed too. The extension
    // goes on last, so no cut can reach it.
    return Utf16Cut::utf8Prefix(Graphemes::left(name, 90), nameBytes) + QStringLiteral(".md");
}

QString MeetingMarkdown::document(const Meeting& meeting)
{
    QString text = heading(meeting);
    if (meeting.summary)
        text += notes(*meeting.summary) + QStringLiteral("\n\n");
    return text + QStringLiteral("## Transcript\n\n") + transcript(meeting.segments) + QLatin1Char('\n');
}

} // namespace vimsel
