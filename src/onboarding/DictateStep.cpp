/*
 * Accepts a practice dictation by two routes. Text delivered into our own window is trimmed and
 * joined to the note, while a new entry at the head of the history, made for another app, is kept
 * as a short name and excerpt. Both routes mark the step completed in the flow and then emit
 * changed, so done() reads the flow and needs no flag here.
 */
#include "onboarding/DictateStep.h"

#include "dictation/KeyCaps.h"
#include "onboarding/WelcomeFlow.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

namespace vimsel {

namespace {

// Only spaces and tabs go and line breaks stay, unlike with QString::trimmed().
QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

DictateStep::DictateStep(WelcomeFlow& flow, Services services, QObject* parent)
    : QObject(parent), m_flow(&flow), m_services(std::move(services))
{
    connect(&flow, &WelcomeFlow::stepChanged, this, &DictateStep::changed);
    if (Store* store = m_services.store) {
        // The newest entry at the start is taken as seen, so it can't complete the step. With an
        // empty history m_lastSeen stays unset, and the first entry to arrive can count.
        if (!store->history().isEmpty())
            m_lastSeen = store->history().first().id;
        connect(store, &Store::historyChanged, this, &DictateStep::historyChanged);
        connect(store, &Store::settingsChanged, this, &DictateStep::changed);
    }
    if (hookFilled(bool(m_services.onOwnWindowText), "onboarding: dictate step", "on own window text"))
        m_services.onOwnWindowText(this, [this](const QString& text) { ownWindowText(text); });
}

void DictateStep::ownWindowText(const QString& text)
{
    const QString words = trimmedOfSpacesAndTabs(text);
    // A single space joins dictations: "hello" and then " world " give "hello world".
    m_note = m_note.isEmpty() ? words : m_note + u' ' + words;
    if (m_flow)
        m_flow->markCompleted(WelcomeStep::dictate);
    Q_EMIT changed();
}

void DictateStep::historyChanged()
{
    const QList<HistoryEntry>& history = m_services.store->history();
    if (history.isEmpty())
        return;
    const HistoryEntry& newest = history.first();
    if (m_lastSeen == newest.id)
        return;
    // Recorded before the filter below, so a skipped command or own-window entry is remembered as
    // seen too.
    m_lastSeen = newest.id;
    if (newest.mode == DictationMode::command || newest.bundleID == m_services.ownAppID)
        return;
    m_elsewhere = std::pair(newest.appName.left(40), newest.text.left(240));
    if (m_flow)
        m_flow->markCompleted(WelcomeStep::dictate);
    Q_EMIT changed();
}

QStringList DictateStep::caps() const
{
    return m_services.store ? dictationKeyCaps(m_services.store->settings().triggerKey) : QStringList();
}

bool DictateStep::done() const
{
    return m_flow && m_flow->completed().contains(WelcomeStep::dictate);
}

} // namespace vimsel
