#pragma once

#include <QUrl>
#include <QUuid>

#include <optional>

namespace vimsel {

// The local server's watch page of a recording: base + "watch/<UPPER-UUID>",
// with "t" set to the whole seconds of a time clamped to 0…2^53; a time
// that is not a number leaves "t" out. Pure.
class WatchPage {
public:
    static constexpr double latestSecond = 9007199254740992.0; // 2^53

    static QUrl url(const QUrl& base, const QUuid& recordingID, std::optional<double> at = std::nullopt);
    // A time as the watch page and timestamps take it.
    static double clamped(double seconds);
};

} // namespace vimsel
