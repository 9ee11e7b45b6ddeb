#pragma once

#include "jobs/Job.h"
#include "store/Helper.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// The short texts in which helper views say what a helper is doing.
class HelperStatus {
public:
    // The rail's line: "Ready", "Last run yesterday", "Working: <title>, 2 of 5".
    static QString line(const Helper& helper, const std::optional<Job>& job, const QDateTime& now,
                        const QString& locale = {});
    // The tile's: "No tasks yet", "3 tasks, last yesterday" ("…, last one
    // last week" for a last run 7 to 13 days back).
    static QString tile(qint64 runs, const std::optional<QDateTime>& lastRun, const QDateTime& now,
                        platform::LocaleDateFormat& dates);
    // The text with its first character upper-cased ("yesterday" →
    // "Yesterday"), for words that start a line.
    static QString capitalised(const QString& text);
};

} // namespace vimsel
