#pragma once

#include <QString>

namespace vimsel {

// True when the whole of `text` matches `pattern` (no trailing line break
// slips through as it would with "$").
bool matchesWhole(const QString& text, const QString& pattern);

} // namespace vimsel
