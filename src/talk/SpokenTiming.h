#pragma once

#include <QString>

namespace vimsel {

// The timing rules of lines said for other features.
namespace spokenTiming {

// Pieces of the text split at single spaces, empty ones dropped.
int wordCount(const QString& text);
// How long a line shown instead of spoken stays: 3 to 12 s.
double quietWait(int words);
// The longest wait for a spoken line to end.
double spokenWaitLimit(int words);
double revealLimit(int words);

// A silent reveal: `steps` steps of `step` seconds, three characters each.
struct RevealPlan {
    double total;
    int steps;
    double step() const { return total / steps; }
};
RevealPlan revealPlan(int words, int characters);

} // namespace spokenTiming
} // namespace vimsel
