/*
 * Turns a meeting and a given moment into the finished texts, colours and flags of the countdown
 * card. `of` works out the seconds left once and derives the time-dependent fields from that
 * number, so they agree with each other. Nothing is remembered between calls: the caller passes
 * `now` and asks again for a later moment. The title, host and room pass through
 * OutsideText::isolated before they join the card's own words.
 */
#include "meetings/countdown/CountdownLook.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "platform/LocaleDateFormat.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const QString shortTime = QStringLiteral("jmm");

QString timeText(const QDateTime& moment, platform::LocaleDateFormat& dates)
{
    return dates.format(moment.toLocalTime(), shortTime);
}

// Hour and minute without the AM/PM marker of the locale's short time.
QString timeWithoutMarker(const QDateTime& moment, platform::LocaleDateFormat& dates)
{
    QString text = timeText(moment, dates);
    // Formatted from the same local moment, so it is the very marker the time carries. A 24-hour
    // time has no marker in it, fails the `contains` test and is returned whole.
    const QString marker = dates.format(moment.toLocalTime(), QStringLiteral("a"));
    if (!marker.isEmpty() && text.contains(marker)) {
        text.remove(marker);
        // ICU separates the marker with a narrow no-break space.
        text = text.trimmed();
        while (!text.isEmpty() && (text.back() == QChar(0x202f) || text.back() == QChar(0x00a0)))
            text.chop(1);
        // A locale that writes the marker before the hour leaves the space at the front instead.
        while (!text.isEmpty() && (text.front() == QChar(0x202f) || text.front() == QChar(0x00a0)))
            text.remove(0, 1);
    }
    return text.trimmed();
}

} // namespace

const QColor CountdownLook::cyan = QColor(143, 227, 245);
const QColor CountdownLook::orange = QColor(255, 106, 43);
const QColor CountdownLook::detailColor = QColor(201, 201, 212);

QColor CountdownLook::barTrack(bool dark)
{
    return dark ? QColor(74, 74, 88) : QColor(58, 58, 70);
}

std::optional<QString> CountdownLook::serviceName(const UpcomingMeeting& meeting)
{
    // A link without a host is passed over here, and the location is tried instead. Hosts match by
    // substring and the first match wins.
    if (meeting.joinUrl && !meeting.joinUrl->host().isEmpty()) {
        QString host = meeting.joinUrl->host().toLower();
        if (host.contains(QLatin1String("meet.google")))
            return QStringLiteral("Google Meet");
        if (host.contains(QLatin1String("zoom")))
            return QStringLiteral("Zoom");
        if (host.contains(QLatin1String("teams")))
            return QStringLiteral("Microsoft Teams");
        if (host.contains(QLatin1String("webex")))
            return QStringLiteral("Webex");
        if (host.contains(QLatin1String("facetime")))
            return QStringLiteral("FaceTime");
        return OutsideText::isolated(host.remove(QLatin1String("www.")));
    }
    // A location of nothing but spaces counts as no room.
    const QString room = meeting.location.value_or(QString()).trimmed();
    if (room.isEmpty())
        return std::nullopt;
    return OutsideText::isolated(Graphemes::left(room, 60));
}

QString CountdownLook::timeRangeText(const UpcomingMeeting& meeting, double secondsLeft,
                                     platform::LocaleDateFormat& dates)
{
    // Strictly below: at exactly −60 the range is still shown.
    if (secondsLeft < -60)
        return QStringLiteral("Started ") + timeText(meeting.start, dates);
    // The halves are judged in local time, as the texts are. 11:30 to 12:15 crosses noon, so the
    // start keeps its marker: "11:30 AM to 12:15 PM".
    const bool startMorning = meeting.start.toLocalTime().time().hour() < 12;
    const bool endMorning = meeting.end.toLocalTime().time().hour() < 12;
    const QString start =
        startMorning == endMorning ? timeWithoutMarker(meeting.start, dates) : timeText(meeting.start, dates);
    return start + QStringLiteral(" to ") + timeText(meeting.end, dates);
}

CountdownLook CountdownLook::of(const UpcomingMeeting& meeting, const QDateTime& now, bool useCalendar,
                                platform::LocaleDateFormat& dates)
{
    CountdownLook look;
    // Kept fractional, because the countdown rounds it up and the bar moves by parts of a second.
    const double left = double(now.msecsTo(meeting.start)) / 1000.0;
    look.secondsLeft = left;
    look.urgent = left > -60 && left < 30;
    const std::optional<QString> service = serviceName(meeting);
    look.kind = service ? QStringLiteral("Meeting \u00b7 ") + *service : QStringLiteral("Meeting");
    look.timeRange = timeRangeText(meeting, left, dates);

    const QString name = OutsideText::isolated(Graphemes::left(meeting.title, 60));
    // Whole minutes since the start, rounded down: 150 seconds after it, 2.5 becomes 2.
    const int minutes = left > 0 ? 0 : int(-left / 60);
    // The moment of the start itself, left = 0, already reads as started. `arg` applies to the
    // literal alone, before the title is joined on, so a "%1" inside a title stays as it is.
    if (left > 0)
        look.headline = name + QStringLiteral(" starts at ") + timeText(meeting.start, dates) + QLatin1Char('.');
    else if (minutes < 1)
        look.headline = name + QStringLiteral(" has started.");
    else
        look.headline = name + QStringLiteral(" started %1 min ago.").arg(minutes);

    const std::optional<QString> summary = useCalendar ? meeting.attendeeSummary() : std::nullopt;
    // A missing link outranks the time, so that text holds before and after the start. The
    // attendee summary appears only before the start. The last text names the start plus 240
    // seconds: 10:34 for a 10:30 meeting.
    if (!meeting.joinUrl)
        look.detail = QStringLiteral("No call link. Vimsel can take notes from your mic in the room.");
    else if (left > 0)
        look.detail = summary.value_or(QStringLiteral("Join when you're ready."));
    else if (minutes < 1)
        look.detail = QStringLiteral("Join now, or take notes and join after.");
    else
        look.detail = QStringLiteral("This card goes at ") + timeText(meeting.start.addSecs(240), dates)
            + QStringLiteral(", or once you are on the call.");

    look.showsCountdown = left > -60;
    if (left > 0) {
        // Rounded up so that "0:00" never shows while time is left: 0.3 seconds gives "0:01" and
        // 59.2 gives "1:00". Minutes do not roll over into hours, so 3700 seconds gives "61:40".
        const qint64 seconds = qint64(std::ceil(left));
        look.countdown = QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
        look.countdownLabel = look.countdown + QStringLiteral(" left");
    } else {
        look.countdown = QStringLiteral("Now");
        look.countdownLabel = QStringLiteral("Starting now");
    }
    look.countdownColor = look.urgent ? orange : QColor(255, 255, 255);
    // The bar stays full until two minutes before the start, is at a quarter with 30 seconds left
    // and is empty from the start on.
    look.barFraction = std::clamp(left / 120.0, 0.0, 1.0);
    look.barFill = look.urgent ? orange : cyan;
    // Both fields depend on the link being present, not on its host or on the service found.
    look.notesKind = meeting.joinUrl ? QStringLiteral("panel") : QStringLiteral("primary");
    look.showsJoin = meeting.joinUrl.has_value();
    return look;
}

} // namespace vimsel
