#include "jobs/Checklist.h"

#include "kit/Graphemes.h"

#include <QStringList>

namespace vimsel {

namespace {

QString trimmedBlanksAndTabs(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line.at(start) == u' ' || line.at(start) == u'\t'))
        ++start;
    while (end > start && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
        --end;
    return line.mid(start, end - start);
}

} // namespace

QList<Job::Step> Checklist::read(const QByteArray& bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
    QList<Job::Step> items;
    for (qsizetype i = 0; i < lines.size() && i < linesLookedAt; ++i) {
        const QString line = trimmedBlanksAndTabs(lines.at(i));
        if (!line.startsWith(u"- [") && !line.startsWith(u"* ["))
            continue;
        const QList<qsizetype> marks = Graphemes::boundaries(line);
        // Longer than 6 characters: the sixth ends before the text does.
        if (marks.size() - 1 <= 6)
            continue;
        const QString mark = line.mid(marks.at(3), marks.at(4) - marks.at(3));
        const bool done = mark == u"x" || mark == u"X";
        items.append({Graphemes::left(line.mid(marks.at(6)), textLimit),
                      done ? QStringLiteral("completed") : QStringLiteral("pending")});
    }
    for (Job::Step& item : items) {
        if (item.state == u"pending") {
            item.state = QStringLiteral("in_progress");
            break;
        }
    }
    return items;
}

} // namespace vimsel
