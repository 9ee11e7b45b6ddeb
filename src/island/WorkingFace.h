#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include "platform/Clock.h"

#include <map>
#include <memory>

namespace vimsel {

// What the working face shows: the oldest three running jobs with a dial
// each, and a dial that ticks for 1.2 s whenever its job completes
// another step while the face is shown.
class WorkingFace : public QObject {
    Q_OBJECT

public:
    struct Dial {
        QUuid job;
        int done = 0;
        int steps = 1;
        bool tick = false;
        double size = 16;
        bool operator==(const Dial&) const = default;
    };

    explicit WorkingFace(platform::Clock& clock, QObject* parent = nullptr);
    ~WorkingFace() override;

    static double width(double notch) { return notch > 0 ? notch + 230 : 200; }
    // "Working", or "2 working" / "3 working".
    static QString label(int runningCount);
    // The jobs that get dials: oldest started first, at most three.
    static QList<JobSnapshot> dialJobs(const QList<JobSnapshot>& jobs);

    // Takes the running jobs; a rise in a job's completed steps since the
    // last call ticks its dial.
    void noteProgress(const QList<JobSnapshot>& jobs);
    Dial dial(const JobSnapshot& job, double notch) const;

Q_SIGNALS:
    void ticksChanged();

private:
    platform::Clock& m_clock;
    QHash<QUuid, double> m_ticks;
    QHash<QUuid, int> m_seen;
    QList<int> m_lastCounts;
    bool m_noted = false;
    std::map<QUuid, std::unique_ptr<platform::Clock::Timer>> m_untick;
};

} // namespace vimsel
