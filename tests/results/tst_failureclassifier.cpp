#include "jobs/Job.h"
#include "results/JobFailureClassifier.h"

#include <QTest>

using namespace vimsel;

class TstFailureClassifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classify_data();
    void classify();
    void aDoneJobNeverFails();
    void theOutcomeLineIsCleanedAwayFirst();
};

void TstFailureClassifier::classify_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("signIn");
    const QString finish = QStringLiteral("Run it again to finish.");
    const QString over = QStringLiteral("Run it again to start over.");
    QTest::newRow("mid-sentence, capitals")
        << QStringLiteral("THE AGENT COULD NOT BE STARTED: NO SUCH FILE") << QStringLiteral("Couldn't start")
        << QStringLiteral("Couldn't start the job.") << QStringLiteral("Try again in a moment.") << false;
    QTest::newRow("table order wins") << QStringLiteral("It ran out of steps and then stopped unexpectedly.")
                                      << QStringLiteral("Couldn't finish") << QStringLiteral("Stopped partway through.")
                                      << over << false;
    QTest::newRow("answer") << QStringLiteral("Couldn't carry on after your answer (exit 1).")
                            << QStringLiteral("Couldn't finish") << QStringLiteral("Couldn't carry on after your answer.")
                            << finish << false;
    QTest::newRow("budget") << QStringLiteral("The job reached its budget.") << QStringLiteral("Couldn't finish")
                            << QStringLiteral("Stopped at this job's $1 budget.") << finish << false;
    QTest::newRow("steps") << QStringLiteral("It ran out of steps.") << QStringLiteral("Couldn't finish")
                           << QStringLiteral("Stopped at this job's step limit.") << finish << false;
    QTest::newRow("busy") << QStringLiteral("Vimsel was busy with another request.") << QStringLiteral("Couldn't finish")
                          << QStringLiteral("Vimsel was busy.") << QStringLiteral("Run it again in a moment.") << false;
    QTest::newRow("sign in") << QStringLiteral("Please sign in again.") << QStringLiteral("Couldn't start")
                             << QStringLiteral("You're signed out of Vimsel.")
                             << QStringLiteral("Sign in, then run it again. Your brief is kept.") << true;
    QTest::newRow("interrupted") << QStringLiteral("Interrupted when Vimsel restarted at 10:42.")
                                 << QStringLiteral("Interrupted") << QStringLiteral("Interrupted when Vimsel restarted.")
                                 << finish << false;
    QTest::newRow("interrupted after a word")
        << QStringLiteral("Job Interrupted when Vimsel restarted") << QStringLiteral("Couldn't finish")
        << QStringLiteral("Job Interrupted when Vimsel restarted.") << over << false;
    QTest::newRow("empty") << QString() << QStringLiteral("Couldn't finish")
                           << QStringLiteral("Stopped partway through.") << over << false;
    QTest::newRow("only stops") << QStringLiteral("\n...\n") << QStringLiteral("Couldn't finish")
                                << QStringLiteral("Stopped partway through.") << over << false;
    QTest::newRow("first sentence") << QStringLiteral("\n  Network error. Retry later\nmore") << QStringLiteral("Couldn't finish")
                                    << QStringLiteral("Network error.") << over << false;
    QTest::newRow("110 graphemes") << QString(200, u'e') << QStringLiteral("Couldn't finish")
                                   << QString(110, u'e') + u'.' << over << false;
    // Combining marks count with their letter.
    QTest::newRow("graphemes, not units") << QString(120, u'e').replace(u'e', QStringLiteral("e\u0301"))
                                          << QStringLiteral("Couldn't finish")
                                          << QString(110, u'e').replace(u'e', QStringLiteral("e\u0301")) + u'.'
                                          << over << false;
}

void TstFailureClassifier::classify()
{
    QFETCH(QString, summary);
    QFETCH(QString, kind);
    QFETCH(QString, headline);
    QFETCH(QString, line);
    QFETCH(bool, signIn);
    const JobFailure failure =
        JobFailureClassifier::classify(summary.isNull() ? std::nullopt : std::optional<QString>(summary));
    QCOMPARE(failure.kind, kind);
    QCOMPARE(failure.headline, headline);
    QCOMPARE(failure.line, line);
    QCOMPARE(failure.action, signIn ? JobFailure::Action::signIn : JobFailure::Action::runAgain);
}

void TstFailureClassifier::aDoneJobNeverFails()
{
    Job job;
    job.status = Job::Status::done;
    job.summary = QStringLiteral("The agent could not be started.");
    QVERIFY(!JobFailureClassifier::forJob(job));
    job.status = Job::Status::failed;
    QCOMPARE(JobFailureClassifier::forJob(job)->headline, QStringLiteral("Couldn't start the job."));
    job.summary.reset();
    QCOMPARE(JobFailureClassifier::forJob(job)->headline, QStringLiteral("Stopped partway through."));
}

void TstFailureClassifier::theOutcomeLineIsCleanedAwayFirst()
{
    Job job;
    job.status = Job::Status::failed;
    job.summary = QStringLiteral("OUTCOME: {\"outcome\":\"Half of it\"}\nDisk full. Nothing saved");
    QCOMPARE(JobFailureClassifier::forJob(job)->headline, QStringLiteral("Disk full."));
}

QTEST_GUILESS_MAIN(TstFailureClassifier)
#include "tst_failureclassifier.moc"
