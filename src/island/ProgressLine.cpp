#include "island/ProgressLine.h"

#include "kit/Graphemes.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

QString collapsed(const QString& text)
{
    static const QRegularExpression runs(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString one = text;
    one.replace(runs, QStringLiteral(" "));
    return Graphemes::left(one, 80);
}

bool matches(const JobSnapshot& job, const QString& message)
{
    if (collapsed(job.note) == message)
        return true;
    for (const JobSnapshot::Step& step : job.steps)
        if (step.state == QLatin1String("completed") && collapsed(QStringLiteral("Finished: ") + step.text) == message)
            return true;
    return false;
}

} // namespace

ProgressLine::Cache& ProgressLine::sharedCache()
{
    static Cache cache;
    return cache;
}

std::optional<ProgressLine> ProgressLine::make(const QString& message, const QList<JobSnapshot>& jobs, Cache& cache)
{
    if (message.trimmed().isEmpty())
        return std::nullopt;
    QList<JobSnapshot> working;
    for (const JobSnapshot& job : jobs)
        if (job.status == JobSnapshot::Status::working)
            working.append(job);

    std::optional<JobSnapshot> found;
    bool ambiguous = false;
    if (const auto cached = cache.constFind(message); cached != cache.cend()) {
        for (const JobSnapshot& job : working)
            if (job.id == *cached && matches(job, message))
                found = job;
    }
    if (!found) {
        QList<JobSnapshot> matched;
        for (const JobSnapshot& job : working)
            if (matches(job, message))
                matched.append(job);
        if (matched.size() == 1) {
            found = matched.first();
            if (cache.size() > cacheLimit)
                cache.clear();
            cache.insert(message, found->id);
        } else {
            cache.remove(message);
            ambiguous = matched.size() > 1;
        }
    }
    if (!found && !ambiguous && !message.startsWith(QLatin1String("Finished: ")))
        return std::nullopt;
    const IslandText::Progress progress = IslandText::progress(message);
    return ProgressLine{progress.text, progress.kind, found};
}

} // namespace vimsel
