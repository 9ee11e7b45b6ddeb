/*
 * Keeps, for each working job, the newest line worth passing on and hands it out no more often
 * than the interval allows. Each job change goes through note(), which compares the job before and
 * after and may overwrite the pending line; takeDue() later removes that line and restarts the
 * wait. Both work on one map entry per job, which note() drops once the job is no longer working,
 * so a line still pending goes with it.
 */
#include "jobs/JobProgress.h"

#include "jobs/CollapseWhitespace.h"
#include "kit/Graphemes.h"

#include <QSet>

namespace vimsel {

namespace {

QString progressLine(const QString& text)
{
    return Graphemes::left(collapseWhitespace(text), JobProgress::lineLimit);
}

} // namespace

void JobProgress::note(const Job& before, const Job& after, double startedAt)
{
    if (after.status != Job::Status::working) {
        m_states.remove(after.id);
        return;
    }
    auto found = m_states.find(after.id);
    // The entry is seeded from the job before the change, so this very change already counts as
    // news. With startedAt 100, its line is due from 145 on.
    if (found == m_states.end())
        found = m_states.insert(after.id, State{startedAt, progressLine(before.note),
                                                before.checklistProgress().first, std::nullopt});
    State& state = *found;
    const int done = after.checklistProgress().first;
    if (state.completed < done) {
        QSet<QString> doneBefore;
        for (const Job::Step& step : before.steps) {
            if (step.state == u"completed")
                doneBefore.insert(step.text);
        }
        // The last completed step whose text was not completed before is the one named; if each
        // text was already there, as with two steps of the same wording, the last completed step
        // stands in.
        std::optional<QString> chosen;
        std::optional<QString> lastDone;
        for (const Job::Step& step : after.steps) {
            if (step.state != u"completed")
                continue;
            lastDone = step.text;
            if (!doneBefore.contains(step.text))
                chosen = step.text;
        }
        const QString text = chosen ? *chosen : lastDone.value_or(QStringLiteral("Checklist step"));
        state.pending = progressLine(QStringLiteral("Finished: ") + text);
    } else {
        const QString line = progressLine(after.note);
        if (!line.isEmpty() && line != state.note)
            state.pending = line;
    }
    // The note is remembered even when a finished step took the line, so that the same note is not
    // announced at the next change.
    state.note = progressLine(after.note);
    state.completed = done;
}

bool JobProgress::isDue(const QUuid& job, double now) const
{
    const auto found = m_states.constFind(job);
    return found != m_states.cend() && found->pending && now >= found->lastSent + interval;
}

std::optional<QString> JobProgress::takeDue(const QUuid& job, double now)
{
    if (!isDue(job, now))
        return std::nullopt;
    // isDue() has found the entry, so operator[] cannot insert an empty one here.
    State& state = m_states[job];
    state.lastSent = now;
    return Graphemes::left(*std::exchange(state.pending, std::nullopt), lineLimit);
}

} // namespace vimsel
