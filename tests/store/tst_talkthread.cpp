/*
 * Checks how older exchanges of a conversation are folded into a summary by an AI request.
 * Memory::record() stores an exchange and may start a fold in its TalkThread; the reply becomes
 * the summary, saved with the date of the last turn it covers, and recentExchanges() then begins
 * after that date. The tests drive this through a fixture whose clock they set and whose AI keeps
 * the requests and gives a prepared reply, at once or, with hold set, after release(). Export,
 * import and reset of the saved state are covered as well, since they can happen while a request
 * runs.
 */
#include "LogTail.h"
#include "MemoryFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

const QString threadFile = QString::fromLatin1(TalkThread::fileName);

// Ten exchanges a minute apart, the last one ten minutes ago.
QList<QDateTime> tenDates(const QDateTime& now)
{
    QList<QDateTime> dates;
    // Oldest first: i = 0 lies 1200 seconds before now and i = 9 lies 660 seconds before it.
    for (int i = 0; i < 10; ++i)
        dates.append(now.addSecs(-60 * (20 - i)));
    return dates;
}

} // namespace

// Each test builds its own MemoryFixture, so conversation, clock and AI start afresh. Only the log
// is shared, which is why tests look at its last line or compare its size before and after.
class TestTalkThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_logFolder.reset(); }

    void exportAndImport();
    void importResets_data();
    void importResets();
    void throughDate();

    void foldsOldestTurns();
    void foldPromptCutsEntries();
    void foldNeedsItsConditions_data();
    void foldNeedsItsConditions();
    void oneFoldAtATime();
    void failureWaitsTenMinutes();
    void resultDropped_data();
    void resultDropped();
    void summaryCutTo2400();

private:
    // Held from initTestCase() to cleanupTestCase(), longer than any fixture, because the log
    // outlives the single tests.
    std::unique_ptr<TempDataFolder> m_logFolder;
};

void TestTalkThread::initTestCase()
{
    // The process-wide log stays in one folder for the whole run.
    m_logFolder = std::make_unique<TempDataFolder>();
    // Called for its effect: the log is first asked for here, after the folder exists and before a
    // test builds its fixture.
    DiagnosticLog::shared();
}

void TestTalkThread::exportAndImport()
{
    MemoryFixture f;
    TalkThread& thread = f.memory->thread();
    // No thread file has been written yet, and that exports as an empty text and not as an encoded
    // empty state.
    QCOMPARE(thread.exportText(), QString());

    const TalkThreadState state{QStringLiteral("Planned a trip to Porto."), f.clock.addSecs(-90)};
    QSignalSpy changed(f.memory.get(), &Memory::changed);
    thread.importText(QString::fromUtf8(state.encode()));
    QCOMPARE(thread.load(), state);
    // Importing a valid state neither raises the generation nor emits changed(). The texts in
    // importResets_data() do both.
    QCOMPARE(thread.generation(), 0u);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(thread.exportText(), QString::fromUtf8(state.encode()));
    QCOMPARE(TalkThreadState::decode(thread.exportText().toUtf8()), std::optional(state));

    // The file exists, but an empty summary exports nothing.
    f.write(threadFile, TalkThreadState{QString(), f.clock}.encode());
    QCOMPARE(thread.exportText(), QString());
}

// Four texts that give no usable state. Importing any of them clears what was stored.
void TestTalkThread::importResets_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << QString();
    // The date is present here, so the empty summary alone causes the reset.
    QTest::newRow("empty summary") << QStringLiteral("{\"summary\":\"\",\"through\":760000000}");
    QTest::newRow("no date") << QStringLiteral("{\"summary\":\"s\"}");
    QTest::newRow("not JSON") << QStringLiteral("summary: s");
}

void TestTalkThread::importResets()
{
    QFETCH(QString, text);
    MemoryFixture f;
    // An old state is stored first, so that the missing file afterwards shows a removal.
    f.write(threadFile, TalkThreadState{QStringLiteral("Old."), f.clock}.encode());
    QSignalSpy changed(f.memory.get(), &Memory::changed);
    f.memory->thread().importText(text);
    QVERIFY(!QFile::exists(f.path(threadFile)));
    QCOMPARE(f.memory->thread().generation(), 1u);
    QCOMPARE(changed.size(), 1);
}

void TestTalkThread::throughDate()
{
    // The time has milliseconds, so the comparison also shows that encoding keeps fractions of a
    // second.
    const QDateTime at(QDate(2025, 3, 1), QTime(9, 30, 0, 125), Qt::UTC);
    // The summary is empty and the date is still returned. The last check has no summary key at
    // all and yields nothing, even though "through" is there.
    QCOMPARE(TalkThread::throughDate(QString::fromUtf8(TalkThreadState{QString(), at}.encode())), std::optional(at));
    QCOMPARE(TalkThread::throughDate(QString()), std::nullopt);
    QCOMPARE(TalkThread::throughDate(QStringLiteral("{\"through\":5}")), std::nullopt);
}

// Ten stored exchanges and the new one make eleven. The five oldest, q0 to q4, are folded and the
// latest six stay.
void TestTalkThread::foldsOldestTurns()
{
    MemoryFixture f;
    const QList<QDateTime> dates = tenDates(f.clock);
    f.writeConversation(dates);
    QSignalSpy changed(f.memory.get(), &Memory::changed);

    f.memory->record(QStringLiteral("q10"), QStringLiteral("a10"), std::nullopt, std::nullopt, std::nullopt);
    // The reply is not held back, so the whole fold is over when record() returns and the checks
    // need no waiting.
    QCOMPARE(f.ai.requests.size(), 1);
    QCOMPARE(f.ai.requests[0].first, f.ai.prompt);
    QCOMPARE(f.ai.requests[0].second, QStringLiteral("Summary so far:\n(none)\n\nNew turns (oldest first):\n"
                                                     "User: q0\nVimsel: a0\nUser: q1\nVimsel: a1\nUser: q2\nVimsel: a2\n"
                                                     "User: q3\nVimsel: a3\nUser: q4\nVimsel: a4"));

    // dates[4] is the date of q4, the last turn in the request. The next fold and
    // recentExchanges() start after it.
    QCOMPARE(f.memory->thread().load(), (TalkThreadState{QStringLiteral("The user planned a trip."), dates[4]}));
    QCOMPARE(f.memory->recentExchanges().size(), 6);
    QCOMPARE(f.memory->recentExchanges().first().question, QStringLiteral("q5"));
    // Recording the exchange and storing the summary together give a single signal.
    QCOMPARE(changed.size(), 1);
    QVERIFY(!f.memory->thread().isFolding());
    QCOMPARE(LogTail::all().last(), QStringLiteral("talk: folded 5 turns into the thread summary"));

    // The next fold carries the summary so far and starts after it.
    f.ai.reply.text = QStringLiteral("Trip, then packing.");
    // Six exchanges are left, so q11 to q15 bring the number to eleven again and only the last of
    // them starts the second fold.
    for (int i = 11; i < 16; ++i) {
        // Moves the clock on so that each exchange gets a later date of its own, as the folded
        // part is marked off by a date.
        f.clock = f.clock.addSecs(1);
        f.memory->record(QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i), std::nullopt, std::nullopt,
                         std::nullopt);
    }
    QCOMPARE(f.ai.requests.size(), 2);
    QVERIFY(f.ai.requests[1].second.startsWith(
        QStringLiteral("Summary so far:\nThe user planned a trip.\n\nNew turns (oldest first):\nUser: q5\n")));
    QCOMPARE(f.memory->recentExchanges().size(), 6);
    QCOMPARE(f.memory->thread().load().summary, QStringLiteral("Trip, then packing."));
}

void TestTalkThread::foldPromptCutsEntries()
{
    const QDateTime at(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    const QString question = QString(700, QLatin1Char('q'));
    const QList<MemoryExchange> turns{
        {at, question, QString(650, QLatin1Char('a')), QStringLiteral("Xcode"), std::nullopt, std::nullopt},
        {at, QStringLiteral("short"), QStringLiteral("fine"), std::nullopt, QStringLiteral("map"), std::nullopt}};
    // Each entry is cut to 600 characters, and the app name counts towards that: "(Xcode) " takes
    // 8, which leaves 592 of the 700 letters of the question. The answer has no prefix and keeps
    // 600 of its 650.
    QCOMPARE(TalkThread::foldPrompt(QStringLiteral("So far."), turns),
             QStringLiteral("Summary so far:\nSo far.\n\nNew turns (oldest first):\nUser: (Xcode) ")
                 + QString(592, QLatin1Char('q')) + QStringLiteral("\nVimsel: ") + QString(600, QLatin1Char('a'))
                 + QStringLiteral("\nUser: short\nVimsel: fine [showed: map]"));
}

void TestTalkThread::foldNeedsItsConditions_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("freshStart"); // a fresh start before the third exchange
    // Nine earlier exchanges and the new one make ten, one fewer than foldsOldestTurns() needs.
    QTest::newRow("ten in all") << 9 << true << false;
    QTest::newRow("signed out") << 10 << false << false;
    // Eleven exchanges are stored, but the two before the fresh start do not count, which leaves
    // nine.
    QTest::newRow("older turns before a fresh start") << 10 << true << true;
}

void TestTalkThread::foldNeedsItsConditions()
{
    QFETCH(int, earlier);
    QFETCH(bool, signedIn);
    QFETCH(bool, freshStart);
    MemoryFixture f;
    // Drops from the front: with 9 earlier exchanges mid(1) leaves out the oldest, with 10 mid(0)
    // keeps them all.
    f.writeConversation(tenDates(f.clock).mid(10 - earlier));
    f.ai.signedIn = signedIn;
    // The fresh start falls just after the second exchange, and the third follows about a minute
    // after the second.
    if (freshStart)
        f.preferences.setValue(QLatin1String(Memory::freshSinceKey),
                               double(tenDates(f.clock)[1].toSecsSinceEpoch()) + 1);
    f.memory->record(QStringLiteral("q"), QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt);
    QVERIFY(f.ai.requests.isEmpty());
    QVERIFY(!QFile::exists(f.path(threadFile)));
}

void TestTalkThread::oneFoldAtATime()
{
    MemoryFixture f;
    f.writeConversation(tenDates(f.clock));
    f.ai.hold = true;
    f.memory->record(QStringLiteral("q10"), QStringLiteral("a10"), std::nullopt, std::nullopt, std::nullopt);
    QVERIFY(f.memory->thread().isFolding());
    f.clock = f.clock.addSecs(1);
    // There are twelve exchanges now, enough for a fold, but the running one keeps a second
    // request from being sent.
    f.memory->record(QStringLiteral("q11"), QStringLiteral("a11"), std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(f.ai.requests.size(), 1);

    // The spy has to exist before release(), or the signal could be missed.
    QSignalSpy finished(&f.memory->thread(), &TalkThread::foldFinished);
    f.ai.release();
    QVERIFY(finished.wait(10000));
    QVERIFY(!f.memory->thread().isFolding());
    // Twelve less the five in the request. The exchange recorded while the request ran is not
    // swallowed by its result.
    QCOMPARE(f.memory->recentExchanges().size(), 7);
}

void TestTalkThread::failureWaitsTenMinutes()
{
    MemoryFixture f;
    f.writeConversation(tenDates(f.clock));
    // A failed request has no text and carries the message that is expected in the log.
    f.ai.reply = {std::nullopt, QStringLiteral("The AI service timed out.")};
    const QDateTime failedAt = f.clock;
    f.memory->record(QStringLiteral("q10"), QStringLiteral("a10"), std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(f.memory->thread().notBefore(), failedAt.addSecs(600));
    QCOMPARE(LogTail::all().last(), QStringLiteral("talk: thread fold failed: The AI service timed out."));
    QVERIFY(!f.memory->thread().isFolding());
    QVERIFY(!QFile::exists(f.path(threadFile)));

    f.ai.reply = {QStringLiteral("Summary."), QString()};
    f.recordAt(failedAt.addSecs(600), QStringLiteral("at ten past"));
    // At exactly 600 seconds the wait still holds; the clock has to be past notBefore(), as it is
    // at 601.
    QCOMPARE(f.ai.requests.size(), 1);
    f.recordAt(failedAt.addSecs(601), QStringLiteral("just after"));
    QCOMPARE(f.ai.requests.size(), 2);
    QCOMPARE(f.memory->thread().load().summary, QStringLiteral("Summary."));
}

void TestTalkThread::resultDropped_data()
{
    QTest::addColumn<QString>("during"); // what happens while the request runs
    QTest::addColumn<QString>("reply");
    // Nothing happens during this request: the reply itself, made of white space only, is the
    // reason to drop it.
    QTest::newRow("blank reply") << QString() << " \n\t";
    QTest::newRow("fresh start") << "reset" << "Summary.";
    QTest::newRow("conversation forgotten") << "clear" << "Summary.";
    QTest::newRow("summary downloaded") << "import" << "Summary.";
}

void TestTalkThread::resultDropped()
{
    QFETCH(QString, during);
    QFETCH(QString, reply);
    MemoryFixture f;
    f.writeConversation(tenDates(f.clock));
    f.ai.hold = true;
    f.ai.reply = {reply, QString()};
    f.memory->record(QStringLiteral("q10"), QStringLiteral("a10"), std::nullopt, std::nullopt, std::nullopt);
    QVERIFY(f.memory->thread().isFolding());

    // A valid import left generation() at 0 in exportAndImport(), so comparing generations alone
    // would not notice this case.
    const TalkThreadState downloaded{QStringLiteral("From another machine."), f.clock.addSecs(-30)};
    if (during == QLatin1String("reset"))
        f.memory->thread().reset();
    else if (during == QLatin1String("clear"))
        f.memory->clearConversation();
    else if (during == QLatin1String("import"))
        f.memory->thread().importText(QString::fromUtf8(downloaded.encode()));
    // Taken after the interruption and before the reply, because reset, clearing and import may
    // change these values themselves. From here on the late reply must change nothing, so a
    // downloaded summary survives. A dropped reply also writes no log line, unlike a failed
    // request.
    const QByteArray before = f.read(threadFile);
    const qint64 changes = f.memory->changeCount();
    const qsizetype logLines = LogTail::all().size();

    QSignalSpy finished(&f.memory->thread(), &TalkThread::foldFinished);
    f.ai.release();
    QVERIFY(finished.wait(10000));
    QVERIFY(!f.memory->thread().isFolding());
    QCOMPARE(f.read(threadFile), before);
    QCOMPARE(f.memory->changeCount(), changes);
    QCOMPARE(LogTail::all().size(), logLines);
    // Nothing waits: the next exchange may fold at once.
    QCOMPARE(f.memory->thread().notBefore(), TalkThreadState::distantPast());
}

void TestTalkThread::summaryCutTo2400()
{
    MemoryFixture f;
    f.writeConversation(tenDates(f.clock));
    QString summary;
    // Each round adds a letter and a combining accent, which are two QChars but one visible
    // character. The summary thus has 2401 characters in 4802 QChars.
    for (int i = 0; i < 2401; ++i)
        summary += QStringLiteral("e\u0301");
    f.ai.reply = {QStringLiteral("\n  ") + summary + QStringLiteral("  \n"), QString()};
    f.memory->record(QStringLiteral("q10"), QStringLiteral("a10"), std::nullopt, std::nullopt, std::nullopt);
    // Only the last pair is gone, leaving 4800 QChars. The limit therefore counts visible
    // characters, does not split a letter from its accent, and applies after the outer white space
    // is trimmed.
    QCOMPARE(f.memory->thread().load().summary, summary.left(summary.size() - 2));
}

QTEST_GUILESS_MAIN(TestTalkThread)
#include "tst_talkthread.moc"
