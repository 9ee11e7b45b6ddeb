#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QList>
#include <QUuid>

#include <functional>

namespace vimsel {

// The deck of finished job results.
class ResultDeck {
public:
    virtual ~ResultDeck() = default;

    // Called after the cards or the index change.
    std::function<void()> onDeckChanged;
    // The unseen results with the jobs a restart interrupted folded into one.
    virtual QList<JobSnapshot> cards() const { return {}; }
    // The front card's position; not kept in range, readers clamp it.
    virtual int index() const { return 0; }
    // By +1 or -1, wrapping, when there are two cards or more.
    virtual void step(int delta) { (void)delta; }
    // Brings that job's card to the front.
    virtual void show(const QUuid& job) { (void)job; }
    // Puts the job's result away.
    virtual void markSeen(const QUuid& job) { (void)job; }
};

} // namespace vimsel
