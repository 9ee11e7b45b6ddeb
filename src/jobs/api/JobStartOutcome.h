#pragma once

#include <QString>

namespace vimsel {

// What asking for a background job did: started it, or refused it with
// the sentence the user was told.
struct JobStartOutcome {
    bool started = false;
    QString refusal;

    static JobStartOutcome ofStart() { return {true, {}}; }
    static JobStartOutcome refused(const QString& why) { return {false, why}; }
    // Nothing that starts jobs is made yet (or any more).
    static JobStartOutcome notReady()
    {
        return refused(QStringLiteral("Background jobs aren't ready yet. Try again in a moment."));
    }
    bool operator==(const JobStartOutcome&) const = default;
};

} // namespace vimsel
