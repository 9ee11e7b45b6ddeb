/*
 * Picks short texts out of longer ones: a list of notes from the tail of a file, and the opening
 * sentence of a result.
 */
#include "jobs/LearnedNotes.h"

#include "jobs/CollapseWhitespace.h"
#include "kit/Graphemes.h"

#include <QRegularExpression>

namespace vimsel {

QStringList LearnedNotes::read(const QByteArray& tail)
{
    QStringList lines = QString::fromUtf8(tail).split(u'\n', Qt::SkipEmptyParts);
    // The line limit applies before headings and empty items are dropped, so 100 lines with 10
    // headings give at most 90 notes.
    if (lines.size() > lineLimit)
        lines = lines.mid(lines.size() - lineLimit);
    QStringList notes;
    for (const QString& line : std::as_const(lines)) {
        QString note = line.trimmed();
        if (note.startsWith(u"- ") || note.startsWith(u"* "))
            note.remove(0, 2);
        if (!note.isEmpty() && !note.startsWith(u'#'))
            notes.append(Graphemes::left(note, noteLimit));
    }
    return notes;
}

std::optional<QString> LearnedNotes::firstSentence(const QString& text)
{
    QString t = collapseWhitespace(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A mark ends the sentence only before white space or the end of the text: "Saved v1.2 today.
    // Done." is cut after "today.", not after "v1.".
    static const QRegularExpression end(QStringLiteral("[.!?](?:\\s|$)"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = end.match(t);
    if (match.hasMatch())
        t = t.left(match.capturedStart() + 1);
    return Graphemes::left(t, sentenceLimit).trimmed();
}

} // namespace vimsel
