/*
 * Keeps the list of background jobs, newest first, and takes them from start to finish through
 * agent processes. A new or continued job becomes a waiting entry that is launched at once if a
 * slot is free and queued otherwise; the launch then reports back through registerProcess or
 * launchFailed, and the end of the process through runEnded. Most changes to a listed job go
 * through edit, which publishes the old and new state and schedules a save. While jobs work, a
 * repeating timer reads the files their agents leave in the job's tmp folder, and runEnded looks
 * for steps and questions once more. The list is stored as jobs.json by a serial queue, so writes
 * keep their order and encoding stays off the calling thread.
 */
#include "jobs/BackgroundJobs.h"

#include "jobs/AgentHome.h"
#include "jobs/Checklist.h"
#include "jobs/CollapseWhitespace.h"
#include "jobs/JobFiles.h"
#include "jobs/JobFolderSlug.h"
#include "jobs/JobPrompts.h"
#include "jobs/JobTmpFolder.h"
#include "jobs/JobUpdates.h"
#include "jobs/LearnedNotes.h"
#include "jobs/PlainJobSummary.h"
#include "jobs/RunEnd.h"
#include "jobs/ScreenStepPayload.h"
#include "jobs/ScreenStepRequest.h"
#include "jobs/WorkLog.h"
#include "kit/SerialQueue.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QScopeGuard>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace vimsel {

namespace {

const QString checkingNote = QStringLiteral("Checking connectors…");
const QString waitingNote = QStringLiteral("Waiting for a running job to finish…");
const QString stoppedSummary = QStringLiteral("Stopped.");
// The size limit load() hands to the reader for jobs.json: 64 * 1024 * 1024 is 67,108,864 bytes.
constexpr qint64 jobListReadCap = 64 * 1024 * 1024;

} // namespace

BackgroundJobs::BackgroundJobs(QString dataDirectory, JobRunner& runner, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(std::move(dataDirectory))
    , m_runner(runner)
    , m_hooks(std::move(hooks))
    , m_writer(std::make_unique<SerialQueue>("jobs.save"))
{
    // Single shot, and restarted by each save(), so a burst of edits ends in one write.
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &BackgroundJobs::writeNow);
    connect(this, &BackgroundJobs::jobsChanged, this, [this] {
        // The callback is looked up at each signal, so it can be set or replaced after
        // construction.
        if (onJobsChanged)
            onJobsChanged();
    });
    // Comes last because it may arm the save timer, whose write needs m_writer.
    load();
}

BackgroundJobs::~BackgroundJobs()
{
    // The order matters: the runs end first, then a save still on the timer is queued, then the
    // queue is drained so that no write is lost. Ending the runs changes no job's status, so a job
    // cut off here is stored as working and load() marks it as interrupted at the next start.
    endAllRuns();
    if (m_saveTimer.isActive())
        writeNow();
    m_writer->waitUntilIdle();
}

bool BackgroundJobs::hasRunningJobs() const
{
    return !workingJobs().isEmpty();
}

bool BackgroundJobs::hasRecentlyFinished() const
{
    return !finishedJobs().isEmpty();
}

std::optional<Job> BackgroundJobs::job(const QUuid& id) const
{
    for (const Job& job : m_jobs) {
        if (job.id == id)
            return job;
    }
    return std::nullopt;
}

// The pointer leads into m_jobs and holds only until the list changes. Look the job up again after
// anything that can add or remove jobs, hooks and signals included.
Job* BackgroundJobs::find(const QUuid& id)
{
    for (Job& job : m_jobs) {
        if (job.id == id)
            return &job;
    }
    return nullptr;
}

QString BackgroundJobs::root() const
{
    return QDir(m_dataDirectory).filePath(QStringLiteral("jobs"));
}

JobSnapshot BackgroundJobs::snapshot(const Job& job)
{
    JobSnapshot snapshot;
    snapshot.id = job.id;
    snapshot.title = job.title;
    // Converted by number, so both enums must list their values in the same order. A status added
    // to one has to be added at the same place in the other.
    snapshot.status = JobSnapshot::Status(int(job.status));
    snapshot.started = job.started;
    for (const Job::Step& step : job.steps)
        snapshot.steps.append({step.text, step.state});
    snapshot.note = job.note;
    snapshot.questionsAsked = job.questionsAsked;
    snapshot.outputs = job.outputs;
    snapshot.finishedAt = job.finished;
    snapshot.summary = job.summary.value_or(QString());
    return snapshot;
}

QList<JobSnapshot> BackgroundJobs::jobSnapshots() const
{
    QList<JobSnapshot> snapshots;
    snapshots.reserve(m_jobs.size());
    for (const Job& job : m_jobs)
        snapshots.append(snapshot(job));
    return snapshots;
}

QString BackgroundJobs::folder(const QUuid& id) const
{
    const std::optional<Job> found = job(id);
    return found ? folder(*found) : QString();
}

void BackgroundJobs::runAgain(const QUuid& id)
{
    if (const std::optional<Job> found = job(id))
        runAgain(*found);
}

void BackgroundJobs::openOutput(const QUuid& id)
{
    if (const std::optional<Job> found = job(id))
        openOutput(*found);
}

bool BackgroundJobs::agentFound() const
{
    return m_hooks.findAgent && m_hooks.findAgent().has_value();
}

// A helper's job is resolved beneath "helpers" and any other job beneath "jobs", so folderName
// means nothing without helperID. An empty result means the stored name gives no usable folder,
// and callers must handle that.
std::optional<ConfinedPath> BackgroundJobs::jobFolder(const Job& job) const
{
    const QString base = job.helperID ? QDir(m_dataDirectory).filePath(QStringLiteral("helpers")) : root();
    return ConfinedPath::beneath(base, job.folderName);
}

QString BackgroundJobs::folder(const Job& job) const
{
    const std::optional<ConfinedPath> found = jobFolder(job);
    return found ? found->path() : QString();
}

bool BackgroundJobs::canStart() const
{
    // Launches still being prepared take a slot just as processes do, or several jobs could start
    // in the gap before the first process is registered. With a limit of 2, one process and one
    // pending launch make 2 < 2 false, so the next job waits. A limit of 0 or less counts as 1, as
    // does an empty hook.
    const int limit = m_hooks.parallelJobs ? std::max(1, m_hooks.parallelJobs()) : 1;
    return m_processes.size() + m_pendingLaunches.size() < limit;
}

QString BackgroundJobs::runningNote() const
{
    return canStart() ? checkingNote : waitingNote;
}

QList<Connector> BackgroundJobs::jobConnectors() const
{
    QList<Connector> out;
    // The apps connector goes first and is taken whenever the hook returns one; the enabled flag
    // is looked at just for the others.
    if (hookFilled(bool(m_hooks.appsConnector), "jobs", "apps connector")) {
        if (auto apps = m_hooks.appsConnector())
            out.append(*apps);
    }
    if (hookFilled(bool(m_hooks.connectors), "jobs", "connectors")) {
        for (const Connector& connector : m_hooks.connectors()) {
            if (connector.enabled)
                out.append(connector);
        }
    }
    return out;
}

QString BackgroundJobs::earlierWorkBlock() const
{
    const QString list = JobPrompts::workLogList(WorkLog::tail(root()),
                                                 QDir(m_dataDirectory).filePath(QStringLiteral("helpers")), root());
    return JobPrompts::earlierWork(m_hooks.userNotes ? m_hooks.userNotes() : QString(), list);
}

QString BackgroundJobs::agentHome() const
{
    return AgentHome::prepare(m_dataDirectory);
}

bool BackgroundJobs::agentSessionExists(const QString& threadID) const
{
    return JobFiles::sessionExists(QDir(agentHome()).filePath(QStringLiteral("sessions")), threadID);
}

std::optional<QString> BackgroundJobs::jobFolderName(const QString& title, const std::optional<Helper>& helper) const
{
    if (helper) {
        // A helper's run lives in its helper's folder, named relative to the
        // helpers folder.
        const QString run = m_hooks.makeRunFolder ? m_hooks.makeRunFolder(*helper, title) : QString();
        // A run folder outside "helpers" yields a relative path that begins with "..", and is
        // refused. A folder at helpers/a/run1 gives "a/run1", while one at other/run1 gives
        // "../other/run1".
        const QString relative = QDir(QDir(m_dataDirectory).filePath(QStringLiteral("helpers"))).relativeFilePath(run);
        if (run.isEmpty() || relative.startsWith(QLatin1String("..")))
            return std::nullopt;
        return relative;
    }
    // Six hex digits of a random UUID follow the slug, so jobs with the same title get folders of
    // their own.
    return jobFolderSlug(title, QStringLiteral("job")) + u'-'
           + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower();
}

QString BackgroundJobs::helperBlock(const Helper& helper) const
{
    return JobPrompts::helperBlock(helper, m_hooks.helperMemory ? m_hooks.helperMemory(helper) : QString());
}

// Starts a job and returns a copy of its record. Each early return comes before the list is
// touched, so an empty result means no job was added.
std::optional<Job> BackgroundJobs::startJob(const QString& title, const QString& brief,
                                            const std::optional<Helper>& helper, const std::optional<Screen>& screen)
{
    if (!(m_hooks.canUseAgent && m_hooks.canUseAgent()))
        return std::nullopt;
    const std::optional<QString> agent = m_hooks.findAgent ? m_hooks.findAgent() : std::nullopt;
    if (!agent)
        return std::nullopt;

    Job job;
    job.title = title;
    job.brief = brief;
    const std::optional<QString> folderName = jobFolderName(title, helper);
    if (!folderName)
        return std::nullopt;
    job.folderName = *folderName;
    job.status = Job::Status::working;
    job.started = QDateTime::currentDateTimeUtc();
    if (helper)
        job.helperID = helper->id;

    // The folders have to exist before the prompt is built, because the screen context is saved
    // into them and the line that describes it goes into the prompt.
    const std::optional<ConfinedPath> made = jobFolder(job);
    if (!made)
        return std::nullopt;
    for (const QString& inner : {QStringLiteral("output"), QStringLiteral("tmp")})
        made->child(inner)->makeFolders();

    QString screenLine;
    if (screen)
        screenLine = JobFiles::saveScreenContext(made->path(), screen->picture, screen->text).value_or(QString());
    const QString prompt = JobPrompts::start(helper ? helperBlock(*helper) : QString(),
                                             earlierWorkBlock(), brief, screenLine);
    const QList<Connector> connectors = jobConnectors();

    // Set before the job is copied into the list, the waiting entry and the return value, so all
    // three carry the same note.
    job.note = runningNote();
    // New jobs go to the front. trimToLimit and load() rely on this order when they take the end
    // of the list for the oldest job.
    m_jobs.prepend(job);
    trimToLimit();
    save(true);
    Q_EMIT jobsChanged();
    // Old agent sessions are pruned once in this object's lifetime, at the first job it starts.
    if (!m_prunedSessions) {
        m_prunedSessions = true;
        JobFiles::pruneSessions(QDir(agentHome()).filePath(QStringLiteral("sessions")),
                                QDateTime::currentDateTimeUtc());
    }

    Waiting entry{job, *agent, prompt, connectors, std::nullopt};
    if (canStart())
        startLaunch(std::move(entry));
    else
        m_waiting.append(std::move(entry));
    // Logs the length of the title and not its text.
    diagnosticLog(QStringLiteral("job started (%1 chars in the title)").arg(Graphemes::count(title)));
    return job;
}

void BackgroundJobs::trimToLimit()
{
    while (m_jobs.size() > maxJobs) {
        // Looks from the oldest job towards the newest for one that is not working. If the last
        // two jobs work and the third from the end is finished, that third one is dropped and the
        // older two stay.
        qsizetype drop = m_jobs.size() - 1;
        while (drop >= 0 && m_jobs.at(drop).status == Job::Status::working)
            --drop;
        if (drop < 0) {
            // Every job works: the oldest is stopped before it leaves the list,
            // so no agent runs on without a record.
            drop = m_jobs.size() - 1;
            const QUuid id = m_jobs.at(drop).id;
            stopJob(id);
            // Clears what could still launch or continue the job once its record is gone. A
            // running process keeps its entry in m_processes until runEnded, which copes with an
            // id that is no longer listed.
            m_waiting.removeIf([&](const Waiting& w) { return w.job.id == id; });
            m_pendingLaunches.remove(id);
            m_pendingAnswers.remove(id);
        }
        m_jobs.removeAt(drop);
    }
}

void BackgroundJobs::startLaunch(Waiting entry)
{
    // The slot is taken before the runner is called, so canStart() already counts this job
    // whatever the runner does during the call. The id has to be read here too, before the entry
    // is moved from.
    m_pendingLaunches.insert(entry.job.id);
    m_runner.launch(*this, JobRunner::Launch{std::move(entry.job), std::move(entry.path), std::move(entry.task),
                                             std::move(entry.connectors), std::move(entry.resume)});
}

void BackgroundJobs::startWaiting()
{
    // Fills the free slots in the order the jobs were queued. With a limit of 3, one run going and
    // three jobs waiting, two are launched and the third stays queued. Call this wherever a slot
    // becomes free, or waiting jobs stay where they are.
    while (canStart() && !m_waiting.isEmpty()) {
        Waiting entry = m_waiting.takeFirst();
        const Job* current = find(entry.job.id);
        // The job may have been removed or stopped while it waited; its entry is then dropped and
        // takes no slot.
        if (!current || current->status != Job::Status::working)
            continue;
        edit(entry.job.id, [](Job& job) { job.note = checkingNote; });
        // The entry holds a copy from the time it was queued, so it is refreshed to carry the new
        // note into the launch.
        entry.job = *find(entry.job.id);
        startLaunch(std::move(entry));
    }
}

// The common way to change a listed job: apply the change, bring the record back within its
// bounds, tell the listeners, schedule a save. An unknown id does nothing. The change runs before
// this returns, so lambdas may capture locals by reference.
void BackgroundJobs::edit(const QUuid& id, const std::function<void(Job&)>& change)
{
    Job* job = find(id);
    if (!job)
        return;
    // Both states are copied because listeners may change the list during publish(), which would
    // leave a reference into it dangling.
    const Job before = *job;
    change(*job);
    job->bound();
    const Job after = *job;
    publish(before, after);
    save();
}

void BackgroundJobs::publish(const Job& before, const Job& after)
{
    Q_EMIT jobsChanged();
    noteProgress(before, after);
    // The changed hook is required and called directly, unlike the optional hooks that are tested
    // first.
    m_hooks.changed(before, after);
}

void BackgroundJobs::noteProgress(const Job& before, const Job& after)
{
    // Puts the job's start, a wall-clock time, on the scale of m_clock. A job started 90 seconds
    // ago, with the clock at 1000, gives 910. A job with no valid start counts as starting now.
    const double age = after.started.isValid()
                           ? double(after.started.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0
                           : 0.0;
    m_progress.note(before, after, m_clock->now() - age);
    flushProgress(after.id);
}

void BackgroundJobs::flushProgress(const QUuid& id)
{
    const double now = m_clock->now();
    if (!m_progress.isDue(id, now))
        return;
    // These tests come before takeDue(), so a line is not taken when nobody listens or the job has
    // ended.
    const Job* job = find(id);
    if (!job || job->status != Job::Status::working || !onProgress)
        return;
    if (const std::optional<QString> line = m_progress.takeDue(id, now))
        onProgress(id, *line);
}

// Gives a job that has no process another run, with the message as its prompt or part of it. False
// means it was refused before anything changed. A job with a process or a launch under way is
// refused, so no two runs share a folder.
bool BackgroundJobs::continueJob(const QUuid& id, const QString& message)
{
    const Job* found = find(id);
    // A job whose stored name reaches no folder of its own goes on nowhere.
    if (!found || m_processes.contains(id) || m_pendingLaunches.contains(id) || !jobFolder(*found))
        return false;
    if (!(m_hooks.canUseAgent && m_hooks.canUseAgent()))
        return false;
    const std::optional<QString> agent = m_hooks.findAgent ? m_hooks.findAgent() : std::nullopt;
    if (!agent)
        return false;
    // Copied before the edit below, so a fresh prompt is built from the job as it was, with its
    // steps still in place.
    const Job job = *found;

    QString helperBlock;
    if (job.helperID && hookFilled(bool(m_hooks.findHelper), "jobs", "find helper")) {
        if (const auto helper = m_hooks.findHelper(*job.helperID))
            helperBlock = this->helperBlock(*helper);
    }
    const QList<Connector> connectors = jobConnectors();
    std::optional<QString> resume;
    QString prompt;
    // The agent's thread is resumed only if its session is still on disk. Otherwise the prompt has
    // to stand alone, so it carries the helper block, the earlier work and the job itself along
    // with the message.
    if (job.threadID && agentSessionExists(*job.threadID)) {
        resume = job.threadID;
        prompt = JobPrompts::resume(message);
    } else {
        prompt = JobPrompts::fresh(helperBlock, earlierWorkBlock(), job, message);
    }

    edit(id, [this](Job& j) {
        j.status = Job::Status::working;
        j.finished.reset();
        // Cleared steps let followChecklists accept the new run's list even if it has fewer
        // completed items than the last one.
        j.steps.clear();
        j.note = runningNote();
    });
    // Without this, the next checklist pass would read the previous run's steps back in.
    JobFiles::removeFromTmp(folder(job), "checklist.md");

    // Looked up again so the entry holds the job as edited, with its working status and new note.
    Waiting entry{*find(id), *agent, prompt, connectors, resume};
    if (canStart())
        startLaunch(std::move(entry));
    else
        m_waiting.append(std::move(entry));
    diagnosticLog(resume ? QStringLiteral("job follow-up (thread resumed)") : QStringLiteral("job follow-up"));
    save(true);
    return true;
}

bool BackgroundJobs::isWaiting(const QUuid& id) const
{
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Waiting& w) { return w.job.id == id; });
}

// Handles four cases in turn: queued, being launched, waiting for the user without a process, and
// running. A job in none of them just has its screen steps and held outcome withdrawn. The first
// three are finished on the spot; a running one is marked stopped here and completed in runEnded.
void BackgroundJobs::stopJob(const QUuid& id)
{
    // What the user asked is written at once, not after the delay.
    const auto atOnce = qScopeGuard([this] { save(true); });
    const Job* job = find(id);
    auto stoppedNow = [](Job& j) {
        j.status = Job::Status::stopped;
        j.finished = QDateTime::currentDateTimeUtc();
        j.summary = stoppedSummary;
    };
    // A stopped job asks nothing more: its steps leave the screen and a
    // held outcome is dropped.
    if (m_screenSteps)
        m_screenSteps->withdraw(id);
    // runEnded continues a job that has a held outcome without looking at its status, so one left
    // here would start a stopped job again.
    m_pendingScreenStepOutcomes.remove(id);
    if (isWaiting(id)) {
        m_waiting.removeIf([&](const Waiting& w) { return w.job.id == id; });
        edit(id, stoppedNow);
        return;
    }
    // Taking the id out tells the runner, through takePendingLaunch, that this launch is no longer
    // wanted. It also frees a slot, hence the call to startWaiting().
    if (m_pendingLaunches.remove(id)) {
        edit(id, stoppedNow);
        startWaiting();
        return;
    }
    const QPointer<AgentProcess> process = m_processes.value(id);
    // A job that asked something may have no process left and yet count as working. No runEnded
    // will come for it, so it gets its finish time here.
    const bool waitingForUser = job && job->status == Job::Status::working
                                && (job->question || (m_screenSteps && m_screenSteps->hasPendingStep(id)));
    if (!process && !m_processes.contains(id) && waitingForUser) {
        edit(id, [&](Job& j) {
            stoppedNow(j);
            j.question.reset();
        });
        if (hookFilled(bool(m_hooks.closeQuestion), "jobs", "close question"))
            m_hooks.closeQuestion(id);
        return;
    }
    if (process) {
        if (hookFilled(bool(m_hooks.closeQuestion), "jobs", "close question"))
            m_hooks.closeQuestion(id);
        // Like a held outcome, a held answer would make runEnded continue the job.
        m_pendingAnswers.remove(id);
        // The status has to be stopped before the process is, so that runEnded finds it that way
        // and neither sends the job back for missing output nor keeps it open for a question.
        edit(id, [](Job& j) {
            j.status = Job::Status::stopped;
            j.summary = stoppedSummary;
            j.question.reset();
        });
        process->stop();
    }
}

// Starts a new job from an old one's title, brief, helper and saved screen, then removes the old
// record. The old job's files are not deleted here. A helper that can't be found leaves the new
// job without one.
void BackgroundJobs::runAgain(const Job& old)
{
    std::optional<Helper> helper;
    if (old.helperID && hookFilled(bool(m_hooks.findHelper), "jobs", "find helper"))
        helper = m_hooks.findHelper(*old.helperID);
    const auto [text, picture] = JobFiles::readScreenContext(folder(old));
    std::optional<Screen> screen;
    // A text with or without a picture makes a screen, and so does a picture alone; with neither,
    // the new job gets no screen.
    if (!text.isEmpty())
        screen = Screen{picture, text};
    else if (!picture.isEmpty())
        screen = Screen{picture, QString()};
    // The old record goes only once there is a new job in its place.
    if (!startJob(old.title, old.brief, helper, screen))
        return;
    m_jobs.removeIf([&](const Job& j) { return j.id == old.id; });
    save(true);
    Q_EMIT jobsChanged();
}

bool BackgroundJobs::sendNote(const QUuid& id, const QString& text)
{
    const Job* job = find(id);
    if (!job)
        return false;
    // A job that isn't working has no run to read a note, so the text becomes the message of a new
    // run.
    if (job->status != Job::Status::working)
        return continueJob(id, text);
    // Line breaks become spaces so that each note stays one line, such as "- 14:05: use the second
    // table", with the time in the user's short format.
    const QString line = QStringLiteral("- ") + QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)
                         + QStringLiteral(": ") + QString(text).replace(u'\n', u' ') + u'\n';
    return JobFiles::appendNote(folder(*job), line.toUtf8());
}

// Answers the open question of a working job; an empty text means carrying on without an answer.
// False means there was no such question or the job could not be continued.
bool BackgroundJobs::answer(const QUuid& id, const QString& text)
{
    const Job* job = find(id);
    if (!job || job->status != Job::Status::working || !job->question)
        return false;
    const QString message = JobPrompts::answer(*job->question, text);
    const QString note =
        text.isEmpty() ? QStringLiteral("Carrying on without an answer…") : QStringLiteral("Carrying on with your answer…");
    // The run that asked is still going and can't take a message, so the answer is held until
    // runEnded hands it to continueJob.
    if (m_processes.contains(id) || m_pendingLaunches.contains(id)) {
        m_pendingAnswers.insert(id, message);
        edit(id, [&](Job& j) {
            j.question.reset();
            j.note = note;
        });
        save(true);
        return true;
    }
    if (!continueJob(id, message))
        return false;
    // The question is closed only after the job has been continued, so a refusal leaves it open to
    // be answered again.
    edit(id, [](Job& j) { j.question.reset(); });
    save(true);
    return true;
}

std::optional<QUrl> BackgroundJobs::outputFileURL(const Job& job, const QString& name) const
{
    return JobFiles::outputFileURL(folder(job), name);
}

bool BackgroundJobs::openOutput(const Job& job)
{
    // Opening goes through the safe opener only; without it nothing opens.
    if (!hookFilled(bool(m_hooks.openPath), "jobs", "open path"))
        return false;
    // A single output is opened itself. With none or several, or if the one file gives no URL, the
    // output folder is opened instead.
    if (job.outputs.size() == 1) {
        if (const auto file = outputFileURL(job, job.outputs.first()))
            return m_hooks.openPath(file->toLocalFile());
    }
    // A linked output/ would show wherever it points.
    const std::optional<QString> output = JobFiles::outputFolder(folder(job));
    if (!output) {
        diagnosticLog(QStringLiteral("job output: not a folder of its own, not shown"));
        return false;
    }
    return m_hooks.openPath(*output);
}

JobLoad BackgroundJobs::jobLoad() const
{
    JobLoad load;
    for (const Job& job : m_jobs) {
        if (job.status != Job::Status::working)
            continue;
        // Waiting covers each working job without a process or launch, so it counts jobs held up
        // by a question or a screen step as well as queued ones.
        if (m_processes.contains(job.id) || m_pendingLaunches.contains(job.id))
            ++load.running;
        else
            ++load.waiting;
    }
    return load;
}

QList<Job> BackgroundJobs::workingJobs() const
{
    QList<Job> out;
    std::copy_if(m_jobs.cbegin(), m_jobs.cend(), std::back_inserter(out),
                 [](const Job& j) { return j.status == Job::Status::working; });
    return out;
}

QList<Job> BackgroundJobs::finishedJobs(const QDateTime& now) const
{
    const QDateTime since = now.addSecs(-recentSeconds);
    QList<Job> out;
    std::copy_if(m_jobs.cbegin(), m_jobs.cend(), std::back_inserter(out), [&](const Job& j) {
        // Jobs without a finish time are left out here, which is what lets the sort below read the
        // time unchecked.
        return j.status != Job::Status::working && j.finished && *j.finished > since;
    });
    std::stable_sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return *a.finished > *b.finished; });
    return out;
}

QList<Job> BackgroundJobs::helperJobs(const QUuid& helperID) const
{
    QList<Job> out;
    // A job without a helper has an empty helperID, which equals no id, so it never matches.
    std::copy_if(m_jobs.cbegin(), m_jobs.cend(), std::back_inserter(out),
                 [&](const Job& j) { return j.helperID == helperID; });
    std::stable_sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.started > b.started; });
    return out;
}

bool BackgroundJobs::hasPendingStep(const QUuid& id) const
{
    return m_screenSteps && m_screenSteps->hasPendingStep(id);
}

void BackgroundJobs::relayScreenStep(const Job& given)
{
    relayScreenStep(given, JobTmpFolder(folder(given)));
}

// Passes on a screen step the agent asked for by writing screen-step.json. A request that is over
// the limit, too large or undecodable is deleted, so it isn't looked at again at each pass.
void BackgroundJobs::relayScreenStep(const Job& given, const JobTmpFolder& tmp)
{
    // A stopped job asks for nothing more.
    const Job* current = find(given.id);
    if (!m_screenSteps || !current || current->status == Job::Status::stopped)
        return;
    // One step at a time: while one is pending, a new request stays in the folder and is taken up
    // later.
    if (!tmp.has("screen-step.json") || m_screenSteps->hasPendingStep(given.id))
        return;
    const int limit = m_screenSteps->stepLimit(given.id, given.screenStepsRequested);
    if (given.screenStepsRequested >= limit) {
        tmp.remove("screen-step.json");
        return;
    }
    const auto read = tmp.read("screen-step.json", ScreenStepPayload::maxFileBytes);
    if (read.tooLarge) {
        tmp.remove("screen-step.json");
        return;
    }
    // Neither too large nor read: the file is left in place for the next pass.
    if (!read.isRead())
        return;
    const std::optional<ScreenStepPayload> step = ScreenStepPayload::decode(read.bytes);
    if (!step) {
        tmp.remove("screen-step.json");
        return;
    }
    // The request goes ahead only once its file is gone, or the next pass could relay the same
    // step again.
    if (!tmp.remove("screen-step.json"))
        return;
    // Counted before the step is requested and capped at the limit. With a limit of 5 and 4
    // requested, this makes 5, and the next file is deleted unread.
    edit(given.id, [limit](Job& j) {
        if (j.screenStepsRequested < std::numeric_limits<int>::max())
            j.screenStepsRequested = std::min(j.screenStepsRequested + 1, limit);
    });
    m_screenSteps->request(given, step->ask, step->why);
}

void BackgroundJobs::relayQuestion(const Job& given)
{
    relayQuestion(given, JobTmpFolder(folder(given)));
}

// Turns question.json into the job's open question. An open question blocks the next one, whose
// file stays until this one is answered.
void BackgroundJobs::relayQuestion(const Job& given, const JobTmpFolder& tmp)
{
    // A run whose turn completed is done before it ends; what it asked is
    // still taken at the last look.
    const Job* job = find(given.id);
    if (!job || job->status == Job::Status::stopped || job->question)
        return;
    if (!tmp.has("question.json"))
        return;
    if (job->questionsAsked >= questionLimit) {
        tmp.remove("question.json");
        return;
    }
    const auto read = tmp.read("question.json", JobQuestion::maxFileBytes);
    const std::optional<JobQuestion> question = read.isRead() ? JobQuestion::parse(read.bytes) : std::nullopt;
    // A file that can't be read or parsed is removed without asking anything. If the removal
    // fails, even a good question is not shown yet, so it can't be asked twice.
    if (!tmp.remove("question.json") || !question)
        return;
    const int count = std::min(job->questionsAsked + 1, questionLimit);
    edit(job->id, [&](Job& j) {
        j.questionsAsked = count;
        j.question = question;
        j.note = QStringLiteral("Waiting for your answer…");
    });
    diagnosticLog(QStringLiteral("job question %1 of 3").arg(count));
    if (hookFilled(bool(m_hooks.showQuestion), "jobs", "show question"))
        m_hooks.showQuestion(*find(given.id), *question);
}

void BackgroundJobs::startChecklistTimer()
{
    // At most one timer is armed, so callers such as registerProcess may call this freely.
    if (m_checklistTimer)
        return;
    QPointer<BackgroundJobs> self(this);
    m_checklistTimer = m_clock->after(checklistSeconds, [self] {
        if (!self)
            return;
        // The fired timer is cleared first, since startChecklistTimer() returns at once while one
        // is set. The next is armed before the pass, so the pass can turn it off.
        self->m_checklistTimer.reset();
        // A pass that finds no job to follow leaves the timer off.
        self->startChecklistTimer();
        self->followChecklists();
    });
}

void BackgroundJobs::followChecklists()
{
    // Ids are collected first because the relays below edit jobs and call hooks. Jobs waiting for
    // the user are skipped, as they have nothing new to follow.
    QList<QUuid> eligible;
    for (const Job& job : std::as_const(m_jobs)) {
        if (job.status == Job::Status::working && !job.question && !hasPendingStep(job.id))
            eligible.append(job.id);
    }
    if (eligible.isEmpty()) {
        m_checklistTimer.reset();
        return;
    }
    for (const QUuid& id : std::as_const(eligible)) {
        const Job* found = find(id);
        if (!found)
            continue;
        // A copy: the relays change the list.
        const Job job = *found;
        const JobTmpFolder tmp(folder(job));
        relayScreenStep(job, tmp);
        relayQuestion(job, tmp);
        const auto read = tmp.read("checklist.md", Checklist::maxFileBytes);
        // The same bytes as at the last tick are not read again.
        Checklist::Read& last = m_checklists[id];
        // A missing or unreadable checklist clears the remembered copy but not the job's steps,
        // because an empty list is never applied below.
        if (!read.isRead())
            last = {};
        else if (read.bytes != last.bytes)
            last = {read.bytes, Checklist::read(read.bytes)};
        const QList<Job::Step> items = last.steps;
        // An unchanged checklist changes nothing, and saves nothing.
        if (const Job* current = find(id); current && !items.isEmpty() && items != current->steps) {
            const auto done = std::count_if(items.cbegin(), items.cend(),
                                            [](const Job::Step& step) { return step.state == u"completed"; });
            // Progress doesn't go backwards within a run. With 3 steps completed, a new list with
            // 2 completed is ignored, while one with 3 of 6 is taken. A job without steps takes
            // any list.
            if (current->steps.isEmpty() || done >= current->checklistProgress().first)
                edit(id, [&](Job& j) { j.steps = items; });
        }
        // Runs even when the checklist is unchanged, so a progress line held back earlier goes out
        // once it is due.
        flushProgress(id);
    }
}

// True means the outcome needs no more handling: it was held, passed on, or dropped because the
// job is stopped. False means the job is unknown or could not be continued.
bool BackgroundJobs::deliverScreenStepOutcome(const QUuid& id, const QString& outcome, const QString& ask)
{
    const Job* job = find(id);
    if (!job)
        return false;
    // A stopped job asked for nothing more: the outcome is dropped.
    if (job->status == Job::Status::stopped)
        return true;
    const QString message = QStringLiteral("Screen step ") + outcome + QStringLiteral(": ")
                            + Graphemes::left(collapseWhitespace(ask), ScreenStepRequest::textLimit);
    // Held until runEnded while the process lives. There is one place per job, so a later outcome
    // replaces an earlier one.
    if (m_processes.contains(id)) {
        m_pendingScreenStepOutcomes.insert(id, message);
        return true;
    }
    return continueJob(id, message);
}

std::optional<QString> BackgroundJobs::pendingScreenStepOutcome(const QUuid& id) const
{
    const auto found = m_pendingScreenStepOutcomes.constFind(id);
    return found == m_pendingScreenStepOutcomes.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Teaches a helper from a finished run: the first sentence of the summary, then the notes in
// learned.md. The run is counted even if it left neither.
void BackgroundJobs::collectLearnedNotes(const Job& job)
{
    if (!job.helperID || !m_hooks.findHelper || !m_hooks.findHelper(*job.helperID))
        return;
    const QUuid helper = *job.helperID;
    if (job.summary && hookFilled(bool(m_hooks.remember), "jobs", "remember")) {
        if (const auto sentence = LearnedNotes::firstSentence(plainJobSummary(*job.summary)))
            m_hooks.remember(helper, *sentence);
    }
    const JobTmpFolder tmp(folder(job));
    const auto read = tmp.readTail("learned.md", LearnedNotes::tailBytes);
    if (read.isRead()) {
        if (hookFilled(bool(m_hooks.remember), "jobs", "remember")) {
            for (const QString& note : LearnedNotes::read(read.bytes))
                m_hooks.remember(helper, note);
        }
        // Emptied once read, so a further run in the same folder doesn't pass on the same notes
        // again.
        tmp.empty("learned.md");
    }
    if (hookFilled(bool(m_hooks.countRun), "jobs", "count run"))
        m_hooks.countRun(helper, job.finished.value_or(QDateTime::currentDateTimeUtc()));
}

void BackgroundJobs::appendWorkLog(const Job& job)
{
    const QDateTime when = job.finished.value_or(QDateTime::currentDateTimeUtc());
    const QString line =
        WorkLog::line(job, folder(job), WorkLog::when(when, QLocale().name(), QTimeZone::systemTimeZoneId()));
    // The whole log is rewritten: on the writer, after the saves before it.
    m_writer->async([jobsRoot = root(), data = m_dataDirectory, line] { WorkLog::append(jobsRoot, data, line); });
}

// False means the launch was already withdrawn, for instance by stopJob, and the runner should not
// go on with it.
bool BackgroundJobs::takePendingLaunch(const QUuid& id)
{
    return m_pendingLaunches.remove(id);
}

// Makes the process a child of this object and lets it hold the job's slot. Its id should have
// left m_pendingLaunches by now, since canStart() adds both sets and would count the job twice.
void BackgroundJobs::registerProcess(const QUuid& id, AgentProcess* process, const JobUpdates::LeftOut& leftOut)
{
    process->setParent(this);
    m_processes.insert(id, process);
    edit(id, [&leftOut](Job& job) { JobUpdates::markGettingStarted(job, leftOut); });
    startChecklistTimer();
}

void BackgroundJobs::launchFailed(const QUuid& id)
{
    edit(id, JobUpdates::markStartFailed);
    startWaiting();
}

std::optional<QString> BackgroundJobs::pendingAnswer(const QUuid& id) const
{
    const auto found = m_pendingAnswers.constFind(id);
    return found == m_pendingAnswers.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Settles a job after its process has ended. In order: take its last requests, send it back once
// if a promised file is missing, record the result, continue it with a held outcome or answer,
// leave it open if it waits for the user, or finish it. Each path that gets past the first check
// ends in startWaiting(), because a slot came free.
void BackgroundJobs::runEnded(const QUuid& id, int status)
{
    if (!m_processes.contains(id))
        return;
    // Taken out first: continueJob refuses an id that still has a process, and a second end for
    // the same run is ignored.
    const QPointer<AgentProcess> process = m_processes.take(id);
    m_checklists.remove(id);
    // What the run left behind ended with it.
    if (process)
        process->deleteLater();

    // The last look at the agent's files.
    if (const Job* job = find(id))
        relayScreenStep(*job);
    // Looked up again, because relaying a screen step edits the job and runs hooks that may change
    // the list.
    if (const Job* job = find(id))
        relayQuestion(*job);
    // A stopped job stays stopped: nothing it asked for holds it.
    const Job* ended = find(id);
    const bool stopped = ended && ended->status == Job::Status::stopped;
    const bool stepPending = !stopped && hasPendingStep(id);
    const bool questionOpen = !stopped && ended && ended->question.has_value();
    const bool answerPending = !stopped && m_pendingAnswers.contains(id);

    // A run that ended well but left output/ empty, though its brief expects a file, is sent back.
    // This is skipped when something is still open or the summary ends by asking, and the stored
    // nudged flag keeps it to once per job.
    if (status == 0 && !stepPending && !questionOpen && !answerPending && ended
        && (ended->status == Job::Status::working || ended->status == Job::Status::done) && !ended->nudged.value_or(false)
        && RunEnd::expectsFile(ended->brief) && RunEnd::outputIsEmpty(JobFiles::listOutput(folder(*ended)))
        && !RunEnd::endsWithQuestion(ended->summary, m_hooks.outcomeAsks)) {
        edit(id, [](Job& j) {
            j.nudged = true;
            j.status = Job::Status::working;
            j.note = QStringLiteral("Nothing in output/ yet; carrying on.");
        });
        m_runner.askHighEffort(id);
        if (continueJob(id, RunEnd::sendBackMessage())) {
            diagnosticLog(QStringLiteral("job: deliverable missing after the run, sent back once"));
            startWaiting();
            return;
        }
        // The job could not be continued, so the working status set above is undone and the normal
        // end follows.
        edit(id, [](Job& j) { j.status = Job::Status::done; });
    }

    const Job* job = find(id);
    const QStringList outputs = job ? RunEnd::outputNames(JobFiles::listOutput(folder(*job))) : QStringList();
    edit(id, [&](Job& j) {
        RunEnd::apply(j, outputs, stepPending, questionOpen, answerPending, status, QDateTime::currentDateTimeUtc());
    });
    save(true);
    if (hookFilled(bool(m_hooks.refreshAccount), "jobs", "refresh account"))
        QTimer::singleShot(0, this, [this] {
            if (hookFilled(bool(m_hooks.refreshAccount), "jobs", "refresh account"))
                m_hooks.refreshAccount();
        });

    // A held outcome goes before a held answer. If both are there, the answer stays in
    // m_pendingAnswers and is used when the continued run ends.
    if (const std::optional<QString> outcome = pendingScreenStepOutcome(id)) {
        m_pendingScreenStepOutcomes.remove(id);
        if (continueJob(id, *outcome)) {
            startWaiting();
            return;
        }
    }
    if (const std::optional<QString> answerText = pendingAnswer(id)) {
        m_pendingAnswers.remove(id);
        if (continueJob(id, *answerText)) {
            startWaiting();
            return;
        }
        edit(id, [](Job& j) {
            j.status = Job::Status::failed;
            j.finished = QDateTime::currentDateTimeUtc();
            j.summary = QStringLiteral("Couldn't carry on after your answer. Start it again to finish.");
        });
    }
    // The job now waits for the user without a process, so it isn't logged or announced as
    // finished, but its slot goes to the next job.
    if ((!stopped && hasPendingStep(id)) || questionOpen) {
        startWaiting();
        return;
    }
    finishRun(id, outputs.size());
    startWaiting();
}

void BackgroundJobs::finishRun(const QUuid& id, qsizetype outputCount)
{
    const Job* found = find(id);
    if (!found)
        return;
    // A copy, since the hooks called below may change the list.
    const Job job = *found;
    if (job.status == Job::Status::done)
        collectLearnedNotes(job);
    appendWorkLog(job);
    diagnosticLog(QStringLiteral("job ") + jobStatusText(job.status) + QStringLiteral(": %1 files").arg(outputCount));
    // A stopped job is logged but not announced, as the user ended it.
    if (job.status == Job::Status::stopped)
        return;
    bool speak = true;
    // If the hook takes up the finished job in conversation, the notice is still shown but told
    // not to speak.
    if (job.status == Job::Status::done && m_hooks.talkAboutFinishedJob && m_hooks.talkAboutFinishedJob(job))
        speak = false;
    if (hookFilled(bool(m_hooks.showNotice), "jobs", "show notice"))
        m_hooks.showNotice(job, speak);
}

void BackgroundJobs::endAllRuns(int graceMs)
{
    // Quitting: nothing hears of these ends.
    for (const QPointer<AgentProcess>& process : std::as_const(m_processes)) {
        // All are silenced before the first is stopped, so no end reaches runEnded and starts a
        // waiting job during shutdown.
        if (process)
            process->blockSignals(true);
    }
    for (const QPointer<AgentProcess>& process : std::as_const(m_processes)) {
        if (process)
            process->stop();
    }
    // All processes are asked to stop before any is waited for, and they share one deadline. With
    // 2000 ms, a first process that takes 1500 leaves 500 for the second. Those still running
    // after their wait are killed with their children.
    const QDeadlineTimer deadline(graceMs);
    for (const QPointer<AgentProcess>& process : std::as_const(m_processes)) {
        if (process && !process->waitForFinished(int(deadline.remainingTime())))
            process->killTree();
    }
}

// Even an immediate save waits for the event loop. Each call restarts the timer, so a plain save()
// after save(true) brings the full delay back; that is why save(true) comes after the edits it is
// meant to store.
void BackgroundJobs::save(bool immediately)
{
    m_saveTimer.start(immediately ? 0 : saveDelayMs);
}

void BackgroundJobs::writeNow()
{
    // Stopped here because flush() and the destructor call this directly, and a timer left running
    // would write the same list again.
    m_saveTimer.stop();
    const QString path = QDir(root()).filePath(QStringLiteral("jobs.json"));
    const QString folderPath = root();
    // The copy is encoded on the writer, so the list can change meanwhile.
    m_writer->async([jobs = m_jobs, path, folderPath] {
        QDir().mkpath(folderPath);
        if (!SafeFileWriter::write(path, Job::encodeList(jobs)))
            diagnosticLog(QStringLiteral("jobs: could not save the job list"));
    });
}

// Blocks until the writer is idle, which includes work log lines queued earlier.
void BackgroundJobs::flush()
{
    writeNow();
    m_writer->waitUntilIdle();
}

void BackgroundJobs::load()
{
    const QString path = QDir(root()).filePath(QStringLiteral("jobs.json"));
    const auto read = SafeFileReader::read(path, jobListReadCap);
    // No file yet is a normal first start with an empty list, not an unreadable one.
    if (read.outcome == SafeFileReader::Outcome::missing)
        return;
    const std::optional<QList<Job>> decoded = read.isRead() ? Job::decodeList(read.bytes) : std::nullopt;
    if (!decoded) {
        // Kept aside, never overwritten by the next save.
        StoreBackups(m_dataDirectory).keepUnreadable(path);
        return;
    }
    m_jobs = *decoded;
    bool interrupted = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (Job& job : m_jobs) {
        job.bound();
        if (!jobFolder(job))
            diagnosticLog(QStringLiteral("jobs: the job ") + job.id.toString(QUuid::WithoutBraces).toUpper()
                          + QStringLiteral(" names no folder of its own; it stays listed without its files"));
        if (job.status != Job::Status::working)
            continue;
        // No process survives into a new object, so a job stored as working can't go on by itself.
        // That includes jobs that were queued or waiting for an answer. The finish time is now, so
        // they show up among the recently finished.
        job.status = Job::Status::stopped;
        job.finished = now;
        job.question.reset();
        job.summary = QStringLiteral("Interrupted when Vimsel restarted. Run it again to finish.");
        interrupted = true;
    }
    // Drops the oldest from the end. Unlike in trimToLimit, no job is working by this point, so
    // there is nothing to stop first.
    while (m_jobs.size() > maxJobs)
        m_jobs.removeLast();
    if (interrupted)
        save(true);
}

} // namespace vimsel
