#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the day suggestions remember between launches: the check slots used
// ("2025-03-04|13") and the user's decisions on earlier suggestions. Stored
// as compact JSON, dates in seconds since 1 January 2001 UTC.
struct DaySuggestionState {
    struct Decision {
        QDateTime date;
        // The suggestion key of the decided suggestion.
        QString pattern;
        bool accepted = false;
        bool never = false;
        bool operator==(const Decision&) const = default;
    };

    static constexpr qint64 slotDays = 8;
    static constexpr qint64 decisionSeconds = 7'776'000;
    static constexpr qint64 neverSeconds = 1'209'600;

    QStringList completedSlots;
    QList<Decision> decisions;

    bool operator==(const DaySuggestionState&) const = default;

    // Strict: both keys and every decision's four keys are required.
    static std::optional<DaySuggestionState> fromJson(const QByteArray& json);
    QByteArray toJson() const;

    // Drops slot keys of days more than 8 days back (sorting and
    // deduplicating the rest) and decisions older than 90 days.
    void prune(const QDateTime& now);
    // The suggestions without repeats and without those decided today, or
    // refused for good in the last 14 days; in their order.
    QList<DaySuggestion> withoutDecided(const QList<DaySuggestion>& suggestions, const QDateTime& now) const;
};

} // namespace vimsel
