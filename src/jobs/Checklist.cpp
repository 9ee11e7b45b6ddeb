#include "jobs/Checklist.h"

#include "kit/Graphemes.h"

#include <QStringTokenizer>

#include <algorithm>

namespace vimsel {

namespace {

QStringView trimmedBlanksAndTabs(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line.at(start) == u' ' || line.at(start) == u'\t'))
        ++start;
    while (end > start && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
        --end;
    return line.sliced(start, end - start);
}

// In ASCII without a CR LF pair every unit is one character; a line split at
// line feeds holds no such pair.
bool isAscii(QStringView line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QList<Job::Step> Checklist::read(const QByteArray& bytes)
{
    // Only the first 100 non-empty lines are decoded: a line feed byte never
    // stands inside a UTF-8 sequence, so the cut changes no character.
    qsizetype end = 0;
    for (qsizetype lines = 0; end < bytes.size() && lines < linesLookedAt;) {
        qsizetype feed = bytes.indexOf('\n', end);
        if (feed < 0)
            feed = bytes.size();
        lines += feed > end ? 1 : 0;
        end = feed + 1;
    }
    const QString text = QString::fromUtf8(bytes.constData(), std::min(end, bytes.size()));
    QList<Job::Step> items;
    items.reserve(linesLookedAt);
    qsizetype looked = 0;
    for (const QStringView piece : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts)) {
        if (looked++ == linesLookedAt)
            break;
        const QStringView line = trimmedBlanksAndTabs(piece);
        if (!line.startsWith(u"- [") && !line.startsWith(u"* ["))
            continue;
        QStringView mark;
        QString itemText;
        if (isAscii(line)) {
            if (line.size() <= 6)
                continue;
            mark = line.sliced(3, 1);
            itemText = line.sliced(6).left(textLimit).toString();
        } else {
            const QString owned = line.toString();
            const QList<qsizetype> marks = Graphemes::boundaries(owned);
            // Longer than 6 characters: the sixth ends before the text does.
            if (marks.size() - 1 <= 6)
                continue;
            mark = line.sliced(marks.at(3), marks.at(4) - marks.at(3));
            itemText = Graphemes::left(owned.mid(marks.at(6)), textLimit);
        }
        const bool done = mark == u"x" || mark == u"X";
        items.append({itemText, done ? QStringLiteral("completed") : QStringLiteral("pending")});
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
