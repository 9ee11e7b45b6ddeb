/*
 * Backs a QML card with the suggestions on offer and turns its button presses into calls on the
 * function hooks handed over at construction. The suggestions aren't cached: rows and lookups ask
 * the hook for the current list each time, and only the busy flag and the failure texts, keyed by
 * suggestion id, are kept here. Changes to what the card shows are announced through the single
 * changed() signal, which makes QML read its properties again. A look for new ideas is a
 * coroutine, so findNow() can return before it ends.
 */
#include "helpers/TodaysIdeasModel.h"

#include "kit/OutsideText.h"
#include "platform/LocaleDateFormat.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

namespace {

// Each list must stay ascending and non-empty, because nextIdeasLookTime() starts from the first
// entry and stops at the first later hour. An unknown or empty cadence gets the three-hour list.
QList<int> checkHours(const QString& cadence)
{
    if (cadence == QLatin1String("once"))
        return {9};
    if (cadence == QLatin1String("five"))
        return {9, 12, 15, 18};
    return {9, 13, 17};
}

} // namespace

TodaysIdeasModel::TodaysIdeasModel(Inputs inputs, QObject* parent) : QObject(parent), m_in(std::move(inputs)) {}

std::optional<QDateTime> TodaysIdeasModel::nextIdeasLookTime(const QString& cadence, bool enabled, const QDateTime& now)
{
    if (!enabled)
        return std::nullopt;
    const QList<int> hours = checkHours(cadence);
    const QDateTime local = now.toLocalTime();
    int hour = hours.first();
    for (const int h : hours) {
        // Strictly later, so an hour already under way is passed over: at 13:20 with 9, 13 and 17,
        // the pick is 17.
        if (h > local.time().hour()) {
            hour = h;
            break;
        }
    }
    // A time the clock skips that day moves on to the next valid one.
    const QDateTime at(local.date(), QTime(hour, 0));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString TodaysIdeasModel::nextLookText() const
{
    QString text = QStringLiteral(
        "Vimsel looks at your calendar, meetings and jobs a few times a day and offers things it could do.");
    const std::optional<QDateTime> next =
        nextIdeasLookTime(m_in.cadence ? m_in.cadence() : QString(), m_in.checksOn && m_in.checksOn(), m_in.now());
    if (next && hookFilled(bool(m_in.dates), "helpers: todays ideas model", "dates"))
        text += QStringLiteral(" Next look at ") + m_in.dates->format(*next, QStringLiteral("jmm")) + QStringLiteral(".");
    return text;
}

QVariantList TodaysIdeasModel::rows() const
{
    QVariantList rows;
    for (const DaySuggestion& idea : m_in.current()) {
        rows.append(QVariantMap{{QStringLiteral("id"), idea.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("title"), OutsideText::isolated(idea.title)},
                                {QStringLiteral("why"), idea.why},
                                {QStringLiteral("failure"), m_failed.value(idea.id)}});
    }
    return rows;
}

std::optional<DaySuggestion> TodaysIdeasModel::suggestion(const QString& id) const
{
    // Text that isn't a UUID parses to the null id, so it finds no suggestion with a generated id.
    const QUuid uuid(id);
    for (const DaySuggestion& idea : m_in.current())
        if (idea.id == uuid)
            return idea;
    return std::nullopt;
}

void TodaysIdeasModel::findNow()
{
    // A second press during a look does nothing, and a missing sweep hook stops here, before the
    // busy flag could be set.
    if (m_looking || !hookFilled(bool(m_in.sweep), "helpers: todays ideas model", "sweep"))
        return;
    m_looking = true;
    Q_EMIT changed();
    look(this);
}

QCoro::Task<> TodaysIdeasModel::look(QPointer<TodaysIdeasModel> self)
{
    const QList<DaySuggestion> found = co_await self->m_in.sweep();
    // The model may have been destroyed while the sweep was awaited. The QPointer is null then,
    // and no member may be touched.
    if (!self)
        co_return;
    self->m_looking = false;
    if (!found.isEmpty() && hookFilled(bool(self->m_in.offer), "helpers: todays ideas model", "offer"))
        self->m_in.offer(found);
    Q_EMIT self->changed();
}

void TodaysIdeasModel::start(const QString& id)
{
    const std::optional<DaySuggestion> idea = suggestion(id);
    if (!idea)
        return;
    // A refusal is kept under the suggestion's id so that rows() can show it beside the idea; a
    // later successful try clears it.
    if (m_in.accept(*idea))
        m_failed.remove(idea->id);
    else
        m_failed.insert(idea->id, failureText);
    Q_EMIT changed();
}

void TodaysIdeasModel::notNow(const QString& id)
{
    if (const std::optional<DaySuggestion> idea = suggestion(id))
        m_in.decline(*idea);
    Q_EMIT changed();
}

void TodaysIdeasModel::reload()
{
    Q_EMIT changed();
}

} // namespace vimsel
