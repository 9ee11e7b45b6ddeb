#pragma once

#include "jobs/Job.h"
#include "results/api/JobFailure.h"

#include <optional>

namespace vimsel {

// Turns the final message of a job that did not end done into a kind, a
// headline, a line of advice and the button's action.
class JobFailureClassifier {
public:
    static constexpr qsizetype headlineLimit = 110;

    // None for a job that ended done; else the classified cleaned summary.
    static std::optional<JobFailure> forJob(const Job& job);
    // The first row of the table whose phrase the text holds (case-free),
    // the interrupted row, else the fallback headed by the first sentence.
    static JobFailure classify(const std::optional<QString>& text);
};

} // namespace vimsel
