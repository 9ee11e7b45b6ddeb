#pragma once

#include "jobs/AgentProcess.h"
#include "jobs/Checklist.h"
#include "jobs/Job.h"
#include "jobs/JobProgress.h"
#include "jobs/JobRunner.h"
#include "jobs/JobUpdates.h"
#include "jobs/api/JobLoad.h"
#include "jobs/api/JobManager.h"

#include "platform/Clock.h"
#include "store/ConfinedPath.h"
#include "store/Connector.h"
#include "store/Helper.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class JobTmpFolder;
class ScreenStepRequest;
class SerialQueue;

// The background jobs: start, follow-ups, stop, run again, notes, answers,
// outputs and the lists the views read. jobs.json is written 1 s after a
// change a run makes, and at once after what the user asked (a start, a
// follow-up, a stop, a run again, an answer). Main thread only. The launch
// itself is the runner's.
class BackgroundJobs : public QObject, public JobManager {
    Q_OBJECT

public:
    static constexpr qsizetype maxJobs = 60;
    static constexpr qint64 recentSeconds = 86400;
    static constexpr int questionLimit = 3;
    static constexpr int saveDelayMs = 1000;
    static constexpr double checklistSeconds = 2.0;

    // What jobs need of the rest of the system.
    struct Hooks {
        std::function<bool()> canUseAgent;
        // The account's number of jobs that may run at once (below 1 counts as 1).
        std::function<int()> parallelJobs;
        // The agent program's path, or none.
        std::function<std::optional<QString>()> findAgent;
        // The settings' connectors, and the account's connected-apps connector.
        std::function<QList<Connector>()> connectors;
        std::function<std::optional<Connector>()> appsConnector;
        // The user's own notes to Vimsel.
        std::function<QString()> userNotes;
        // The helper store: a helper by id, a new run folder (with its
        // output/) of a helper for a task ("" when none could be made), and
        // the end of its memory for the run's prompt.
        std::function<std::optional<Helper>(const QUuid&)> findHelper;
        std::function<QString(const Helper&, const QString& title)> makeRunFolder;
        std::function<QString(const Helper&)> helperMemory;
        // The safe opener of a file or folder with its default application.
        std::function<bool(const QString& path)> openPath;
        // The question card.
        std::function<void(const Job&, const JobQuestion&)> showQuestion;
        std::function<void(const QUuid&)> closeQuestion;
        // Each change of a job, for what watches them one by one; none by default.
        std::function<void(const Job& before, const Job& after)> changed = [](const Job&, const Job&) {};
        // A finished job: Talk may take its result into a spoken turn of its
        // own (true when it does); the job-finished notice shows it.
        std::function<bool(const Job&)> talkAboutFinishedJob;
        std::function<void(const Job&, bool speak)> showNotice;
        // Whether the final message's OUTCOME block asks the user something
        // (a question or answer choices); none without such a block.
        std::function<std::optional<bool>(const QString& summary)> outcomeAsks;
        // The signed-in account is read again after every run.
        std::function<void()> refreshAccount;
        // A helper's memory takes a note; a helper's finished run is counted.
        std::function<void(const QUuid& helper, const QString& note)> remember;
        std::function<void(const QUuid& helper, const QDateTime& lastRun)> countRun;
    };

    struct Waiting {
        Job job;
        QString path;
        QString task;
        QList<Connector> connectors;
        std::optional<QString> resume;
    };

    // `dataDirectory` is the data folder; jobs live in its "jobs" folder,
    // helpers' jobs in its "helpers" folder. jobs.json is read here.
    BackgroundJobs(QString dataDirectory, JobRunner& runner, Hooks hooks, QObject* parent = nullptr);
    ~BackgroundJobs() override;

    // JobManager
    bool hasRunningJobs() const override;
    bool hasRecentlyFinished() const override;
    QList<JobSnapshot> jobSnapshots() const override;
    static JobSnapshot snapshot(const Job& job);
    QString folder(const QUuid& id) const override;
    void runAgain(const QUuid& id) override;
    void openOutput(const QUuid& id) override;
    bool agentFound() const override;

    const QList<Job>& jobs() const { return m_jobs; }
    const Hooks& hooks() const { return m_hooks; }
    JobRunner& runner() const { return m_runner; }
    std::optional<Job> job(const QUuid& id) const;
    QString root() const;
    // The job's folder: its stored name beneath the jobs folder (a helper's
    // run beneath the helpers folder); none when a part of the name is no
    // single name, so that a tampered record reaches nothing outside.
    std::optional<ConfinedPath> jobFolder(const Job& job) const;
    // Its path; empty when there is none.
    QString folder(const Job& job) const;

    struct Screen {
        QByteArray picture;
        QString text;
    };
    std::optional<Job> startJob(const QString& title, const QString& brief, const std::optional<Helper>& helper,
                                const std::optional<Screen>& screen);
    bool continueJob(const QUuid& id, const QString& message);
    void stopJob(const QUuid& id) override;
    void runAgain(const Job& job);
    bool sendNote(const QUuid& id, const QString& text);
    bool answer(const QUuid& id, const QString& text);
    // False when nothing could be opened safely.
    bool openOutput(const Job& job);
    std::optional<QUrl> outputFileURL(const Job& job, const QString& name) const;

    QList<Job> workingJobs() const;
    // The working jobs: those with a run of the agent (or its launch) and
    // those waiting for a place or for the user's answer.
    JobLoad jobLoad() const;
    QList<Job> finishedJobs(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    QList<Job> helperJobs(const QUuid& helperID) const;

    bool canStart() const;
    QList<Connector> jobConnectors() const;
    QString earlierWorkBlock() const;
    QString agentHome() const;
    bool agentSessionExists(const QString& threadID) const;
    // The screen steps jobs ask for; none until set.
    void setScreenSteps(ScreenStepRequest* steps) { m_screenSteps = steps; }
    // The clock of the checklist follow-up and the progress lines.
    void setClock(platform::Clock& clock) { m_clock = &clock; }
    // Takes tmp/screen-step.json of the job to the screen steps.
    void relayScreenStep(const Job& job);
    // Reads tmp/question.json of a working job without an open question.
    void relayQuestion(const Job& job);
    // One pass over the working jobs: their files and their checklists.
    void followChecklists();
    bool followsChecklists() const { return bool(m_checklistTimer); }
    // A screen step's outcome for the job; true when the job took it.
    bool deliverScreenStepOutcome(const QUuid& id, const QString& outcome, const QString& ask);
    std::optional<QString> pendingScreenStepOutcome(const QUuid& id) const;
    // A helper's finished run: its first sentence and learned notes.
    void collectLearnedNotes(const Job& job);
    void appendWorkLog(const Job& job);

    // For the runner.
    bool takePendingLaunch(const QUuid& id);
    // `leftOut` names the connectors the run goes without (the keyring did
    // not answer in time).
    void registerProcess(const QUuid& id, AgentProcess* process, const JobUpdates::LeftOut& leftOut = {});
    void launchFailed(const QUuid& id);
    // The run's process ended with `status` (an exit code or a signal
    // number); its output was handed over before. A second end of the same
    // run does nothing.
    void runEnded(const QUuid& id, int status);
    // The single way to change a job; an unknown id changes and saves nothing.
    void updateJob(const QUuid& id, const std::function<void(Job&)>& change) { edit(id, change); }
    bool isRunning(const QUuid& id) const { return m_processes.contains(id); }
    bool isLaunching(const QUuid& id) const { return m_pendingLaunches.contains(id); }
    bool isWaiting(const QUuid& id) const;
    std::optional<QString> pendingAnswer(const QUuid& id) const;

    // The grace between SIGTERM and SIGKILL when a job is stopped, or its
    // run's tree is ended because Vimsel went; for runs started after.
    static constexpr int defaultStopGraceMs = 5000;
    void setStopGrace(int ms) { m_stopGraceMs = ms; }
    int stopGraceMs() const { return m_stopGraceMs; }
    // Writes jobs.json now and waits for it.
    void flush();
    // At quit: every run's tree gets SIGTERM, and SIGKILL once `graceMs`
    // passed.
    static constexpr int quitGraceMs = 1000;
    void endAllRuns(int graceMs = quitGraceMs);

Q_SIGNALS:
    void jobsChanged();

private:
    Job* find(const QUuid& id);
    void publish(const Job& before, const Job& after);
    void save(bool immediately = false);
    void writeNow();
    void load();
    void trimToLimit();
    void startLaunch(Waiting entry);
    void startWaiting();
    // None when the helper's run folder could not be made.
    std::optional<QString> jobFolderName(const QString& title, const std::optional<Helper>& helper) const;
    QString helperBlock(const Helper& helper) const;
    QString runningNote() const;
    void edit(const QUuid& id, const std::function<void(Job&)>& change);
    void relayScreenStep(const Job& job, const JobTmpFolder& tmp);
    void relayQuestion(const Job& job, const JobTmpFolder& tmp);
    void noteProgress(const Job& before, const Job& after);
    void flushProgress(const QUuid& id);
    void startChecklistTimer();
    bool hasPendingStep(const QUuid& id) const;
    void finishRun(const QUuid& id, qsizetype outputCount);

    QString m_dataDirectory;
    JobRunner& m_runner;
    Hooks m_hooks;
    QList<Job> m_jobs;
    QHash<QUuid, QPointer<AgentProcess>> m_processes;
    QSet<QUuid> m_pendingLaunches;
    QList<Waiting> m_waiting;
    QHash<QUuid, QString> m_pendingAnswers;
    QHash<QUuid, QString> m_pendingScreenStepOutcomes;
    ScreenStepRequest* m_screenSteps = nullptr;
    platform::Clock* m_clock = &platform::Clock::system();
    std::unique_ptr<platform::Clock::Timer> m_checklistTimer;
    JobProgress m_progress;
    QTimer m_saveTimer;
    std::unique_ptr<SerialQueue> m_writer;
    bool m_prunedSessions = false;
    int m_stopGraceMs = defaultStopGraceMs;
    // What the checklist follow-up last read of each running job.
    QHash<QUuid, Checklist::Read> m_checklists;
};

} // namespace vimsel
