#include "results/DaySuggestionState.h"

#include "results/DaySuggestionText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// 1 January 2001 00:00:00 UTC in seconds since 1970.
constexpr qint64 referenceEpoch = 978'307'200;
// Dates beyond ten thousand years either way are not dates.
constexpr double dateLimit = 3.2e11;

std::optional<QDateTime> dateFrom(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > dateLimit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(referenceEpoch)) * 1000.0)), Qt::UTC);
}

double secondsOf(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(referenceEpoch);
}

bool sameDay(const QDateTime& a, const QDateTime& b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

} // namespace

std::optional<DaySuggestionState> DaySuggestionState::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue slots = object.value(QStringLiteral("completedSlots"));
    const QJsonValue decisions = object.value(QStringLiteral("decisions"));
    if (!slots.isArray() || !decisions.isArray())
        return std::nullopt;
    DaySuggestionState state;
    for (const QJsonValue& slot : slots.toArray()) {
        if (!slot.isString())
            return std::nullopt;
        state.completedSlots.append(slot.toString());
    }
    for (const QJsonValue& value : decisions.toArray()) {
        const QJsonObject decision = value.toObject();
        const std::optional<QDateTime> date = dateFrom(decision.value(QStringLiteral("date")));
        const QJsonValue pattern = decision.value(QStringLiteral("pattern"));
        const QJsonValue accepted = decision.value(QStringLiteral("accepted"));
        const QJsonValue never = decision.value(QStringLiteral("never"));
        if (!value.isObject() || !date || !pattern.isString() || !accepted.isBool() || !never.isBool())
            return std::nullopt;
        state.decisions.append({*date, pattern.toString(), accepted.toBool(), never.toBool()});
    }
    return state;
}

QByteArray DaySuggestionState::toJson() const
{
    QJsonArray decided;
    for (const Decision& decision : decisions)
        decided.append(QJsonObject{{QStringLiteral("date"), secondsOf(decision.date)},
                                   {QStringLiteral("pattern"), decision.pattern},
                                   {QStringLiteral("accepted"), decision.accepted},
                                   {QStringLiteral("never"), decision.never}});
    return QJsonDocument(QJsonObject{{QStringLiteral("completedSlots"), QJsonArray::fromStringList(completedSlots)},
                                     {QStringLiteral("decisions"), decided}})
        .toJson(QJsonDocument::Compact);
}

void DaySuggestionState::prune(const QDateTime& now)
{
    const QDate cutoff = now.toLocalTime().date().addDays(-slotDays);
    const QString first = cutoff.isValid() ? cutoff.toString(QStringLiteral("yyyy-MM-dd"))
                                           : now.addSecs(-slotDays * 86400).toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList kept;
    for (const QString& slot : std::as_const(completedSlots)) {
        if (slot.left(10) >= first)
            kept.append(slot);
    }
    kept.sort();
    kept.removeDuplicates();
    completedSlots = kept;
    const QDateTime oldest = now.addSecs(-decisionSeconds);
    decisions.removeIf([&oldest](const Decision& decision) { return decision.date < oldest; });
}

QList<DaySuggestion> DaySuggestionState::withoutDecided(const QList<DaySuggestion>& suggestions,
                                                        const QDateTime& now) const
{
    QList<DaySuggestion> out;
    QSet<QString> seen;
    const QDateTime neverSince = now.addSecs(-neverSeconds);
    for (const DaySuggestion& suggestion : suggestions) {
        const QString key = DaySuggestionText::suggestionKey(suggestion);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const bool decided = std::any_of(decisions.cbegin(), decisions.cend(), [&](const Decision& decision) {
            return decision.pattern == key
                   && (sameDay(decision.date, now) || (decision.never && decision.date > neverSince));
        });
        if (!decided)
            out.append(suggestion);
    }
    return out;
}

} // namespace vimsel
