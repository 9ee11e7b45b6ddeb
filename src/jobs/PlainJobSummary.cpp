/*
 * Strips a message in a fixed order: whole OUTCOME lines first, then links, then backticks and
 * bold markers.
 */
#include "jobs/PlainJobSummary.h"

#include <QRegularExpression>
#include <QStringList>

namespace vimsel {

namespace {

QString trimHorizontal(const QString& line)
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

QString plainJobSummary(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(u'\n')) {
        // Blanks or tabs before the marker are ignored, but a lower-case "outcome:" or one in
        // mid-line stays.
        if (!trimHorizontal(line).startsWith(u"OUTCOME:"))
            kept.append(line);
    }
    // "[the plan](output/plan.pdf)" becomes "the plan"; empty brackets or an empty target do not
    // match and stay as written.
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"));
    QString out = kept.join(u'\n');
    out.replace(link, QStringLiteral("\\1"));
    out.remove(u'`');
    out.remove(QStringLiteral("**"));
    return out.trimmed();
}

} // namespace vimsel
