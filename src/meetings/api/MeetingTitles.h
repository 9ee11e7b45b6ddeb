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
    // first 30 characters (isolated, OutsideText) and " call at …", in the
    // user's short time style.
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
    // The meeting being recorded: the title given at start or by the
    // detector, else the default call title of its app and start (now
    // before it started).
    static QString liveMeetingTitle(const std::optional<QString>& pendingTitle,
                                    const std::optional<QString>& appHint,
                                    const std::optional<QDateTime>& startedAt);
    // "Meet window", "Teams window", "<app> window" (the app isolated), or
    // "meeting window".
    static QString videoWindowName(const std::optional<QString>& app);
    // Whole seconds as "%d:%02d", from an hour on "%d:%02d:%02d".
    static QString durationText(double seconds);
    // Decimal "%.1f GB" from 1e9 bytes, else whole "N MB", at least 1.
    static QString videoSizeText(qint64 bytes);
    // The user's short time: "2:05 PM", "14:05"; "HH:mm" where the locale
    // writes seconds (the C locale).
    static QString shortTime(const QDateTime& date);
};

} // namespace vimsel
