#pragma once

#include <QString>

namespace vimsel {

// The jobs now working, told apart: those whose agent runs (or is being
// started) and those that only wait, for a free place or for the user.
struct JobLoad {
    static constexpr int limit = 3;

    int running = 0;
    int waiting = 0;

    int working() const { return running + waiting; }
    // No new job is taken while this many work.
    bool full() const { return working() >= limit; }
    // What the user is told when a job is refused because of the load, the
    // running and waiting counted apart ("One job is running and two are
    // waiting. I'll be able to take this one when one of them finishes.").
    QString refusal() const;
    // Its first sentence alone, lower-cased, for a line that leads into it.
    QString refusalClause() const;
};

} // namespace vimsel
