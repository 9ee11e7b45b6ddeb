#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

namespace vimsel {

// The one deck of finished job results the user has not put away. Main
// thread only.
class ResultDeck : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The job's upper-case UUID, "@" and its finish time (its start time
    // when it has none) in whole milliseconds since 1970. A job that
    // finishes again counts as unseen again.
    static QString resultKey(const QUuid& job, const QDateTime& finishedOrStarted);
    static QString resultKey(const JobSnapshot& job);

    // The unseen results with the jobs a restart interrupted folded into one.
    virtual QList<JobSnapshot> cards() const { return {}; }
    // The front card's position; not kept in range, readers clamp it.
    virtual int index() const { return 0; }
    // By +1 or -1, wrapping, when there are two cards or more.
    virtual void step(int delta) { (void)delta; }
    // Brings that job's card to the front.
    virtual void show(const QUuid& job) { (void)job; }
    // Puts the job's result away (with its interrupted group).
    virtual void markSeen(const QUuid& job) { (void)job; }
    // Whether the result with this key was put away.
    virtual bool isSeen(const QString& key) const
    {
        (void)key;
        return false;
    }
    // The card's main action as the job-finished notice runs it;
    // `closeNotice` runs once the action brought something up.
    virtual void openPage(const QUuid& job, std::function<void()> closeNotice) { (void)job, (void)closeNotice; }
    // The main action of a job that did not end done, as its page offers it.
    virtual void takeFailureAction(const QUuid& job) { (void)job; }

Q_SIGNALS:
    // The cards, the index or the results put away changed.
    void changed();
};

} // namespace vimsel
