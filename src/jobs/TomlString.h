#pragma once

#include <QString>

namespace vimsel {

// A text as a TOML basic string: in double quotes, with '"', '\', the
// control characters U+0000 to U+001F and U+007F escaped and everything
// else (including "/") as it is. A lone surrogate becomes U+FFFD, so the
// result always parses.
QString tomlString(const QString& text);

} // namespace vimsel
