#pragma once

#include "jobs/Job.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vimsel {

// The rules of a run's end: whether the brief asks for a file, what its
// output/ holds, and how the job settles.
class RunEnd {
public:
    static constexpr qsizetype outputLimit = 100;

    // The brief asks for a new file of some kind, or to turn something into one.
    static bool expectsFile(const QString& brief);
    // No entry of output/ but hidden ones; a folder that cannot be read
    // counts as empty.
    static bool outputIsEmpty(const std::optional<QStringList>& entries);
    // The visible names, in code point order, at most 100.
    static QStringList outputNames(const std::optional<QStringList>& entries);
    // The final message ends by asking the user something.
    static bool endsWithQuestion(const std::optional<QString>& summary,
                                 const std::function<std::optional<bool>(const QString&)>& outcomeAsks);
    static QString sendBackMessage();
    // Settles the job at the end of its run.
    static void apply(Job& job, const QStringList& outputs, bool stepPending, bool questionOpen, bool answerPending,
                      int exitStatus, const QDateTime& now);
};

} // namespace vimsel
