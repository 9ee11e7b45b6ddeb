#pragma once

#include <QString>

namespace vimsel::platform {

// Outside text (a name, a title) inside one of our log lines: control
// characters (line breaks and tabs among them), line and paragraph
// separators, bidirectional controls and lone surrogates written as
// "\uXXXX", so that the text can neither start a line of its own nor
// reorder the line it stands in. Everything else stays as it is.
class LogText {
public:
    static QString escaped(const QString& text);
};

} // namespace vimsel::platform
