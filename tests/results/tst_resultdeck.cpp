/*
 * Checks which finished jobs become cards in the result deck and how the ones put away are
 * remembered. A job's key, its id and finish time, goes into a JSON list in the preference
 * seenJobResults, and a job whose key is listed gets no card. Each test that makes a deck fills
 * the fixture first and then calls make(), because the deck reads the stored list when it is made.
 * From there a test works through markSeen(), step() and show() and compares the cards, the index
 * or the stored text.
 */
#include "ResultsFixture.h"

#include "LogTail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

class TstResultDeck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this slot before the tests and skips them if it fails, so the log folder is
    // pinned before the first deck is made.
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logs.path())); }
    void keys_data();
    void keys();
    void aFirstRunSeedsOnlyWithoutTheKey();
    void seenKeysReadBack_data();
    void seenKeysReadBack();
    void aLongListKeepsTheListedJobs();
    void garbageStopsTheSeedingAndIsReplaced();
    void stoppedByTheUserIsNoResult();
    void interruptedJobsAreOneCardAndGoTogether();
    void stepsWrapAndShowBringsForward();
    void itsNoticeComesOneTurnLater();
    void aJobThatFinishesAgainIsNewsAgain();

private:
    QTemporaryDir m_logs;
};

namespace {

// Reads the list back from the preferences, not from the deck, and sorts it so the saved order
// doesn't matter. A missing key or text that isn't a JSON array gives an empty list.
QStringList storedKeys(Preferences& preferences)
{
    QStringList keys;
    const QJsonArray array =
        QJsonDocument::fromJson(preferences.value(QStringLiteral("seenJobResults")).toString().toUtf8()).array();
    for (const QJsonValue& key : array)
        keys.append(key.toString());
    keys.sort();
    return keys;
}

} // namespace

void TstResultDeck::keys_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<qint64>("finished");
    QTest::addColumn<QString>("key");
    QTest::newRow("after 1970") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}") << qint64(1766140800123)
                                << QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E@1766140800123");
    // Times before 1970 count in negative milliseconds, and the key keeps the sign: 1.5 seconds
    // before gives @-1500.
    QTest::newRow("before 1970") << QStringLiteral("{7c9e6679-7425-40de-944b-e07fc1f90ae7}") << qint64(-1500)
                                 << QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7@-1500");
}

void TstResultDeck::keys()
{
    QFETCH(QString, uuid);
    QFETCH(qint64, finished);
    QFETCH(QString, key);
    QCOMPARE(ResultDeck::resultKey(QUuid(uuid), QDateTime::fromMSecsSinceEpoch(finished, Qt::UTC)), key);
    // Without a finish, the start counts.
    Job job;
    job.id = QUuid(uuid);
    job.started = QDateTime::fromMSecsSinceEpoch(finished, Qt::UTC);
    QCOMPARE(ResultDeckService::resultKey(job), key);
    // A finish one millisecond after the start must change the key, which shows that the finish
    // wins over the start when both are set.
    job.finished = job.started.addMSecs(1);
    QVERIFY(ResultDeckService::resultKey(job) != key);
}

void TstResultDeck::aFirstRunSeedsOnlyWithoutTheKey()
{
    {
        ResultsFixture f;
        const Job done = f.add(QStringLiteral("Old news"));
        ResultDeckService& deck = f.make();
        QVERIFY(deck.cards().isEmpty());
        // Making the deck was enough to save the key of the job it found; nothing was marked here.
        QCOMPARE(storedKeys(*f.preferences), QStringList{ResultDeckService::resultKey(done)});
    }
    {
        ResultsFixture f;
        // An empty list still counts as stored, so the job below is not taken as already seen.
        f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
        f.add(QStringLiteral("News"));
        ResultDeckService& deck = f.make();
        QCOMPARE(deck.cards().size(), 1);
        QVERIFY(storedKeys(*f.preferences).isEmpty());
    }
}

void TstResultDeck::seenKeysReadBack_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("300") << 300;
}

// The stored keys read back as written; put away, a result stays away in
// a deck made again on the same file (past 300 keys, only listed jobs'
// keys are kept).
void TstResultDeck::seenKeysReadBack()
{
    QFETCH(int, count);
    ResultsFixture f;
    QSet<QString> written;
    QJsonArray keys;
    for (int i = 0; i < count; ++i) {
        // Random ids, so none of these keys belongs to the two jobs added below and both still get
        // their cards.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("@%1").arg(i);
        written.insert(key);
        keys.append(key);
    }
    f.preferences->setString(QStringLiteral("seenJobResults"),
                             QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
    const Job kept = f.add(QStringLiteral("Kept"), Job::Status::done, 30);
    f.add(QStringLiteral("Other"), Job::Status::done, 60);
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.seen(), written);
    QCOMPARE(deck.cards().size(), 2);
    deck.markSeen(kept.id);
    QCOMPARE(deck.cards().size(), 1);
    written.insert(ResultDeckService::resultKey(kept));
    // 300 stored keys and this one make 301, so the save drops the 300 made-up ones; with 0 or 1
    // stored, the set just grows to 1 or 2.
    if (written.size() > ResultDeckService::pruneAbove)
        written = {ResultDeckService::resultKey(kept)};
    // The deck goes before the preferences it was made with. A new Preferences on the same path
    // then makes the comparison cover the file.
    f.deck.reset();
    f.preferences.reset();
    f.preferences = std::make_unique<Preferences>(f.config.filePath(QStringLiteral("preferences.conf")));
    ResultDeckService& again = f.make();
    QCOMPARE(again.seen(), written);
    QCOMPARE(again.cards().size(), 1);
    QCOMPARE(again.cards().constFirst().title, QStringLiteral("Other"));
}

void TstResultDeck::aLongListKeepsTheListedJobs()
{
    ResultsFixture f;
    QJsonArray gone;
    for (int i = 0; i < 300; ++i)
        gone.append(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("@1"));
    f.preferences->setString(QStringLiteral("seenJobResults"),
                             QString::fromUtf8(QJsonDocument(gone).toJson(QJsonDocument::Compact)));
    const Job listed = f.add(QStringLiteral("Listed"));
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.seen().size(), 300);
    // The 301st key: the save keeps only keys of jobs still listed.
    deck.markSeen(listed.id);
    QCOMPARE(storedKeys(*f.preferences), QStringList{ResultDeckService::resultKey(listed)});
}

void TstResultDeck::garbageStopsTheSeedingAndIsReplaced()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("{not json"));
    const Job first = f.add(QStringLiteral("First"));
    f.add(QStringLiteral("Second"), Job::Status::done, 300);
    LogTail log;
    ResultDeckService& deck = f.make();
    DiagnosticLog::shared().flush();
    QCOMPARE(log.takeNew().size(), 1);
    QCOMPARE(deck.cards().size(), 2);
    // Reading alone leaves the broken text as it was; the first save, in markSeen() below,
    // replaces it.
    QCOMPARE(f.preferences->value(QStringLiteral("seenJobResults")).toString(), QStringLiteral("{not json"));
    deck.markSeen(first.id);
    QCOMPARE(storedKeys(*f.preferences), QStringList{ResultDeckService::resultKey(first)});
}

void TstResultDeck::stoppedByTheUserIsNoResult()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    // With exactly this summary a stopped job gets no card; the next one, with more text after it,
    // does.
    f.add(QStringLiteral("Stopped"), Job::Status::stopped, 60, QStringLiteral("Stopped."));
    f.add(QStringLiteral("Stopped late"), Job::Status::stopped, 70, QStringLiteral("Stopped. Later"));
    // 2 * 86400 seconds is two days back, too old for a card even though the job is done.
    f.add(QStringLiteral("Yesterday"), Job::Status::done, 2 * 86400);
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.cards().size(), 1);
    QCOMPARE(deck.cards().constFirst().title, QStringLiteral("Stopped late"));
}

void TstResultDeck::interruptedJobsAreOneCardAndGoTogether()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    const QString cut = QStringLiteral("Interrupted when Vimsel restarted.");
    f.add(QStringLiteral("Done"), Job::Status::done, 30);
    const Job a = f.add(QStringLiteral("A"), Job::Status::failed, 60, cut);
    f.add(QStringLiteral("B"), Job::Status::failed, 90, cut);
    ResultDeckService& deck = f.make();
    QCOMPARE(deck.cards().size(), 2);
    QCOMPARE(deck.interruptedResults().size(), 2);
    // The group stands where its newest job would: 60 seconds back, so after Done at 30.
    QCOMPARE(deck.cards().at(1).id, a.id);
    deck.markSeen(a.id);
    QCOMPARE(deck.cards().size(), 1);
    QCOMPARE(deck.cards().constFirst().title, QStringLiteral("Done"));
}

void TstResultDeck::stepsWrapAndShowBringsForward()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    f.add(QStringLiteral("One"), Job::Status::done, 10);
    f.add(QStringLiteral("Two"), Job::Status::done, 20);
    const Job three = f.add(QStringLiteral("Three"), Job::Status::done, 30);
    ResultDeckService& deck = f.make();
    // From index 0 of three cards, one step back lands on 2, and one step on from there returns to
    // 0.
    deck.step(-1);
    QCOMPARE(deck.index(), 2);
    deck.step(1);
    QCOMPARE(deck.index(), 0);
    deck.show(three.id);
    QCOMPARE(deck.index(), 2);
    // Putting the last card away keeps the index on the deck.
    deck.markSeen(three.id);
    QCOMPARE(deck.index(), 1);
    deck.markSeen(deck.cards().at(0).id);
    // With one card left a step has nowhere to go, so the index stays 0.
    deck.step(1);
    QCOMPARE(deck.index(), 0);
}

void TstResultDeck::itsNoticeComesOneTurnLater()
{
    ResultsFixture f;
    f.add(QStringLiteral("One"));
    ResultDeckService& deck = f.make();
    QSignalSpy changed(&deck, &ResultDeck::changed);
    Q_EMIT f.jobs().jobsChanged();
    // Still zero right after the signal: the deck answers from the event loop, not inside the
    // emit.
    QCOMPARE(changed.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
    // Gone before its turn, it sends nothing.
    Q_EMIT f.jobs().jobsChanged();
    f.deck.reset();
    // Runs the event loop, so a notice still queued by the deleted deck would come out here.
    QTest::qWait(0);
}

void TstResultDeck::aJobThatFinishesAgainIsNewsAgain()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& job = f.add(QStringLiteral("Again"));
    const QString before = ResultDeckService::resultKey(job);
    ResultDeckService& deck = f.make();
    deck.markSeen(job.id);
    QVERIFY(deck.isSeen(before));
    QVERIFY(deck.cards().isEmpty());
    // The finish is part of the key, so 120 seconds later makes a key that was never marked, and
    // the old one no longer covers the job.
    job.finished = job.finished->addSecs(120);
    QVERIFY(!deck.isSeen(ResultDeckService::resultKey(job)));
}

QTEST_GUILESS_MAIN(TstResultDeck)
#include "tst_resultdeck.moc"
