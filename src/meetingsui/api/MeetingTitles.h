#pragma once

#include "store/Meeting.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// The titles of calls and meetings: which ones a conferencing app or the
// recorder made up, the names given in their place, and the duration label.
// Pure; any thread.
class MeetingTitles {
public:
    // Empty, an app's own name for its calls ("Zoom Meeting", "Google
    // Meet", "huddle", ...) or a Meet room code ("abc-defg-hij").
    static bool isAutomaticCallTitle(const QString& title);
    // "Call at 9:05 AM", "Slack huddle at …", "Teams call at …", or the app's
    // first 30 characters and " call at …", in the user's short time style.
    static QString defaultCallTitle(const std::optional<QString>& app, const QDateTime& date);
    // The trimmed title's first 120 characters, or defaultCallTitle() in
    // place of an automatic one.
    static QString callTitle(const std::optional<QString>& title, const std::optional<QString>& app,
                             const QDateTime& date);
    // A placeholder that a better title may replace: "Meeting " with a year
    // in it, or a default call title, either perhaps " (recovered)".
    static bool isDefaultMeetingTitle(const QString& title);
    // The title shown: a "Meeting <date>" placeholder becomes the default
    // call title of the meeting's app and start, keeping " (recovered)".
    static QString meetingDisplayTitle(const Meeting& meeting);
    // Whole seconds as "%d:%02d", from an hour on "%d:%02d:%02d".
    static QString durationText(double seconds);
};

} // namespace vimsel
