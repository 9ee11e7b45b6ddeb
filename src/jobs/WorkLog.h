#pragma once

#include "jobs/Job.h"

#include <QDateTime>
#include <QString>

namespace vimsel {

// WORK.md in the jobs root: one line per finished run, oldest first.
class WorkLog {
public:
    static constexpr qint64 readCap = 8 * 1024 * 1024;
    static constexpr qsizetype firstLineLimit = 160;
    // What briefs read of it: its end.
    static constexpr qint64 tailLimit = 1024 * 1024;

    static QString header();
    // "Mar 5, 2025 at 3:14 PM" in US English: the locale's abbreviated date
    // and short time joined by its "at" pattern, in the given time zone.
    static QString when(const QDateTime& moment, const QString& localeName, const QByteArray& timeZone);
    // "- when · title · folder/ · status: first line of the summary".
    static QString line(const Job& job, const QString& folder, const QString& when);
    // Appends `line` to the root's WORK.md, atomically. A WORK.md that does
    // not read as UTF-8 within 8 MiB is kept aside in the data folder's
    // backups and a new file is started. Failures are ignored.
    static void append(const QString& jobsRoot, const QString& dataDirectory, const QString& line);
    // The last `tailLimit` bytes of the root's WORK.md from the first whole
    // line on; empty when it cannot be read.
    static QString tail(const QString& jobsRoot);
};

QString jobStatusText(Job::Status status);

} // namespace vimsel
