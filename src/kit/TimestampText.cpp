#include "kit/TimestampText.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

qint64 wholeSeconds(double seconds)
{
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 9007199254740992.0) : 0.0;
    return static_cast<qint64>(bounded);
}

QString timestampText(double seconds)
{
    const qint64 whole = wholeSeconds(seconds);
    if (whole < 3600)
        return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
}

} // namespace vimsel
