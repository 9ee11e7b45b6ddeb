#pragma once

#include <QString>

namespace vimsel {

// The first `count` user-perceived characters of `text`.
QString leadingCharacters(const QString& text, qsizetype count);
qsizetype characterCount(const QString& text);

// True when the whole of `text` matches `pattern` (no trailing line break
// slips through as it would with "$").
bool matchesWhole(const QString& text, const QString& pattern);

} // namespace vimsel
