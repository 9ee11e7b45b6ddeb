#pragma once

#include "jobs/api/ResultDeck.h"
#include "jobs/Job.h"
#include "results/ResultActions.h"

#include <QSet>

#include <functional>

namespace vimsel {

class BackgroundJobs;
class Preferences;

// The result deck: the finished jobs of the last day whose result the user
// has not put away, newest first, with the jobs a restart interrupted
// folded into one card. It keeps only the keys of the results put away
// ("seenJobResults", across launches) and the front card's place.
class ResultDeckService final : public ResultDeck {
    Q_OBJECT

public:
    static constexpr const char* seenKey = "seenJobResults";
    static constexpr qsizetype pruneAbove = 300;

    struct Hooks {
        ResultActions::Hooks actions;
        // The wall clock; the system's when empty.
        std::function<QDateTime()> now;
    };

    ResultDeckService(BackgroundJobs& jobs, Preferences& preferences, Hooks hooks, QObject* parent = nullptr);

    // Reads the keys put away (on a first run, every recent result counts
    // as seen) and follows the job list. Before it the deck has no cards.
    void start();
    bool started() const { return m_started; }

    static QString resultKey(const Job& job);
    static bool isInterrupted(const Job& job);

    // The recently finished jobs not put away and not stopped by the user.
    QList<Job> unseenResults() const;
    static QList<Job> collapsingInterrupted(const QList<Job>& jobs);
    QList<Job> interruptedResults() const;
    // The card list every surface shows.
    QList<Job> cardJobs() const;
    // A done job with an output or a page.
    bool hasResult(const Job& job) const;
    // Whether the job's folder holds a regular "page.md" (links unfollowed).
    bool hasPage(const Job& job) const;
    void markSeen(const Job& job);
    const QSet<QString>& seen() const { return m_seen; }
    ResultActions& actions() { return m_actions; }
    const ResultActions& actions() const { return m_actions; }
    BackgroundJobs& jobs() const { return m_jobs; }
    QDateTime now() const;

    // ResultDeck
    QList<JobSnapshot> cards() const override;
    int index() const override { return m_index; }
    void step(int delta) override;
    void show(const QUuid& job) override;
    void markSeen(const QUuid& job) override;
    bool isSeen(const QString& key) const override { return m_seen.contains(key); }
    void openPage(const QUuid& job, std::function<void()> closeNotice) override;
    void takeFailureAction(const QUuid& job) override;

private:
    void load();
    void save();

    BackgroundJobs& m_jobs;
    Preferences& m_preferences;
    std::function<QDateTime()> m_now;
    ResultActions m_actions;
    QSet<QString> m_seen;
    int m_index = 0;
    bool m_started = false;
};

} // namespace vimsel
