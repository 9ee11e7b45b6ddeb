#pragma once

#include "jobpage/PageRow.h"
#include "jobs/Job.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// What the page body shows and in which order, from the job and its items.
struct PageBody {
    static constexpr qsizetype outputsShown = 40;
    static constexpr qsizetype stepsShown = 12;

    QList<PageRow> rows;
    // The rows above the live step list: all of them once the job ended,
    // else the leading title, answer and paragraph rows.
    qsizetype leadCount = 0;
    // Whether the "Steps" section stands after the lead rows.
    bool showsSteps = false;
    // The first 40 outputs that no file block shows.
    QStringList extraOutputs;
    bool showsFolderButton = false;

    using OutputFile = std::function<std::optional<QUrl>(const QString& name)>;
    static PageBody of(const std::optional<Job>& job, const QList<PageItem>& items, bool morning,
                       const OutputFile& outputFile);
};

} // namespace vimsel
