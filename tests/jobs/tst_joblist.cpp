/*
 * Checks how the job list is read from JSON, written back and kept on disk, and how agent events
 * change a single job. The decoder is tested by changing one key at a time in a complete job, the
 * encoder by reading its output back and by letting Python report the key order. The tests of
 * loading write jobs.json into a fixture's data folder before make() builds the job manager,
 * because the list is read at that point. A restart is played by destroying the manager or by
 * copying its file into a second fixture.
 */
#include "JobsFixture.h"

#include "jobs/Job.h"
#include "jobs/JobUpdates.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vimsel;
using vimsel::test::JobsFixture;

namespace {

// A stored job object with every key, as a test edits it.
QJsonObject fullJob()
{
    // The counters sit inside their limits, 2 screen steps and 1 question, so a row that leaves
    // them alone must read back exactly these values.
    return QJsonObject{{"id", "0F8FAD5B-D9CB-469F-A165-70867728950E"},
                       {"title", "t"},
                       {"brief", "b"},
                       {"folderName", "f"},
                       {"status", "done"},
                       {"started", 10.5},
                       {"finished", 20.25},
                       {"nudged", true},
                       {"steps", QJsonArray{QJsonObject{{"text", "a"}, {"state", "completed"}}}},
                       {"note", "n"},
                       {"summary", "s"},
                       {"outputs", QJsonArray{"x.pdf"}},
                       {"helperID", "1F8FAD5B-D9CB-469F-A165-70867728950E"},
                       {"screenStepsRequested", 2},
                       {"threadID", "th"},
                       {"questionsAsked", 1},
                       {"question", QJsonObject{{"ask", "q"}, {"answers", QJsonArray{}}, {"why", "w"}, {"asked", 30}}}};
}

// The compact form matters: badFileIsKeptAside() cuts a key out by its exact bytes, which would
// not match in indented output.
QByteArray jobList(const QJsonObject& job)
{
    return QJsonDocument(QJsonArray{job}).toJson(QJsonDocument::Compact);
}

// The title mixes a quote, a backslash, a line feed, a control character, an emoji and an accented
// letter to exercise the escaping. The start time ends in 123 milliseconds so that a lost fraction
// shows, and "nudged" is left unset, which keysInFieldOrder() relies on.
Job sample()
{
    Job job;
    job.title = QStringLiteral("Quote \" back\\slash\nline \x01 emoji 😀 é");
    job.brief = QStringLiteral("b");
    job.folderName = QStringLiteral("f");
    job.started = QDateTime::fromMSecsSinceEpoch(1766000000123, Qt::UTC);
    job.finished = QDateTime::fromMSecsSinceEpoch(1766000100000, Qt::UTC);
    job.steps = {{QStringLiteral("one"), QStringLiteral("completed")}};
    job.note = QStringLiteral("n");
    job.summary = QStringLiteral("s");
    job.helperID = QUuid::createUuid();
    job.threadID = QStringLiteral("thread");
    job.question = JobQuestion{QStringLiteral("q"), {QStringLiteral("a")}, QStringLiteral("w"), job.started};
    return job;
}

} // namespace

class TstJobList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reader_data();
    void reader();
    void encoderRoundTrip();
    void keysInFieldOrder();
    void badFileIsKeptAside();
    void loadStopsWorkingJobs();
    void unknownUpdateSavesNothing();
    void killedSaveLeavesReadableFile();
    void checklistCountsCompleted();
    void fixedUpdates();
    void largestListSurvivesARestart();
};

// Each row changes one key of the full job and says whether the list still reads. The last two
// columns are the counters expected afterwards; in rows that must fail they are 0 and are not
// looked at.
void TstJobList::reader_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("screenSteps");
    QTest::addColumn<int>("questions");
    // Undefined means "remove the key", which keeps a missing key apart from one that is present
    // with a null.
    const QJsonValue absent(QJsonValue::Undefined);
    for (const char* key : {"id", "title", "brief", "folderName", "status", "started", "steps", "note", "outputs"})
        QTest::addRow("missing %s", key) << QString::fromLatin1(key) << absent << false << 0 << 0;
    for (const char* key : {"finished", "nudged", "summary", "helperID", "threadID", "question"})
        QTest::addRow("missing %s", key) << QString::fromLatin1(key) << absent << true << 2 << 1;
    for (const char* key : {"finished", "nudged", "summary", "helperID", "threadID", "question"})
        QTest::addRow("null %s", key) << QString::fromLatin1(key) << QJsonValue(QJsonValue::Null) << true << 2 << 1;
    // An empty array is the wrong type for all of these keys. An optional key may be missing or
    // null, but a value of the wrong type still fails the list.
    for (const char* key : {"finished", "nudged", "summary", "helperID", "threadID", "question", "screenStepsRequested",
                            "questionsAsked"})
        QTest::addRow("mistyped %s", key) << QString::fromLatin1(key) << QJsonValue(QJsonArray{}) << false << 0 << 0;
    // Whole numbers outside the range are clamped and not refused: 25 screen steps become 20, -3
    // becomes 0, and 7 questions become 3. A fraction such as 2.5, or 1e30, which no integer type
    // here can hold, fails the list.
    QTest::newRow("steps 25") << "screenStepsRequested" << QJsonValue(25) << true << 20 << 1;
    QTest::newRow("steps -3") << "screenStepsRequested" << QJsonValue(-3) << true << 0 << 1;
    QTest::newRow("steps 1e30") << "screenStepsRequested" << QJsonValue(1e30) << false << 0 << 0;
    QTest::newRow("steps 2.5") << "screenStepsRequested" << QJsonValue(2.5) << false << 0 << 0;
    QTest::newRow("steps missing") << "screenStepsRequested" << absent << true << 0 << 1;
    QTest::newRow("questions 7") << "questionsAsked" << QJsonValue(7) << true << 2 << 3;
    QTest::newRow("questions missing") << "questionsAsked" << absent << true << 2 << 0;
    QTest::newRow("bad status") << "status" << QJsonValue("paused") << false << 0 << 0;
    QTest::newRow("bad step") << "steps" << QJsonValue(QJsonArray{QJsonObject{{"text", "a"}}}) << false << 0 << 0;
}

void TstJobList::reader()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, reads);
    QFETCH(int, screenSteps);
    QFETCH(int, questions);
    QJsonObject job = fullJob();
    if (value.isUndefined())
        job.remove(key);
    else
        job.insert(key, value);
    // One bad job fails the whole list.
    const QByteArray bytes = QJsonDocument(QJsonArray{fullJob(), job}).toJson();
    const auto list = Job::decodeList(bytes);
    QCOMPARE(list.has_value(), reads);
    if (!reads)
        return;
    // Index 1 is the edited job and index 0 the untouched one. In most rows both carry the same
    // id, so the decoder has to accept duplicates for these rows to pass.
    QCOMPARE(list->at(1).screenStepsRequested, screenSteps);
    QCOMPARE(list->at(1).questionsAsked, questions);
}

void TstJobList::encoderRoundTrip()
{
    const QList<Job> jobs{sample(), Job{}};
    const QByteArray bytes = Job::encodeList(jobs);
    // The first title contains a line feed, so this also shows that it was written as an escape.
    QVERIFY(!bytes.contains('\n'));
    // Ids are written in upper case and without braces, whereas QUuid prints lower case by
    // default.
    QVERIFY(bytes.contains(jobs.first().id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    const auto back = Job::decodeList(bytes);
    QVERIFY(back);
    QCOMPARE(back->first(), jobs.first());
    // Absent optionals are left out.
    const qsizetype second = bytes.lastIndexOf("{\"id\":");
    // The last object that opens with an id is the default job, which has no finish time.
    // Searching from there keeps the first job's "finished" out of the result.
    QVERIFY(second > 0);
    QVERIFY(bytes.indexOf("\"finished\":", second) < 0);

    Job longThread = sample();
    longThread.threadID = QString(100, u't');
    const auto cut = Job::decodeList(Job::encodeList({longThread}));
    // A thread id of 100 characters comes back from one round trip cut to 80.
    QCOMPARE(cut->first().threadID->size(), 80);
}

// The order is read by Python because QJsonObject sorts its keys and would hide it;
// object_pairs_hook=list keeps the pairs in the order of the file.
void TstJobList::keysInFieldOrder()
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json,sys\n"
                                                       "for job in json.load(sys.stdin, object_pairs_hook=list):\n"
                                                       "  print(','.join(k for k, v in job))\n"
                                                       "  print(dict(job)['started'])\n")});
    QVERIFY(python.waitForStarted());
    python.write(Job::encodeList({sample()}));
    // json.load reads up to the end of its input, so Python would wait for more until this channel
    // is closed.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished());
    QCOMPARE(python.exitCode(), 0);
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    // The expected list names the full order and then drops "nudged", which the sample job does
    // not set and the encoder leaves out.
    QCOMPARE(lines.at(0), QByteArray("id,title,brief,folderName,status,started,finished,nudged,steps,note,summary,"
                                     "outputs,helperID,screenStepsRequested,threadID,questionsAsked,question")
                              .replace("nudged,", ""));
    // Seconds since 2001 in their shortest exact form.
    QCOMPARE(lines.at(1), QByteArray("787692800.123"));
}

void TstJobList::badFileIsKeptAside()
{
    JobsFixture f;
    QDir(f.data.path()).mkpath(QStringLiteral("jobs"));
    // The note is a required key, so without it the whole list fails to read.
    const QByteArray bad = jobList(fullJob()).replace("\"note\":\"n\",", "");
    f.data.writeFile(QStringLiteral("jobs/jobs.json"), bad);
    BackgroundJobs& jobs = f.make();
    QVERIFY(jobs.jobs().isEmpty());
    const QStringList kept = QDir(f.data.file(QStringLiteral("backups"))).entryList({QStringLiteral("jobs.json.unreadable-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(f.data.readFile(QStringLiteral("backups/") + kept.first()), bad);

    // The new job causes a save over the unreadable jobs.json. The copy in backups must come
    // through that byte for byte, and the new list holds just the one job.
    jobs.startJob(QStringLiteral("next"), QString(), std::nullopt, std::nullopt);
    jobs.flush();
    QCOMPARE(f.data.readFile(QStringLiteral("backups/") + kept.first()), bad);
    QCOMPARE(Job::decodeList(f.data.readFile(QStringLiteral("jobs/jobs.json")))->size(), 1);
}

void TstJobList::loadStopsWorkingJobs()
{
    JobsFixture f;
    QDir(f.data.path()).mkpath(QStringLiteral("jobs"));
    QJsonObject working = fullJob();
    working.insert("status", "working");
    // Without a stored finish time, the one checked below can only have been set while loading.
    working.remove("finished");
    QJsonObject done = fullJob();
    done.insert("id", "2F8FAD5B-D9CB-469F-A165-70867728950E");
    const QByteArray bytes = QJsonDocument(QJsonArray{working, done}).toJson();
    f.data.writeFile(QStringLiteral("jobs/jobs.json"), bytes);
    // One second of slack keeps a small rounding of the stored time from failing the comparison.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    BackgroundJobs& jobs = f.make();
    const Job first = jobs.jobs().at(0);
    QCOMPARE(first.status, Job::Status::stopped);
    QVERIFY(first.finished && *first.finished >= before);
    // The stored job had an open question; nobody is left to receive an answer, so loading drops
    // it while the note is kept.
    QVERIFY(!first.question);
    QCOMPARE(first.summary, QStringLiteral("Interrupted when Vimsel restarted. Run it again to finish."));
    QCOMPARE(first.note, QStringLiteral("n"));
    QCOMPARE(jobs.jobs().at(1).status, Job::Status::done);
    // The corrected list may reach the disk a little later, so the file is polled until it equals
    // the list in memory.
    QTRY_COMPARE_WITH_TIMEOUT(Job::decodeList(f.data.readFile(QStringLiteral("jobs/jobs.json"))), std::optional(jobs.jobs()), 20000);

    // A list with no working job is read and left as it is.
    JobsFixture g;
    QDir(g.data.path()).mkpath(QStringLiteral("jobs"));
    // This JSON is indented, while the encoder writes a single line. Any rewrite would change the
    // bytes, even with the same jobs in them.
    const QByteArray settled = QJsonDocument(QJsonArray{done}).toJson();
    g.data.writeFile(QStringLiteral("jobs/jobs.json"), settled);
    g.make();
    // The manager is destroyed before the file is compared, so a save made on its way out would
    // show as well.
    g.jobs.reset();
    QCOMPARE(g.data.readFile(QStringLiteral("jobs/jobs.json")), settled);
}

// An update for an id that is not in the list must not even create the file; no job was started
// here, so any jobs.json would come from that update.
void TstJobList::unknownUpdateSavesNothing()
{
    JobsFixture f;
    BackgroundJobs& jobs = f.make();
    jobs.updateJob(QUuid::createUuid(), [](Job& j) { j.note = QStringLiteral("x"); });
    f.jobs.reset();
    QVERIFY(!QFile::exists(f.data.file(QStringLiteral("jobs/jobs.json"))));
}

void TstJobList::killedSaveLeavesReadableFile()
{
    const test::TempDataFolder data;
    const QString path = data.file(QStringLiteral("jobs.json"));
    QList<Job> jobs;
    for (int i = 0; i < 60; ++i)
        jobs.append(sample());
    const QByteArray bytes = Job::encodeList(jobs);
    QVERIFY(SafeFileWriter::write(path, bytes));
    // The wait before the kill grows from 20 to 48 milliseconds in steps of 7, so the rounds
    // interrupt the writer at different moments.
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child loops until it is killed and so does not return into the test framework,
            // where it would run the remaining tests a second time.
            for (;;)
                SafeFileWriter::write(path, bytes);
        }
        ::usleep(20000 + round * 7000);
        ::kill(child, SIGKILL);
        // Reaping the child first means that no write is under way when the file is read.
        // Whichever save completed last, the file must hold all 60 jobs.
        int status = 0;
        ::waitpid(child, &status, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Job::decodeList(file.readAll())->size(), 60);
    }
}

// Only the exact state "completed" counts. "complete" and "in_progress" do not, which gives 1 of
// 3.
void TstJobList::checklistCountsCompleted()
{
    Job job;
    job.steps = {{QStringLiteral("a"), QStringLiteral("completed")},
                 {QStringLiteral("b"), QStringLiteral("complete")},
                 {QStringLiteral("c"), QStringLiteral("in_progress")}};
    QCOMPARE(job.checklistProgress(), (std::pair<int, int>(1, 3)));
}

// A turn that ends after the job has already ended must not change its status or give it a
// summary. While a job works, a started message only sets the note, cut to 140 characters; a
// completed one also sets the summary, with the surrounding white space trimmed.
void TstJobList::fixedUpdates()
{
    Job stopped;
    stopped.status = Job::Status::stopped;
    JobUpdates::markTurnCompleted(stopped);
    QCOMPARE(stopped.status, Job::Status::stopped);
    Job done;
    done.status = Job::Status::done;
    JobUpdates::markTurnFailed(done, QStringLiteral("x"));
    QCOMPARE(done.status, Job::Status::done);
    QVERIFY(!done.summary);
    Job working;
    JobUpdates::setAgentMessage(working, QString(200, u'l'), QStringLiteral("item.started"), QStringLiteral(" m "));
    QCOMPARE(working.note.size(), 140);
    QVERIFY(!working.summary);
    JobUpdates::setAgentMessage(working, QStringLiteral("l"), QStringLiteral("item.completed"), QStringLiteral(" m \n"));
    QCOMPARE(working.summary, QStringLiteral("m"));
    JobUpdates::setRunningCommand(working, QString(150, u'c'));
    // 150 characters of command are cut to 100, and the "Running " in front is not counted.
    QCOMPARE(working.note, QStringLiteral("Running ") + QString(100, u'c'));
}

void TstJobList::largestListSurvivesARestart()
{
    // Sixty jobs whose agents each ended on a 7 MiB message, with a note of
    // the same and a summary cut inside a two-unit character.
    JobsFixture f;
    // More slots than jobs, so none of the sixty has to wait for a place.
    f.parallel = 100;
    BackgroundJobs& jobs = f.make();
    const QString huge = QString(7 * 1024 * 1024 / 4, u'x') + QStringLiteral("😀😀😀") + QString(1024, u'é');
    for (int i = 0; i < BackgroundJobs::maxJobs; ++i) {
        const auto job = jobs.startJob(QStringLiteral("Job %1").arg(i), QStringLiteral("b"), std::nullopt, std::nullopt);
        QVERIFY(job);
        jobs.updateJob(job->id, [&](Job& j) {
            JobUpdates::setAgentMessage(j, huge, QStringLiteral("item.completed"), huge);
            JobUpdates::setUsingTool(j, huge, QStringLiteral("tool"));
            // Ended jobs keep their summary on loading. Left working, they would be stopped and
            // get the "Interrupted" text instead, and the comparison at the end would fail.
            j.status = Job::Status::done;
            j.finished = QDateTime::currentDateTimeUtc();
        });
    }
    for (const Job& job : jobs.jobs()) {
        QVERIFY(job.note.size() <= Job::noteLimit);
        QVERIFY(job.summary->toUtf8().size() <= Job::summaryByteLimit);
        // The limit counts UTF-8 bytes, but the cut has to fall between characters. A four-byte
        // emoji that does not fit leaves at most 3 bytes unused, so the size is above the limit
        // less 4.
        QVERIFY(job.summary->toUtf8().size() > Job::summaryByteLimit - 4);
        // Being a plain prefix shows that the cut added nothing, such as an ellipsis or a
        // replacement character.
        QVERIFY(huge.startsWith(*job.summary));
    }
    jobs.flush();
    const QList<Job> before = jobs.jobs();
    f.jobs.reset();

    // A second fixture has a data folder of its own, so only what is in the copied file can reach
    // the new manager.
    JobsFixture g;
    QDir(g.data.path()).mkpath(QStringLiteral("jobs"));
    g.data.writeFile(QStringLiteral("jobs/jobs.json"), f.data.readFile(QStringLiteral("jobs/jobs.json")));
    BackgroundJobs& again = g.make();
    QCOMPARE(again.jobs().size(), BackgroundJobs::maxJobs);
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(again.jobs().at(i).id, before.at(i).id);
        QCOMPARE(again.jobs().at(i).summary, before.at(i).summary);
        QCOMPARE(again.jobs().at(i).note, before.at(i).note);
    }
}

// Nothing here draws, so the test runs without a display.
QTEST_GUILESS_MAIN(TstJobList)
#include "tst_joblist.moc"
