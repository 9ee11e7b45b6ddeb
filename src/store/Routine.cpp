/*
 * Works out when a scheduled prompt may start, and reads and writes it as JSON. isDue() judges a
 * single moment; nextDue() asks it first and then searches the days ahead for the next start. Both
 * work in local time, number weekdays from Sunday as 1, and use the date of `lastRun` to rule out
 * a second run on the same day. fromJson() brings stored numbers into range before they reach this
 * arithmetic.
 */
#include "store/Routine.h"

#include "store/JsonCoding.h"

#include <QJsonArray>

#include <algorithm>

namespace vimsel {

QString Routine::timeText() const
{
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minuteOfDay / 60),
                             static_cast<long long>(minuteOfDay % 60));
}

bool Routine::isDue(const QDateTime& now) const
{
    if (!enabled || isPaused())
        return false;
    const QDateTime local = now.toLocalTime();
    // Qt counts Monday as 1 and Sunday as 7.
    const qint64 weekday = local.date().dayOfWeek() % 7 + 1;
    // Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2 and Saturday 6 % 7 + 1 = 7, the numbering
    // of `weekdays`.
    if (!weekdays.contains(weekday))
        return false;
    const qint64 minute = local.time().hour() * 60 + local.time().minute();
    // The end is exclusive: 540 allows minutes 540 to 899, 09:00 to 14:59. A window does not run
    // past midnight, so a routine set for 23:00 has one hour and is then over until its next
    // weekday.
    if (minute < minuteOfDay || minute >= minuteOfDay + startWindowMinutes)
        return false;
    return !lastRun || lastRun->toLocalTime().date() != local.date();
}

std::optional<QDateTime> Routine::nextDue(const QDateTime& now) const
{
    if (isDue(now))
        return now;
    if (!enabled || isPaused())
        return std::nullopt;
    // The minutes of a day when it may start.
    const qint64 first = std::max<qint64>(0, minuteOfDay);
    // Fields set in code may be out of range. 1500 gives first 1500 and last 1440, hence none; the
    // check also keeps `start` a valid time.
    const qint64 last = std::min(minutesPerDay, minuteOfDay + startWindowMinutes);
    if (first >= last)
        return std::nullopt;
    const QDateTime local = now.toLocalTime();
    const qint64 minute = local.time().hour() * 60 + local.time().minute();
    const QTime start(int(first / 60), int(first % 60));
    // Day 7 is included so that a routine with one weekday, already run today, finds the same
    // weekday next week.
    for (int ahead = 0; ahead <= 7; ++ahead) {
        const QDate day = local.date().addDays(ahead);
        const bool ran = lastRun && lastRun->toLocalTime().date() == day;
        // isDue() was false above, so once today's start has passed, today offers no further
        // chance.
        if (!weekdays.contains(day.dayOfWeek() % 7 + 1) || ran || (ahead == 0 && minute >= first))
            continue;
        return QDateTime(day, start);
    }
    return std::nullopt;
}

std::optional<Routine> Routine::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto name = json::readString(object.value(u"name"));
    const auto prompt = json::readString(object.value(u"prompt"));
    const auto mode = json::readEnum<Mode>(object.value(u"mode"));
    const auto minuteOfDay = json::readInt64(object.value(u"minuteOfDay"));
    const auto weekdays = json::readArray<qint64>(object.value(u"weekdays"), json::readInt64);
    const auto useScreen = json::readBool(object.value(u"useScreen"));
    const auto enabled = json::readBool(object.value(u"enabled"));
    const auto failures = json::readInt64(object.value(u"failures"));
    const auto lastRun = json::readOptional(object.value(u"lastRun"), json::readDate);
    const auto lastResult = json::readOptional(object.value(u"lastResult"), json::readString);
    if (!id || !name || !prompt || !mode || !minuteOfDay || !weekdays || !useScreen || !enabled || !failures
        || !lastRun || !lastResult)
        return std::nullopt;

    Routine routine;
    routine.id = *id;
    routine.name = *name;
    routine.prompt = *prompt;
    routine.mode = *mode;
    // Stored numbers are kept to a day's minutes, the seven weekdays and a
    // count that starts at none.
    routine.minuteOfDay = std::clamp<qint64>(*minuteOfDay, 0, minutesPerDay - 1);
    // A new Routine starts with Monday to Friday, which would otherwise be mixed into the stored
    // days.
    routine.weekdays.clear();
    for (const qint64 day : *weekdays) {
        if (day >= 1 && day <= 7)
            routine.weekdays.insert(day);
    }
    routine.useScreen = *useScreen;
    routine.enabled = *enabled;
    // The cap equals the pause limit, so a stored 10 becomes 3 and the routine stays paused.
    routine.failures = std::clamp<qint64>(*failures, 0, pauseAfterFailures);
    routine.lastRun = *lastRun;
    routine.lastResult = *lastResult;
    return routine;
}

QJsonObject Routine::toJson() const
{
    // A QSet has no fixed order; sorting gives equal routines the same JSON.
    QList<qint64> days(weekdays.cbegin(), weekdays.cend());
    std::sort(days.begin(), days.end());
    QJsonArray dayArray;
    for (qint64 day : days)
        dayArray.append(day);

    QJsonObject object{
        {"id", json::uuidText(id)},
        {"name", name},
        {"prompt", prompt},
        {"mode", rawValue(mode)},
        {"minuteOfDay", minuteOfDay},
        {"weekdays", dayArray},
        {"useScreen", useScreen},
        {"enabled", enabled},
        {"failures", failures},
    };
    if (lastRun)
        object.insert(u"lastRun", json::referenceSeconds(*lastRun));
    if (lastResult)
        object.insert(u"lastResult", *lastResult);
    return object;
}

} // namespace vimsel
