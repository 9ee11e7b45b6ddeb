#pragma once

#include "island/IslandText.h"
#include "jobs/api/JobSnapshot.h"

#include <QHash>
#include <QList>

#include <optional>

namespace vimsel {

// A job's or the agent's progress line on the assistant card, with the
// running job it belongs to when one can be told.
struct ProgressLine {
    QString text;
    IslandText::ProgressKind kind = IslandText::ProgressKind::other;
    std::optional<JobSnapshot> job;

    // Messages matched to exactly one job, by job id; emptied before an
    // insertion once it holds more than 40 entries. Main thread.
    using Cache = QHash<QString, QUuid>;
    static constexpr int cacheLimit = 40;
    static Cache& sharedCache();

    static std::optional<ProgressLine> make(const QString& message, const QList<JobSnapshot>& jobs,
                                            Cache& cache = sharedCache());
    bool operator==(const ProgressLine&) const = default;
};

} // namespace vimsel
