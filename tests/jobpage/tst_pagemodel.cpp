// The page window's model: opening, loading and the refresh, page.md read
// safely, and running a failed job again.
#include "PageFixture.h"
#include "LogTail.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

class TestPageModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The log folder is pinned before any test creates a LogTail, so their log lines land in a
    // folder of this run.
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logFolder.path())); }
    void finishedWithPageStopsAtFirstTick();
    void failedWithoutPageKeepsRefreshing();
    void summaryAloneStopsTheRefresh();
    void workingJobIsFollowed();
    void sameTextChangesNothing();
    void hostilePages_data();
    void hostilePages();
    void unknownJobKeepsThePage();
    void closeStopsTheRefresh();
    void runAgainOpensTheNewRun();
    void runAgainWithoutNewRunCloses();
    void linksPassTheSafeRule();
    void deliverable();

private:
    // Deleted with its contents when the test object goes, so it has to be a member: a local in
    // initTestCase() would be gone before the first test.
    QTemporaryDir m_logFolder;
};

void TestPageModel::finishedWithPageStopsAtFirstTick()
{
    PageFixture f;
    f.make();
    Job job = f.start(QStringLiteral("Trip"));
    f.writePage(job, "# Trip\n");
    job = f.finish(job, Job::Status::done);
    f.page->open(job.id);
    // Opening starts the refresh even for a finished job. It is the tick that finds the job
    // finished with its page present, and stops.
    QVERIFY(f.page->isRefreshing());
    QCOMPARE(f.page->model().source(), QStringLiteral("# Trip\n"));
    f.tick();
    QVERIFY(!f.page->isRefreshing());
}

// A failed job with neither page nor summary may still get its page late, so the status alone must
// not end the refresh.
void TestPageModel::failedWithoutPageKeepsRefreshing()
{
    PageFixture f;
    f.make();
    Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::failed);
    f.page->open(job.id);
    for (int i = 0; i < 4; ++i) {
        f.tick();
        QVERIFY(f.page->isRefreshing());
    }
    // Once the page appears, the next tick stops.
    f.writePage(job, "late");
    f.tick();
    QVERIFY(!f.page->isRefreshing());
    QCOMPARE(f.page->model().source(), QStringLiteral("late"));
}

// A summary counts as something to show, so a finished job without a page stops refreshing as
// well.
void TestPageModel::summaryAloneStopsTheRefresh()
{
    PageFixture f;
    f.make();
    Job job = f.finish(f.start(QStringLiteral("Trip")), Job::Status::stopped, QStringLiteral("Stopped."));
    f.page->open(job.id);
    f.tick();
    QVERIFY(!f.page->isRefreshing());
}

void TestPageModel::workingJobIsFollowed()
{
    PageFixture f;
    f.make();
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    QCOMPARE(f.page->model().status(), QStringLiteral("working"));
    f.writePage(job, "first");
    f.tick();
    QCOMPARE(f.page->model().source(), QStringLiteral("first"));
    // Changes the stored job behind the model's back; the new step is expected in total() after
    // the next tick.
    f.jobs().updateJob(job.id, [](Job& j) { j.steps = {{QStringLiteral("Look"), QStringLiteral("in_progress")}}; });
    f.tick();
    QCOMPARE(f.page->model().total(), 1);
    QVERIFY(f.page->isRefreshing());
    f.finish(job, Job::Status::done);
    f.tick();
    QCOMPARE(f.page->model().status(), QStringLiteral("done"));
    QVERIFY(!f.page->isRefreshing());
}

void TestPageModel::sameTextChangesNothing()
{
    PageFixture f;
    f.make();
    const Job job = f.start(QStringLiteral("Trip"));
    f.writePage(job, "# Trip\nSome words.\n");
    f.page->open(job.id);
    // The spies are attached after open(), so the first filling of the page isn't counted. What
    // follows reads the same text twice, by load() and by tick(), and must send no signal, or
    // views would redraw for nothing.
    QSignalSpy changed(&f.page->model(), &PageModel::changed);
    QSignalSpy inserted(f.page->model().rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy data(f.page->model().rows(), &QAbstractItemModel::dataChanged);
    f.page->load();
    f.tick();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(data.count(), 0);
    // An empty page after text: the blocks become the parse of nothing.
    f.writePage(job, "");
    f.page->load();
    QCOMPARE(f.page->model().source(), QString());
    QVERIFY(f.page->model().blocks().isEmpty());
}

void TestPageModel::hostilePages_data()
{
    QTest::addColumn<QString>("kind");
    // What the empty page says.
    QTest::addColumn<QString>("sentence");
    const QString none = QStringLiteral("\u2068Trip\u2069 finished without a page.");
    // Opening a pipe that has no writer blocks, so a plain read of page.md would freeze the
    // window.
    QTest::newRow("fifo") << QStringLiteral("fifo") << none;
    // The link leads to a device that never ends; reading until the end of the file would not
    // return.
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero") << none;
    // The size is the one refusal with a sentence of its own; the others read like a missing page.
    QTest::newRow("2 MiB") << QStringLiteral("big") << QStringLiteral("\u2068Trip\u2069 wrote a page over 1 MiB, too large to show.");
    // The byte E9 announces a three-byte sequence in UTF-8, but a space follows, so the text is
    // invalid.
    QTest::newRow("not UTF-8") << QStringLiteral("latin1") << none;
    QTest::newRow("a folder") << QStringLiteral("folder") << none;
}

void TestPageModel::hostilePages()
{
    QFETCH(QString, kind);
    QFETCH(QString, sentence);
    PageFixture f;
    f.make();
    Job job = f.start(QStringLiteral("Trip"));
    const QString path = QDir(f.folder(job)).filePath(QStringLiteral("page.md"));
    if (kind == u"fifo")
        QCOMPARE(mkfifo(path.toUtf8().constData(), 0600), 0);
    else if (kind == u"zero")
        QCOMPARE(symlink("/dev/zero", path.toUtf8().constData()), 0);
    else if (kind == u"big")
        f.writePage(job, QByteArray(2 * 1024 * 1024, 'a'));
    else if (kind == u"latin1")
        f.writePage(job, "caf\xe9 au lait");
    else
        QVERIFY(QDir().mkpath(path));
    job = f.finish(job, Job::Status::done, QStringLiteral("Done."));
    LogTail log;
    QElapsedTimer clock;
    clock.start();
    f.page->open(job.id);
    f.page->load();
    // Catches a read that is slow but ends. One that blocks for good would hang in open() or
    // load() and not get here.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(f.page->model().source(), QString());
    QVERIFY(f.page->model().showsEmptyPage());
    QCOMPARE(f.page->model().emptySentence(), sentence);
    const QStringList lines = log.lines().filter(QStringLiteral("job page:"));
    // The page is read twice, by open() and load(), yet the refusal is logged once, so a refresh
    // can't fill the log.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(job.id.toString(QUuid::WithoutBraces).toUpper()));
    // The log line names the job by its id and must not quote what the page contains.
    QVERIFY(!lines.first().contains(QStringLiteral("caf")));
}

void TestPageModel::unknownJobKeepsThePage()
{
    PageFixture f;
    f.make();
    const Job job = f.start(QStringLiteral("Trip"));
    f.writePage(job, "words");
    f.page->open(job.id);
    LogTail log;
    const QUuid unknown = QUuid::createUuid();
    // An id that isn't in the list leaves the shown job, its text and its refresh in place. The
    // two ticks check that the miss is logged once and not repeated.
    f.page->open(unknown);
    f.tick();
    f.tick();
    QCOMPARE(f.page->model().title(), QStringLiteral("\u2068Trip\u2069"));
    QCOMPARE(f.page->model().source(), QStringLiteral("words"));
    QVERIFY(f.page->isRefreshing());
    QCOMPARE(log.lines().filter(QStringLiteral("is not in the list")).size(), 1);
}

void TestPageModel::closeStopsTheRefresh()
{
    PageFixture f;
    f.make();
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    f.page->close();
    QVERIFY(!f.page->isRefreshing());
    f.writePage(job, "new");
    // After close() a tick reads nothing, so the new text stays unseen until startRefresh(), which
    // goes on with the same job without another open().
    f.tick();
    QCOMPARE(f.page->model().source(), QString());
    f.page->startRefresh();
    f.tick();
    QCOMPARE(f.page->model().source(), QStringLiteral("new"));
}

void TestPageModel::runAgainOpensTheNewRun()
{
    PageFixture f;
    f.make();
    // An unrelated job is in the list too, so the title check below shows that the page follows
    // the new run and not just some other job.
    f.start(QStringLiteral("Other"));
    Job failed = f.finish(f.start(QStringLiteral("Trip"), QStringLiteral("Plan it")), Job::Status::failed);
    f.page->open(failed.id);
    f.page->runAgain(failed);
    QCOMPARE(f.deck.seen, QList<QUuid>{failed.id});
    // The new run has an id of its own, and the failed job it replaces is removed from the list.
    const std::optional<QUuid> shown = f.page->model().jobID();
    QVERIFY(shown && *shown != failed.id);
    QCOMPARE(f.page->model().title(), QStringLiteral("\u2068Trip\u2069"));
    QCOMPARE(f.page->model().status(), QStringLiteral("working"));
    QVERIFY(!f.jobs().job(failed.id));
    QVERIFY(f.page->isRefreshing());
}

void TestPageModel::runAgainWithoutNewRunCloses()
{
    PageFixture f;
    f.make();
    Job failed = f.finish(f.start(QStringLiteral("Trip")), Job::Status::failed);
    f.page->open(failed.id);
    // Signed out, no new run can start. The page then closes, and the failed job is still marked
    // as seen.
    f.jobsFixture.signedIn = false;
    f.page->runAgain(failed);
    QVERIFY(!f.page->isRefreshing());
    QCOMPARE(f.deck.seen, QList<QUuid>{failed.id});
}

void TestPageModel::linksPassTheSafeRule()
{
    PageFixture f;
    f.make();
    // Refused in turn are an https address with a private IP, plain http and, further down, a URL
    // containing a space. The final list proves that just the last link was opened.
    f.page->model().openLink(QStringLiteral("https://192.168.0.1/admin"));
    f.page->model().openLink(QStringLiteral("http://example.com/"));
    QVERIFY(f.opened.isEmpty());
    f.page->model().openLink(QStringLiteral("https://example.com/a b"));
    f.page->model().openLink(QStringLiteral("https://example.com/page"));
    QCOMPARE(f.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/page"))});
}

// A file is offered once the job is done: a working job has none, and a failed one gives none
// although it has an output. Of several outputs the first is taken.
void TestPageModel::deliverable()
{
    PageFixture f;
    f.make();
    Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    QCOMPARE(f.page->model().deliverable(), std::nullopt);
    job = f.finish(job, Job::Status::failed, std::nullopt, {"plan.pdf"});
    f.page->load();
    QCOMPARE(f.page->model().deliverable(), std::nullopt);
    job = f.finish(job, Job::Status::done, std::nullopt, {"plan.pdf", "notes.txt"});
    f.page->load();
    QCOMPARE(f.page->model().deliverable(), std::optional<QString>(QStringLiteral("plan.pdf")));
}

QTEST_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
