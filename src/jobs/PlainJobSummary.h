#pragma once

#include <QString>

namespace vimsel {

// A job's final message for display: no OUTCOME lines, links reduced to
// their text, no backticks or bold markers, trimmed.
QString plainJobSummary(const QString& text);

} // namespace vimsel
