#include "library/page/TitleMarks.h"

namespace vimsel {

namespace {

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The text decomposed, marks dropped and case folded; `origins` holds, per
// folded unit, the index of the unit of `text` it came from.
QString folded(const QString& text, QList<qsizetype>* origins)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = i + 1;
        if (text.at(i).isHighSurrogate() && end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        const QString unit = text.mid(i, end - i).normalized(QString::NormalizationForm_D);
        QString kept;
        for (const QChar c : unit) {
            if (!isMark(c))
                kept.append(c);
        }
        kept = kept.toCaseFolded();
        out.append(kept);
        if (origins) {
            for (qsizetype k = 0; k < kept.size(); ++k)
                origins->append(i);
        }
        i = end - 1;
    }
    return out;
}

} // namespace

QList<TitleMark> titleMarks(const QString& title, const QString& query)
{
    const QString needle = folded(query.trimmed(), nullptr);
    if (needle.isEmpty())
        return {};
    QList<qsizetype> origins;
    const QString haystack = folded(title, &origins);
    QList<TitleMark> marks;
    qsizetype from = 0;
    while (from < haystack.size()) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype last = at + needle.size() - 1;
        const qsizetype start = origins.at(at);
        qsizetype end = origins.at(last) + 1;
        if (end < title.size() && title.at(end - 1).isHighSurrogate())
            ++end;
        // The marks written after the last letter belong to it.
        while (end < title.size() && isMark(title.at(end)))
            ++end;
        if (!marks.isEmpty() && start < marks.last().start + marks.last().length) {
            from = at + needle.size();
            continue;
        }
        marks.append({start, end - start});
        from = at + needle.size();
    }
    return marks;
}

} // namespace vimsel
