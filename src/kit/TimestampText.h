#pragma once

#include <QString>

namespace vimsel {

// A time in a transcript: whole seconds (truncated) as "%02d:%02d", from an
// hour on as "%d:%02d:%02d". A time that is not finite or is negative
// counts as 0.
QString timestampText(double seconds);

} // namespace vimsel
