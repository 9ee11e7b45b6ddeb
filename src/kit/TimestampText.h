#pragma once

#include <QString>

namespace vimsel {

// A time in a transcript: whole seconds (truncated) as "%02d:%02d", from an
// hour on as "%d:%02d:%02d". A time that is not finite or is negative
// counts as 0.
QString timestampText(double seconds);

// The whole seconds of a time (truncated); 0 for a time that is not
// finite or is negative.
qint64 wholeSeconds(double seconds);

} // namespace vimsel
