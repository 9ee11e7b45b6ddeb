#pragma once

#include "kit/LocalId.h"
#include "store/EnumCoding.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <array>
#include <optional>

namespace vimsel {

// A scheduled prompt: at a time of day, on chosen weekdays, the routine
// runner answers the prompt with the AI or hands it to the agent.
struct Routine {
    enum class Mode { answer, agent };

    // Consecutive failed runs after which a routine is paused.
    static constexpr qint64 pauseAfterFailures = 3;
    // How long after its time a missed run may still start, in minutes.
    static constexpr qint64 startWindowMinutes = 360;
    static constexpr qint64 minutesPerDay = 24 * 60;

    QUuid id = localId();
    QString name;
    QString prompt;
    Mode mode = Mode::answer;
    // Local minutes after midnight: hour × 60 + minute.
    qint64 minuteOfDay = 540;
    // Calendar weekdays: 1 = Sunday … 7 = Saturday.
    QSet<qint64> weekdays{2, 3, 4, 5, 6};
    bool useScreen = false;
    bool enabled = true;
    qint64 failures = 0;
    std::optional<QDateTime> lastRun;
    std::optional<QString> lastResult;

    // "HH:MM" of `minuteOfDay`, neither wrapped nor clamped (1500 is "25:00").
    QString timeText() const;

    bool isPaused() const { return failures >= pauseAfterFailures; }
    // Whether the runner starts the routine at `now` (read as local time).
    bool isDue(const QDateTime& now) const;
    // The first moment from `now` on when it is due (`now` while it is),
    // in local time; none within the week ahead, or ever.
    std::optional<QDateTime> nextDue(const QDateTime& now) const;

    // Strict: every key but "lastRun" and "lastResult" is required.
    static std::optional<Routine> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Routine&) const = default;
};

template <>
struct EnumCases<Routine::Mode> {
    static constexpr std::array<EnumCase<Routine::Mode>, 2> cases{{
        {Routine::Mode::answer, "answer"},
        {Routine::Mode::agent, "agent"},
    }};
};

} // namespace vimsel
