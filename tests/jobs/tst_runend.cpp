/*
 * Runs background jobs with short shell scripts in the agent's place and checks what the end of a
 * run leaves behind: status, notices, further launches, the line in WORK.md, the listed files and
 * what a helper learned. Several tests hold the script open, write into the job's tmp/ folder as
 * an agent would, let the jobs look there through followChecklists() or the fake clock, and then
 * release the script with a file named go. The processes run in real time while the checklist
 * timer follows the fake clock, so the tests poll for the first and advance the second.
 */
#include "JobsFixture.h"
#include "LogTail.h"

#include "jobs/WorkLog.h"
#include "jobs/api/ScreenStepRunner.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vimsel;
using vimsel::test::JobsFixture;

namespace {

// An upper limit for waiting on real processes; the waits return as soon as their condition holds.
constexpr int endWaitMs = 30000;
// Runs until the test puts tmp/go in place.
const QString waitForGo = QStringLiteral("while [ ! -f tmp/go ]; do sleep 0.05; done; exit 0");

// Replaces the file's content. It is flushed and closed on return, so a job that looks afterwards
// finds all of it. A failed check leaves this helper and marks the test as failed, but does not
// stop the caller.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One hash over the names and contents of all readable files, hidden ones and subfolders included,
// to show that a folder was left untouched. Folders themselves are not hashed, so an added empty
// one would not show.
QByteArray folderDigest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList names;
    while (walk.hasNext())
        names << walk.next();
    // The iterator gives no fixed order, and without sorting the same folder could give two
    // different hashes.
    names.sort();
    for (const QString& name : std::as_const(names)) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            // With the name hashed as well, a renamed file changes the result.
            hash.addData(name.toUtf8());
            hash.addData(file.readAll());
        }
    }
    return hash.result().toHex();
}

// The job lines of WORK.md, once the appends before have been written.
QStringList workLogLines(const JobsFixture& f)
{
    // Lines are appended by a writer that may still be busy, so it is flushed before the file is
    // read. There are no jobs to flush before make().
    if (f.jobs)
        f.jobs->flush();
    const QString text = QString::fromUtf8(f.data.readFile(QStringLiteral("jobs/WORK.md")));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Drops the heading and the introduction, which do not start with a dash.
    lines.removeIf([](const QString& line) { return !line.startsWith(u"- "); });
    return lines;
}

} // namespace

// Each test has a JobsFixture of its own; what they share is the log folder, which lasts as long
// as this object.
class TstRunEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the log goes to a temporary folder before a LogTail is made.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_logFolder.path())); }
    void endRows_data();
    void endRows();
    void outputsAreListed();
    void heldWordsStartOneFollowUp_data();
    void heldWordsStartOneFollowUp();
    void stopMeansStopped_data();
    void stopMeansStopped();
    void askedAsTheTurnCompleted_data();
    void askedAsTheTurnCompleted();
    void secondEndIsIgnored();
    void progressLines();
    void hostileTmp_data();
    void hostileTmp();
    void unreadableWorkLogIsKeptAside();
    void longWorkLogStillGivesEarlierWork();
    void helpersKeepWhatTheyLearned_data();
    void helpersKeepWhatTheyLearned();

private:
    QTemporaryDir m_logFolder;
};

// Each row is a brief, the script that plays the agent, and the state after the run. The note is
// compared only in rows where the job goes on working. A launch count of 2 means that the job was
// sent back once.
void TstRunEnd::endRows_data()
{
    QTest::addColumn<QString>("brief");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("notices");
    QTest::addColumn<int>("launches");
    const int done = int(Job::Status::done);
    const int working = int(Job::Status::working);
    // The brief asks for no file, so an empty output/ is fine.
    QTest::newRow("done") << "Tell me the weather" << "exit 0" << done << "Getting started…" << 1 << 1;
    QTest::newRow("failed") << "Tell me the weather" << "exit 3" << int(Job::Status::failed) << "Getting started…" << 1
                            << 1;
    // A .DS_Store does not count as the file asked for. The second run makes nothing better, and
    // the job is then accepted as done instead of being sent back again.
    QTest::newRow("file missing, sent back once") << "Make me a PDF of these notes" << ": > output/.DS_Store" << done
                                                   << "Getting started…" << 1 << 2;
    // A FIFO is not a regular file and does not count either. In the second run mkfifo fails
    // because the name exists, hence the silenced error and the fixed exit code.
    QTest::newRow("only a FIFO made, sent back once") << "Make me a PDF of these notes" << "mkfifo output/notes.pdf 2>/dev/null; exit 0"
                                                      << done << "Getting started…" << 1 << 2;
    // An empty file is enough: it is looked for, not judged by its size.
    QTest::newRow("file made") << "Make me a PDF of these notes" << ": > output/notes.pdf" << done
                               << "Getting started…" << 1 << 1;
    // A question left in tmp/ comes before the missing file: the job waits for the user and is not
    // sent back.
    QTest::newRow("asks instead") << "Make me a PDF of these notes"
                                  << "printf '{\"ask\":\"Which notes?\"}' > tmp/question.json" << working
                                  << "Waiting for your answer…" << 0 << 1;
    QTest::newRow("step pending") << "Make me a PDF of these notes"
                                  << "printf '{\"ask\":\"Open the notes\",\"why\":\"\"}' > tmp/screen-step.json"
                                  << working << "Waiting for a screen step…" << 0 << 1;
}

void TstRunEnd::endRows()
{
    QFETCH(QString, brief);
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(int, notices);
    QFETCH(int, launches);
    test::LogTail log;
    JobsFixture f;
    f.runner.script = script;
    BackgroundJobs& jobs = f.make();
    const QUuid id = jobs.startJob(QStringLiteral("Notes"), brief, std::nullopt, std::nullopt)->id;
    // A job that goes on working must also have lost its "Getting started…" note, which shows that
    // its question or step was taken. The other conditions alone do not prove that.
    QTRY_VERIFY_WITH_TIMEOUT(f.runner.launches.size() == launches && !jobs.isRunning(id)
                                 && !jobs.isLaunching(id)
                                 && (jobs.job(id)->status != Job::Status::working || !jobs.job(id)->note.contains(u"started")),
                             endWaitMs);
    const Job job = *jobs.job(id);
    QCOMPARE(int(job.status), status);
    QCOMPARE(f.notices.size(), notices);
    // Waiting for the user is not an end, so there is no end time and no line in WORK.md.
    if (status == int(Job::Status::working)) {
        QTEST(job.note, "note");
        QVERIFY(!job.finished);
        QVERIFY(workLogLines(f).isEmpty());
        return;
    }
    QVERIFY(job.finished);
    QVERIFY(f.notices.first().second);
    QCOMPARE(workLogLines(f).size(), 1);
    QVERIFY(workLogLines(f).first().contains(QStringLiteral(" \u00B7 Notes \u00B7 ") + jobs.folder(job) + u'/'));
    // Sent back: the job is marked as nudged, and high effort was asked for once in two launches.
    if (launches == 2) {
        QCOMPARE(job.nudged, std::optional<bool>(true));
        QCOMPARE(f.runner.highEffort, QList<QUuid>{id});
        QVERIFY(f.runner.launches.last().prompt.contains(u"output/ is still empty. Continue now"));
        QVERIFY(log.lines().contains(QStringLiteral("job: deliverable missing after the run, sent back once")));
    } else {
        QVERIFY(f.runner.highEffort.isEmpty());
    }
    // The script left no words of its own, so the job gets a fixed sentence.
    if (status == int(Job::Status::failed))
        QCOMPARE(job.summary, std::optional<QString>(QStringLiteral("The job stopped unexpectedly.")));
}

void TstRunEnd::outputsAreListed()
{
    test::LogTail log;
    JobsFixture f;
    // Makes 148 numbered files, f100 to f247, two with names outside ASCII, and three entries that
    // must not be listed: a hidden file, a pipe and a dangling link.
    f.runner.script = QStringLiteral("for i in $(seq 100 247); do : > output/f$i; done; : > output/é; "
                                     ": > output/😀; : > output/.DS_Store; mkfifo output/a-pipe; "
                                     "ln -s /nowhere output/a-link; exit 0");
    BackgroundJobs& jobs = f.make();
    const QUuid id = jobs.startJob(QStringLiteral("Files"), QStringLiteral("Make a report"), std::nullopt, std::nullopt)->id;
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(id)->status == Job::Status::done, endWaitMs);
    const QStringList outputs = jobs.job(id)->outputs;
    QCOMPARE(outputs.size(), 100);
    // The list is sorted and stops at 100 names, f100 to f199. The pipe, the link and .DS_Store
    // would all sort before f100, so this first name also proves that they were left out.
    QCOMPARE(outputs.first(), QStringLiteral("f100"));
    QCOMPARE(outputs.last(), QStringLiteral("f199"));
    // The brief asked for a report and files were made, so the job was not sent back.
    QCOMPARE(f.runner.launches.size(), 1);
    QVERIFY(log.lines().contains(QStringLiteral("job done: 100 files")));
}

void TstRunEnd::heldWordsStartOneFollowUp_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("screen-step outcome") << false;
    QTest::newRow("answer") << true;
}

void TstRunEnd::heldWordsStartOneFollowUp()
{
    QFETCH(bool, answer);
    JobsFixture f;
    // Keeps the first run open, so the words arrive while the agent is still busy and have to be
    // held.
    f.runner.script = waitForGo;
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Held"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(jobs.isRunning(job.id), endWaitMs);
    const QString tmp = jobs.folder(job) + QStringLiteral("/tmp/");
    QString held;
    if (answer) {
        write(tmp + QStringLiteral("question.json"), R"({"ask":"Which day?"})");
        // Looks into tmp/ at once instead of waiting for the timer.
        jobs.followChecklists();
        QVERIFY(jobs.answer(job.id, QStringLiteral("Monday")));
        held = QStringLiteral("The user's answer to \"Which day?\": Monday");
        QCOMPARE(jobs.pendingAnswer(job.id), std::optional<QString>(held));
    } else {
        // The two blanks before "window" are meant: they are one in the words held below.
        write(tmp + QStringLiteral("screen-step.json"), R"({"ask":"Open the Atlas  window","why":""})");
        jobs.followChecklists();
        QCOMPARE(jobs.job(job.id)->screenStepsRequested, 1);
        QVERIFY(f.steps->current());
        f.steps->skip();
        held = QStringLiteral("Screen step skipped: Open the Atlas window");
        QCOMPARE(jobs.pendingScreenStepOutcome(job.id), std::optional<QString>(held));
        QVERIFY(!f.steps->current());
    }
    // Ends the first run. The held words then start a second one and appear in its prompt.
    write(tmp + QStringLiteral("go"), "");
    QTRY_VERIFY_WITH_TIMEOUT(f.runner.launches.size() == 2, endWaitMs);
    QVERIFY(f.runner.launches.last().prompt.contains(held));
    // The follow-up ends too (tmp/go stays): one notice, no third run.
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(job.id)->status == Job::Status::done, endWaitMs);
    QCOMPARE(f.runner.launches.size(), 2);
    QCOMPARE(f.notices.size(), 1);
    // Once handed over, the words are no longer held; otherwise the end of the second run would
    // start a third.
    QVERIFY(!jobs.pendingAnswer(job.id) && !jobs.pendingScreenStepOutcome(job.id));
}

void TstRunEnd::stopMeansStopped_data()
{
    QTest::addColumn<bool>("agentDoingIt");
    QTest::newRow("step waiting on the card") << false;
    QTest::newRow("step being done") << true;
}

// Stopping a job must also keep its open screen step from starting it again. A step still waiting
// on the card goes away with the job, while one already being done stays until its completion
// arrives.
void TstRunEnd::stopMeansStopped()
{
    QFETCH(bool, agentDoingIt);
    QList<std::function<void(bool, const QString&)>> completions;
    // Keeps the completion instead of calling it, so the step stays in progress for as long as the
    // test wants. The runner is set for the whole program and refers to a local list, which is why
    // it is taken out again at the end.
    setScreenStepRunner([&](const QString&, bool, std::function<void(bool, const QString&)> completion) {
        completions.append(std::move(completion));
    });
    test::LogTail log;
    JobsFixture f;
    f.runner.script = waitForGo;
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Stop me"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(jobs.isRunning(job.id), endWaitMs);
    write(jobs.folder(job) + QStringLiteral("/tmp/screen-step.json"), R"({"ask":"Click OK","why":""})");
    jobs.followChecklists();
    QVERIFY(f.steps->hasPendingStep(job.id));
    if (agentDoingIt)
        f.steps->doIt();
    jobs.stopJob(job.id);
    QCOMPARE(f.steps->hasPendingStep(job.id), agentDoingIt);
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.isRunning(job.id), endWaitMs);
    if (agentDoingIt) {
        // The result arrives after the job has ended. It frees the card, but is not held for the
        // job and starts no new run.
        completions.first()(true, QStringLiteral("clicked"));
        QVERIFY(!f.steps->current());
    }
    const Job ended = *jobs.job(job.id);
    QCOMPARE(ended.status, Job::Status::stopped);
    QVERIFY(ended.finished);
    // The user stopped the job, so there is no notice, but WORK.md still gets its line.
    QVERIFY(f.notices.isEmpty());
    QCOMPARE(f.runner.launches.size(), 1);
    QVERIFY(!jobs.pendingScreenStepOutcome(job.id));
    QCOMPARE(workLogLines(f).size(), 1);
    QVERIFY(workLogLines(f).first().endsWith(u"/ \u00B7 stopped: Stopped."));
    QVERIFY(log.lines().contains(QStringLiteral("job stopped: 0 files")));
    setScreenStepRunner({});
}

void TstRunEnd::askedAsTheTurnCompleted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("note");
    QTest::newRow("question") << "question.json" << QByteArray(R"({"ask":"Which day?"})") << "Waiting for your answer…";
    QTest::newRow("screen step") << "screen-step.json" << QByteArray(R"({"ask":"Click OK","why":""})")
                                 << "Waiting for a screen step…";
}

// The agent asks and ends its turn: the event stream marks the job done
// before the process exits, and the last look still takes what it asked.
void TstRunEnd::askedAsTheTurnCompleted()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    JobsFixture f;
    f.runner.script = waitForGo;
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Ask"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(jobs.isRunning(job.id), endWaitMs);
    write(jobs.folder(job) + QStringLiteral("/tmp/") + file, bytes);
    // Plays the event stream, which reports the turn as done while the process is still running.
    jobs.updateJob(job.id, [](Job& j) { j.status = Job::Status::done; });
    write(jobs.folder(job) + QStringLiteral("/tmp/go"), "");
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.isRunning(job.id), endWaitMs);
    // The last look found the request and put the job back to working, without a notice and
    // without a line in WORK.md.
    QCOMPARE(jobs.job(job.id)->status, Job::Status::working);
    QTEST(jobs.job(job.id)->note, "note");
    QVERIFY(f.notices.isEmpty());
    QVERIFY(workLogLines(f).isEmpty());
    if (file == u"question.json")
        QCOMPARE(f.shownQuestions.size(), 1);
    else
        QVERIFY(f.steps->current());
    // Only jobs waiting for the user are left: the checklist timer stops.
    f.clock.advance(BackgroundJobs::checklistSeconds);
    QVERIFY(!jobs.followsChecklists());
}

// Reports the end of a finished run again, this time with a failing exit code. The whole job is
// compared, so no field may change, and neither a notice nor a line is added.
void TstRunEnd::secondEndIsIgnored()
{
    JobsFixture f;
    f.runner.script = QStringLiteral("exit 0");
    BackgroundJobs& jobs = f.make();
    const QUuid id = jobs.startJob(QStringLiteral("Once"), QStringLiteral("b"), std::nullopt, std::nullopt)->id;
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(id)->status == Job::Status::done, endWaitMs);
    const Job first = *jobs.job(id);
    jobs.runEnded(id, 1);
    QCOMPARE(*jobs.job(id), first);
    QCOMPARE(f.notices.size(), 1);
    QCOMPARE(workLogLines(f).size(), 1);
}

// Finished steps are reported at least 45 s apart. In seconds of the fake clock the lines come at
// 46, 96 and 142, and the last was due only 10 s after the one before it.
void TstRunEnd::progressLines()
{
    JobsFixture f;
    f.runner.script = waitForGo;
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Steps"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(jobs.isRunning(job.id), endWaitMs);
    QVERIFY(jobs.followsChecklists());
    const QString checklist = jobs.folder(job) + QStringLiteral("/tmp/checklist.md");
    write(checklist, "- [x] Gather\n- [ ] Sort\n- [ ] Send\n");
    // The checklist has been read by now, but it is too early for a line: the first one has to
    // wait as well.
    f.clock.advance(2);
    QCOMPARE(jobs.job(job.id)->steps.size(), 3);
    QVERIFY(f.progress.isEmpty());
    // At 46 s the first line may go out.
    f.clock.advance(44);
    QCOMPARE(f.progress, QStringList{"Finished: Gather"});

    // 50 s after the last line: handed on at the next tick.
    f.clock.advance(48);
    write(checklist, "- [x] Gather\n- [x] Sort\n- [ ] Send\n");
    f.clock.advance(2);
    QCOMPARE(f.progress.last(), QStringLiteral("Finished: Sort"));

    // 10 s after it: it waits for the 45-second mark.
    f.clock.advance(8);
    write(checklist, "- [x] Gather\n- [x] Sort\n- [x] Send\n");
    f.clock.advance(2);
    QCOMPARE(f.progress.size(), 2);
    // At 140 s, 44 s after the last line, it is still held.
    f.clock.advance(34);
    QCOMPARE(f.progress.size(), 2);
    // At 142 s the gap is 46 s, and the held line goes out without another change to the
    // checklist.
    f.clock.advance(2);
    QCOMPARE(f.progress.last(), QStringLiteral("Finished: Send"));

    // Finished work is never undone by an older checklist.
    write(checklist, "- [x] Gather\n- [ ] Sort\n");
    // The older list has fewer steps and one of them open again, yet the job keeps its three
    // finished steps.
    f.clock.advance(2);
    QCOMPARE(jobs.job(job.id)->checklistProgress(), (std::pair<int, int>(3, 3)));
    write(jobs.folder(job) + QStringLiteral("/tmp/go"), "");
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(job.id)->status == Job::Status::done, endWaitMs);
}

void TstRunEnd::hostileTmp_data()
{
    QTest::addColumn<QString>("kind");
    // Opening a FIFO to read waits until someone writes, and /dev/zero has no end, so a plain read
    // in either row would hang.
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("oversized files") << "large";
    QTest::newRow("tmp is a link") << "linkedTmp";
}

// Puts things other than small regular files where the jobs look, and checks that none is taken:
// no step, no question, no changed checklist.
void TstRunEnd::hostileTmp()
{
    QFETCH(QString, kind);
    JobsFixture f;
    f.runner.script = waitForGo;
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Hostile"), QStringLiteral("b"), std::nullopt, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(jobs.isRunning(job.id), endWaitMs);
    // A step that is already there shows whether the checklist was taken, since that would replace
    // or extend it.
    jobs.updateJob(job.id, [](Job& j) { j.steps = {{QStringLiteral("Kept"), QStringLiteral("completed")}}; });
    const QString tmp = jobs.folder(job) + QStringLiteral("/tmp/");
    const QStringList names{"screen-step.json", "question.json", "checklist.md", "learned.md"};
    const QString outside = f.data.file(QStringLiteral("outside"));
    if (kind == u"fifo" || kind == u"zero") {
        for (const QString& name : names) {
            if (kind == u"fifo")
                QCOMPARE(::mkfifo(QFile::encodeName(tmp + name).constData(), 0600), 0);
            else
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), tmp + name));
        }
    } else if (kind == u"large") {
        // Both are well formed, so their size is the only reason to turn them down.
        write(tmp + QStringLiteral("screen-step.json"),
              R"({"ask":"Click","why":")" + QByteArray(20000, 'w') + R"("})");
        write(tmp + QStringLiteral("checklist.md"), "- [ ] " + QByteArray(40000, 'c'));
    } else {
        // The files outside are valid and small; what rules them out is that tmp itself is a link.
        QVERIFY(QDir().mkpath(outside));
        write(outside + QStringLiteral("/screen-step.json"), R"({"ask":"Click","why":""})");
        write(outside + QStringLiteral("/question.json"), R"({"ask":"Why?"})");
        write(outside + QStringLiteral("/checklist.md"), "- [ ] Planted\n");
        QVERIFY(QDir(tmp).removeRecursively());
        QVERIFY(QFile::link(outside, jobs.folder(job) + QStringLiteral("/tmp")));
    }
    // Taken after the files were planted. The folder must be the same after the looks below and
    // again once the job has ended, so nothing may be read and then cleared through the link.
    const QByteArray before = kind == u"linkedTmp" ? folderDigest(outside) : QByteArray();
    jobs.followChecklists();
    // The second look meets whatever the first one left behind.
    jobs.followChecklists();
    QVERIFY(!f.steps->current());
    QVERIFY(!jobs.job(job.id)->question);
    QCOMPARE(jobs.job(job.id)->steps, (QList<Job::Step>{{QStringLiteral("Kept"), QStringLiteral("completed")}}));
    QCOMPARE(jobs.job(job.id)->screenStepsRequested, 0);
    // The oversized request is removed, not left there for each later look.
    if (kind == u"large")
        QVERIFY(!QFile::exists(tmp + QStringLiteral("screen-step.json")));
    if (kind == u"linkedTmp")
        QCOMPARE(folderDigest(outside), before);
    // Needed to end the run, because this test does not write tmp/go.
    jobs.stopJob(job.id);
    QTRY_VERIFY_WITH_TIMEOUT(!jobs.isRunning(job.id), endWaitMs);
    if (kind == u"linkedTmp")
        QCOMPARE(folderDigest(outside), before);
}

// A WORK.md that is not valid UTF-8 must not be lost or extended. It goes to backups/ byte for
// byte, and a new file is started with the usual heading.
void TstRunEnd::unreadableWorkLogIsKeptAside()
{
    JobsFixture f;
    QDir().mkpath(f.data.file(QStringLiteral("jobs")));
    // The bytes ff and fe do not occur in UTF-8. The line starts with a dash, so it would be
    // counted below if it were still in the file.
    f.data.writeFile(QStringLiteral("jobs/WORK.md"), "- old line \xff\xfe\n");
    f.runner.script = QStringLiteral("exit 0");
    BackgroundJobs& jobs = f.make();
    const QUuid id = jobs.startJob(QStringLiteral("Log"), QStringLiteral("b"), std::nullopt, std::nullopt)->id;
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(id)->status == Job::Status::done, endWaitMs);
    jobs.flush();
    const QString text = QString::fromUtf8(f.data.readFile(QStringLiteral("jobs/WORK.md")));
    QVERIFY(text.startsWith(QStringLiteral("# Work Vimsel has done for you\n\nOne folder per job; finished files are in "
                                           "its output/ folder.\n\n- ")));
    QCOMPARE(workLogLines(f).size(), 1);
    // The end of the name varies, so it is matched by its beginning.
    QStringList kept = QDir(f.data.file(QStringLiteral("backups"))).entryList({QStringLiteral("WORK.md.unreadable-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(f.data.readFile(QStringLiteral("backups/") + kept.first()), QByteArray("- old line \xff\xfe\n"));
}

void TstRunEnd::longWorkLogStillGivesEarlierWork()
{
    // Far past what a brief reads of it, the log's end still counts.
    JobsFixture f;
    QDir().mkpath(f.data.file(QStringLiteral("jobs")));
    // Fills the log with old lines to three times the part that is read and puts ten recent ones
    // last. The bytes C2 B7 are the middle dot in UTF-8, the same separator the tests look for
    // elsewhere.
    QByteArray log = WorkLog::header().toUtf8();
    while (log.size() < 3 * WorkLog::tailLimit)
        log += "- Mar 5, 2025 at 3:14 PM \xC2\xB7 Old \xC2\xB7 /j/old/ \xC2\xB7 done: " + QByteArray(200, 'o') + '\n';
    for (int i = 0; i < 10; ++i)
        log += "- Mar 6, 2025 at 3:14 PM \xC2\xB7 Recent " + QByteArray::number(i) + " \xC2\xB7 /j/r/ \xC2\xB7 done: ok\n";
    f.data.writeFile(QStringLiteral("jobs/WORK.md"), log);
    f.runner.script = QStringLiteral("exit 0");
    BackgroundJobs& jobs = f.make();
    const QString block = jobs.earlierWorkBlock();
    // The last eight lines are given: of Recent 0 to 9, numbers 2 to 9 appear.
    QVERIFY(!block.contains(QStringLiteral("Recent 1 ")));
    for (int i = 2; i < 10; ++i)
        QVERIFY2(block.contains(QStringLiteral("Recent %1 ").arg(i)), qPrintable(block));

    // The append goes to the writer; the list grows by one line there.
    const QUuid id = jobs.startJob(QStringLiteral("Next"), QStringLiteral("b"), std::nullopt, std::nullopt)->id;
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(id)->status == Job::Status::done, endWaitMs);
    // This also flushes the writer, so the block asked for below includes the new line.
    const QStringList lines = workLogLines(f);
    QVERIFY(lines.last().contains(QStringLiteral(" \u00B7 Next \u00B7 ")));
    QVERIFY(jobs.earlierWorkBlock().contains(QStringLiteral(" \u00B7 Next \u00B7 ")));
}

void TstRunEnd::helpersKeepWhatTheyLearned_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("linkedTmp");
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<int>("runs");
    // From a finished run the helper keeps the first sentence of the summary and the points of
    // learned.md, without heading or bullets. A failed run teaches nothing and is not counted.
    // Behind a link only the summary is used.
    QTest::newRow("done") << 0 << false << QStringList{"Done.", "Prefers PDF", "Works Mondays"} << 1;
    QTest::newRow("failed") << 1 << false << QStringList() << 0;
    QTest::newRow("tmp is a link") << 0 << true << QStringList{"Done."} << 1;
}

void TstRunEnd::helpersKeepWhatTheyLearned()
{
    QFETCH(int, exitCode);
    QFETCH(bool, linkedTmp);
    QFETCH(QStringList, remembered);
    JobsFixture f;
    Helper ann;
    ann.name = QStringLiteral("Ann");
    ann.role = QStringLiteral("Researcher");
    f.helpers = {ann};
    // Waits for a file in output/ and not for tmp/go, because one row replaces tmp/ while the
    // script is running.
    f.runner.script = QStringLiteral("printf '# Notes\\n- Prefers PDF\\n* Works Mondays\\n' > tmp/learned.md; "
                                     "while [ ! -f output/go ]; do sleep 0.05; done; exit %1")
                          .arg(exitCode);
    BackgroundJobs& jobs = f.make();
    const Job job = *jobs.startJob(QStringLiteral("Learn"), QStringLiteral("b"), ann, std::nullopt);
    const QString learned = jobs.folder(job) + QStringLiteral("/tmp/learned.md");
    // The script has to have written its notes before tmp/ is replaced. The file is looked up
    // afresh each time, as a QFileInfo keeps the size it has read.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(learned).size() > 0, endWaitMs);
    const QString outside = f.data.file(QStringLiteral("outside"));
    QByteArray before;
    if (linkedTmp) {
        QVERIFY(QDir().mkpath(outside));
        write(outside + QStringLiteral("/learned.md"), "- Planted\n");
        QVERIFY(QDir(jobs.folder(job) + QStringLiteral("/tmp")).removeRecursively());
        QVERIFY(QFile::link(outside, jobs.folder(job) + QStringLiteral("/tmp")));
        // Taken once the link is in place; the planted notes must be neither learned nor emptied.
        before = folderDigest(outside);
    }
    // Stands for the agent's last message, of which the helper remembers "Done.".
    jobs.updateJob(job.id, [](Job& j) { j.summary = QStringLiteral("Done. I made the deck."); });
    write(jobs.folder(job) + QStringLiteral("/output/go"), "");
    QTRY_VERIFY_WITH_TIMEOUT(jobs.job(job.id)->status != Job::Status::working, endWaitMs);
    QCOMPARE(f.remembered, remembered);
    QTEST(f.runsCounted, "runs");
    if (linkedTmp) {
        // In this row the path to learned.md now leads outside, so the check below does not apply.
        QCOMPARE(folderDigest(outside), before);
        return;
    }
    QFile file(learned);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Emptied once taken; a failed run leaves it for the next.
    QCOMPARE(file.readAll().isEmpty(), exitCode == 0);
}

// Nothing here needs a display, so a plain core application is enough; the waits in the tests run
// its event loop.
QTEST_GUILESS_MAIN(TstRunEnd)
#include "tst_runend.moc"
