#include "kit/TimestampText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vimsel {

qint64 wholeSeconds(double seconds)
{
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 9007199254740992.0) : 0.0;
    return static_cast<qint64>(bounded);
}

QString timestampText(double seconds)
{
    const long long whole = wholeSeconds(seconds);
    char text[40];
    const int length = whole < 3600
        ? std::snprintf(text, sizeof(text), "%02lld:%02lld", whole / 60, whole % 60)
        : std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
    return QString::fromLatin1(text, length);
}

} // namespace vimsel
