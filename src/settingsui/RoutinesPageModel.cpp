/*
 * Serves the routine cards from the stored settings and writes each edit back to them. The setters
 * go through edit, which copies the current settings, changes one routine and stores the copy.
 * When the store signals settingsChanged, the model refreshes its ids, raises the revision and
 * emits changed, so the cards ask for their data again. card builds its map from the stored
 * routine on each call, so only the ids and the revision are held here.
 */
#include "settingsui/RoutinesPageModel.h"

#include "dictation/KeyCaps.h"
#include "kit/LongText.h"
#include "settingsui/RoutineCardText.h"
#include "store/DiagnosticLog.h"
#include "store/EnumCoding.h"
#include "store/Store.h"

#include <QUuid>

namespace vimsel {

RoutinesPageModel::RoutinesPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    // The store must be set, as Inputs leaves it null by default and it is used here at once. The
    // signal only tells of later changes, so the direct call below fills the ids for the first
    // time.
    connect(m_in.store, &Store::settingsChanged, this, &RoutinesPageModel::settingsChanged);
    settingsChanged();
}

void RoutinesPageModel::settingsChanged()
{
    QStringList ids;
    for (const Routine& routine : m_in.store->settings().routines)
        ids << routine.id.toString(QUuid::WithoutBraces).toUpper();
    // Raised before either signal, so a binding that runs on idsChanged or changed already reads
    // the new number.
    ++m_revision;
    if (ids != m_ids) {
        m_ids = ids;
        Q_EMIT idsChanged();
    }
    Q_EMIT changed();
}

Routine RoutinesPageModel::morningBriefing()
{
    Routine routine;
    routine.name = QStringLiteral("Morning briefing");
    routine.prompt = QStringLiteral("Give me a short, upbeat plan for my day and one tip to stay focused.");
    routine.mode = Routine::Mode::answer;
    // 540 minutes after midnight is 09:00, and days 2 to 6 are Monday to Friday.
    routine.minuteOfDay = 540;
    routine.weekdays = {2, 3, 4, 5, 6};
    routine.useScreen = false;
    routine.enabled = true;
    routine.failures = 0;
    return routine;
}

QVariantMap RoutinesPageModel::card(const QString& id) const
{
    // Comparing as QUuid makes letter case and braces irrelevant. Text that is no UUID becomes the
    // null one.
    const QUuid uuid(id);
    for (const Routine& routine : m_in.store->settings().routines) {
        if (routine.id == uuid)
            return card(routine, m_in.now());
    }
    return {};
}

bool RoutinesPageModel::empty() const
{
    return m_in.store->settings().routines.isEmpty();
}

QVariantList RoutinesPageModel::ticketKeys() const
{
    // The first Talk shortcut in stored order decides. The parts are "Hold", then the caption's
    // word if it has one, then its key caps.
    for (const Shortcut& shortcut : m_in.store->settings().customShortcuts) {
        if (shortcut.action != ShortcutAction::talk)
            continue;
        const CaptionParts caption = captionParts(shortcut.trigger);
        QVariantList parts{QVariantMap{{"word", QStringLiteral("Hold")}}};
        if (caption.word)
            parts << QVariantMap{{"word", *caption.word}};
        for (const QString& key : caption.keyCaps)
            parts << QVariantMap{{"key", key}};
        return parts;
    }
    return {};
}

QVariantMap RoutinesPageModel::card(const Routine& routine, const QDateTime& now) const
{
    const bool agent = routine.mode == Routine::Mode::agent;
    QVariantList days;
    for (const qint64 day : RoutineCardText::displayOrder()) {
        days << QVariantMap{{"day", day},
                            {"title", RoutineCardText::dayNames().at(day - 1)},
                            {"selected", routine.weekdays.contains(day)}};
    }
    // A stored time outside the day shows the current time until picked.
    const bool inDay = routine.minuteOfDay >= 0 && routine.minuteOfDay < 24 * 60;
    // 450 gives 450 / 60 = 7 and 450 % 60 = 30, so 07:30; 1500 lies past the day's last minute,
    // 1439, and takes the time from `now`.
    const QTime shown = inDay ? QTime(int(routine.minuteOfDay / 60), int(routine.minuteOfDay % 60)) : now.time();

    QString lastRunLine;
    // This line needs both a time and a result. lastTried below needs only the result and adds the
    // time when there is one.
    if (routine.lastRun && routine.lastResult) {
        lastRunLine = QStringLiteral("Last run ") + RoutineCardText::lastRunText(*routine.lastRun, now)
            + (agent ? QStringLiteral(" · the agent") : QString());
    }
    QString lastTried;
    if (routine.lastResult) {
        lastTried = QStringLiteral("Last tried");
        if (routine.lastRun)
            lastTried += u' ' + RoutineCardText::lastRunText(*routine.lastRun, now);
        lastTried += QStringLiteral(": ") + LongText::preview(*routine.lastResult);
    }
    const QString summary = RoutineCardText::scheduleText(routine) + QStringLiteral(" · ")
        + (agent ? QStringLiteral("Agent") : QStringLiteral("Answer")) + QStringLiteral(" “") + LongText::preview(routine.prompt)
        + QStringLiteral("”");

    // The card's QML reads these keys by name, and a key missing here is undefined there. The
    // prompt goes out whole, as it is the text being edited, while summary and lastResult carry
    // previews. openConnectors searches the full result for "Connectors", case included, so
    // rewording such a result changes whether it is set.
    return {
        {"id", routine.id.toString(QUuid::WithoutBraces).toUpper()},
        {"name", routine.name},
        {"enabled", routine.enabled},
        {"paused", routine.isPaused()},
        {"prompt", routine.prompt},
        {"mode", rawValue(routine.mode)},
        {"hour", shown.hour()},
        {"minute", shown.minute()},
        {"days", days},
        {"showScreenRow", !agent},
        {"useScreen", routine.useScreen},
        {"lastRunLine", lastRunLine},
        {"lastResult", LongText::preview(routine.lastResult.value_or(QString()))},
        {"lastTried", lastTried},
        {"openConnectors", routine.lastResult && routine.lastResult->contains(QStringLiteral("Connectors"))},
        {"summary", summary},
    };
}

void RoutinesPageModel::edit(const QString& id, const std::function<void(Routine&)>& change)
{
    const QUuid uuid(id);
    // A copy, so `change` touches nothing stored until setSettings. It must be taken anew for each
    // edit, or values written since would be overwritten.
    Settings settings = m_in.store->settings();
    for (Routine& routine : settings.routines) {
        if (routine.id != uuid)
            continue;
        change(routine);
        m_in.store->setSettings(settings);
        // Only the first routine with the id is changed, whereas deleteRoutine removes every one
        // that has it.
        return;
    }
}

void RoutinesPageModel::addRoutine()
{
    Settings settings = m_in.store->settings();
    settings.routines.append(morningBriefing());
    m_in.store->setSettings(settings);
}

void RoutinesPageModel::deleteRoutine(const QString& id)
{
    const QUuid uuid(id);
    Settings settings = m_in.store->settings();
    settings.routines.removeIf([&uuid](const Routine& routine) { return routine.id == uuid; });
    // Stored even when no routine matched, unlike in edit.
    m_in.store->setSettings(settings);
}

void RoutinesPageModel::setName(const QString& id, const QString& name)
{
    edit(id, [&name](Routine& routine) { routine.name = name; });
}

void RoutinesPageModel::setEnabled(const QString& id, bool on)
{
    edit(id, [on](Routine& routine) { routine.enabled = on; });
}

void RoutinesPageModel::setPrompt(const QString& id, const QString& prompt)
{
    edit(id, [&prompt](Routine& routine) { routine.prompt = prompt; });
}

void RoutinesPageModel::setMode(const QString& id, const QString& mode)
{
    // An unknown mode name is dropped, and the routine keeps the mode it has.
    const std::optional<Routine::Mode> picked = fromRaw<Routine::Mode>(mode);
    if (!picked)
        return;
    edit(id, [picked](Routine& routine) { routine.mode = *picked; });
}

void RoutinesPageModel::setTime(const QString& id, int hour, int minute)
{
    // Values outside the clock are dropped, not wrapped, so this stores from 0 (00:00) to 23 * 60
    // + 59 = 1439 (23:59).
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    edit(id, [hour, minute](Routine& routine) { routine.minuteOfDay = qint64(hour) * 60 + minute; });
}

void RoutinesPageModel::toggleDay(const QString& id, int day)
{
    edit(id, [day](Routine& routine) {
        // remove returns false when the day wasn't in the set, and only then is it added. The last
        // day can be taken out too, after which the schedule reads "No days".
        if (!routine.weekdays.remove(day))
            routine.weekdays.insert(day);
    });
}

void RoutinesPageModel::setUseScreen(const QString& id, bool on)
{
    edit(id, [on](Routine& routine) { routine.useScreen = on; });
}

void RoutinesPageModel::resume(const QString& id)
{
    edit(id, [](Routine& routine) { routine.failures = 0; });
}

void RoutinesPageModel::openConnectors()
{
    // The hook may be unset, and calling an empty std::function throws, so it is checked first.
    if (hookFilled(bool(m_in.showSettings), "settingsui: routines page model", "show settings"))
        m_in.showSettings(SettingsNavigation::Tab::connectors);
}

} // namespace vimsel
