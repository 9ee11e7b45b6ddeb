#include "jobpage/PageHeaderText.h"

#include "kit/Graphemes.h"
#include "kit/WordCount.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

namespace {

QString shortTime(const QDateTime& moment)
{
    return QLocale().toString(moment.toLocalTime().time(), QLocale::ShortFormat);
}

QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString pageHeaderLine(const Job& job, bool morning, int readMinutes, const QDateTime& now)
{
    const auto [done, total] = job.checklistProgress();
    const QString time = shortTime(job.finished.value_or(now));
    switch (job.status) {
    case Job::Status::working: {
        static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]+"));
        QString line = Graphemes::left(job.note.split(breaks, Qt::SkipEmptyParts).join(u' ').trimmed(), 120);
        if (line.isEmpty())
            line = total > 0 ? QStringLiteral("Working") : QStringLiteral("Getting started");
        if (total > 0)
            line += QStringLiteral(" \u00b7 ") + QString::number(std::min(done, total)) + QStringLiteral(" of ")
                + QString::number(total);
        return line;
    }
    case Job::Status::done: {
        if (morning) {
            const int minutes = std::max(1, readMinutes);
            return QStringLiteral("Made at ") + time + QStringLiteral(" \u00b7 about ")
                + counted(minutes, "minute", "minutes") + QStringLiteral(" to read");
        }
        QStringList parts{QStringLiteral("Finished at ") + time};
        if (total > 0)
            parts.append(counted(total, "step", "steps"));
        if (!job.outputs.isEmpty())
            parts.append(counted(int(job.outputs.size()), "file", "files"));
        return parts.join(QStringLiteral(" \u00b7 "));
    }
    case Job::Status::failed:
    case Job::Status::stopped:
        break;
    }
    if (total > 0)
        return QStringLiteral("Stopped at step ") + QString::number(std::min(total, done + 1)) + QStringLiteral(" of ")
            + QString::number(total) + QStringLiteral(" \u00b7 ") + time;
    return QStringLiteral("Stopped \u00b7 ") + time;
}

int readingMinutes(const QString& text)
{
    return std::max<int>(1, int((wordCount(text) + 199) / 200));
}

bool mentionsUncheckedSource(const QString& text)
{
    static const char* const phrases[] = {"wasn't checked",  "was not checked", "couldn't be checked",
                                          "could not be checked", "couldn't check", "could not check"};
    return std::any_of(std::begin(phrases), std::end(phrases), [&text](const char* phrase) {
        return text.contains(QLatin1String(phrase), Qt::CaseInsensitive);
    });
}

} // namespace vimsel
