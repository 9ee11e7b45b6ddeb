/*
 * Runs JobsFromTalk against a recorded assistant whose state is a set of plain fields and whose
 * time moves only when a test advances the clock. One half covers starting a job: the checks, the
 * hand-over to the manager, then chip, bubble and answer. The other covers a finished job, which
 * is refused and left to its notice, queued while the assistant is busy, or talked about in an
 * event turn. That turn is reserved first, then the page is read, and only then does the turn
 * open.
 */
#include "FakeClock.h"

#include "talk/JobsFromTalk.h"

#include <QTest>

using namespace vimsel;
using State = AssistantController::State;
using Kind = State::Kind;

namespace {

// The assistant around the jobs, recorded.
struct Bench {
    // Declared first and therefore destroyed last, after the jobs that schedule work on it.
    test::FakeClock clock;
    bool signedIn = true;
    bool agentFound = true;
    int running = 0;
    bool managerTakes = true;
    bool guideLive = false;
    bool speakAnswers = true;
    bool quiet = false;
    bool speaking = false;
    bool turnRunning = false;
    State state;
    // Starts at 4 so that the turn reserved for an event has a recognisable number, 5.
    int talkRun = 4;
    std::optional<int> eventTurn;
    int answered = 0;
    bool turnAnswers = true;
    bool turnOpens = true;
    QStringList said, chips, bubbles, started, spoken, dismissed;
    QList<std::pair<QString, QString>> turns;  // question, event
    // Built at the end of the constructor, once the services are filled in. These capture this, so
    // a bench cannot be copied or moved.
    std::unique_ptr<JobsFromTalk> jobs;

    Bench()
    {
        JobsFromTalk::Services s;
        s.canUseAgent = [this] { return signedIn; };
        s.canUseAI = [this] { return signedIn; };
        s.agentFound = [this] { return agentFound; };
        s.runningJobs = [this] { return running; };
        s.startJob = [this](QString title, QString brief, std::optional<Helper> helper,
                            std::optional<JobsFromTalk::Screen> screen) {
            // The four arguments are joined into one string, with an empty part for a missing
            // helper or screen, for example "Desks|b|Scout|screen". The call is recorded even when
            // the manager then refuses.
            started << title + u'|' + brief + u'|' + (helper ? helper->name : QString()) + u'|'
                    + (screen ? screen->text : QString());
            return managerTakes;
        };
        s.showLaunchChip = [this](QString text) { chips << text; };
        s.showBubble = [this](QString text) { bubbles << text; };
        s.say = [this](QString text) { said << text; };
        s.state = [this] { return state; };
        s.setState = [this](State next) { state = next; };
        s.guideLive = [this] { return guideLive; };
        s.speakAnswers = [this] { return speakAnswers; };
        s.shouldStayQuiet = [this] { return quiet; };
        // A reserved event turn counts as running from the moment it is set, so the assistant is
        // not taken for free while the page is still being read.
        s.turnRunning = [this] { return turnRunning || eventTurn.has_value(); };
        s.speaking = [this] { return speaking; };
        s.dismiss = [this] { dismissed << QStringLiteral("dismiss"); };
        s.talkRun = [this] { return talkRun; };
        s.eventTurn = [this] { return eventTurn; };
        s.setEventTurn = [this](std::optional<int> run) { eventTurn = run; };
        s.answered = [this] { return answered; };
        s.readPage = [this](QString folder) -> QCoro::Task<QString> {
            // The short delay opens the gap between reserving the turn and opening it, in which a
            // newer turn can step in.
            co_await clock.sleep(0.1);
            co_return QStringLiteral("page of ") + folder;
        };
        s.performEventTurn = [this](QString question, QString event) -> QCoro::Task<> {
            // Leaves the run counter and the reservation untouched, so whoever reserved the turn
            // has to release it.
            if (!turnOpens)
                co_return;
            // Opening the turn moves the counter from 4 to 5, the number that was reserved for it.
            ++talkRun;
            turns.append({question, event});
            co_await clock.sleep(1);
            // This counter is how the caller can tell, after the turn, whether an answer came. If
            // it has not moved, the job is spoken instead.
            if (turnAnswers)
                ++answered;
            // Clearing the reservation and going idle make the assistant free again for a queued
            // job.
            eventTurn.reset();
            state = State::idle();
        };
        s.speakResult = [this](const JobTalk::Job& job) { spoken << job.title; };
        s.after = [this](double seconds, std::function<void()> work) { clock.after(seconds, std::move(work)); };
        jobs = std::make_unique<JobsFromTalk>(s);
    }

    static JobTalk::Job job(const QString& title)
    {
        JobTalk::Job out;
        out.title = title;
        out.status = JobTalk::Status::done;
        out.summary = QStringLiteral("Found three.");
        out.folder = QStringLiteral("/jobs/") + title;
        return out;
    }
};

const QString busySentence
    = QStringLiteral("Three jobs are already running. I'll be able to take this one when one of them finishes.");

} // namespace

class JobsFromTalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startingAJob_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("agentFound");
        QTest::addColumn<int>("running");
        QTest::addColumn<bool>("managerTakes");
        QTest::addColumn<bool>("startedOne");
        QTest::addColumn<QString>("refusal");
        const QString signedOut = JobsFromTalk::signedOutSentence();
        // The limit is three at a time: with two running a third is taken, with three running the
        // next is refused with a sentence.
        QTest::newRow("third while two run") << true << true << 2 << true << true << QString();
        QTest::newRow("fourth while three run") << true << true << 3 << true << false << busySentence;
        QTest::newRow("signed out") << false << true << 0 << true << false << signedOut;
        // Both conditions fail here, and the expected sentence shows that being signed out is
        // reported ahead of the missing program.
        QTest::newRow("signed out, no agent program") << false << false << 0 << true << false << signedOut;
        // Names the program and how to install it.
        QTest::newRow("no agent program") << true << false << 0 << true << false
                                          << QStringLiteral("Background jobs need the Codex agent program, and it "
                                                            "isn't installed. Install it with \u201cnpm install -g "
                                                            "--prefix ~/.local @openai/codex@0.169.0\u201d, then ask "
                                                            "again.");
        // The checks pass but the manager says no, so neither a sentence nor a chip, bubble or
        // answer may appear.
        QTest::newRow("the manager refuses, silently") << true << true << 0 << false << false << QString();
    }

    void startingAJob()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, agentFound);
        QFETCH(int, running);
        QFETCH(bool, managerTakes);
        QFETCH(bool, startedOne);
        QFETCH(QString, refusal);
        Bench bench;
        bench.signedIn = signedIn;
        bench.agentFound = agentFound;
        bench.running = running;
        bench.managerTakes = managerTakes;
        bench.jobs->startBackgroundJob(QStringLiteral("Desks"), QStringLiteral("compare desks"), std::nullopt,
                                       std::nullopt);
        QCOMPARE(bench.said, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // U+2068 and U+2069 isolate the title, so that right-to-left text in it cannot reorder the
        // words around it.
        QCOMPARE(bench.chips, startedOne ? QStringList{QStringLiteral("\u2068Desks\u2069")} : QStringList());
        QCOMPARE(bench.bubbles, startedOne ? QStringList{QStringLiteral("Started: \u2068Desks\u2069")} : QStringList());
        // A refused start must leave the state as it was, which is idle on a fresh bench.
        QCOMPARE(bench.state, startedOne ? State::of(Kind::answer, QStringLiteral("Working on \u201c\u2068Desks\u2069\u201d in the "
                                                                                  "background. Rest on the notch to "
                                                                                  "watch it."))
                                         : State::idle());
    }

    // A job's title and its helper's name stand isolated in the bubble and
    // the answer, without their controls; the chip shows them as they are.
    void namesStayInsideTheirSentences()
    {
        Bench bench;
        Helper scout;
        // U+202E would reverse the text after it. It is removed from the name, which leaves
        // "Scout".
        scout.name = QStringLiteral("Sc\u202Eout");
        const QString title = QStringLiteral("De\u2067sks\n") + QChar(0xD800);
        bench.jobs->startBackgroundJob(title, QStringLiteral("b"), scout,
                                       JobsFromTalk::Screen{QByteArrayLiteral("JPEG"), QStringLiteral("screen")});
        QCOMPARE(bench.bubbles, QStringList{QStringLiteral("\u2068Scout\u2069 is on it: \u2068Desks \uFFFD\u2069")});
        QCOMPARE(bench.state, State::of(Kind::answer, QStringLiteral("Working on \u201c\u2068Desks \uFFFD\u2069\u201d in the "
                                                                     "background. Rest on the notch to watch it.")));
    }

    void aHelpersJobKeepsAnAnswerOnShow()
    {
        Bench bench;
        // An answer is already on show, unlike in the test above, where the idle state gave way to
        // the "Working on" text. Chip and bubble alone bring the news, and the answer stays.
        bench.state = State::of(Kind::answer, QStringLiteral("Here you go."));
        Helper scout;
        scout.name = QStringLiteral("Scout");
        bench.jobs->startBackgroundJob(QStringLiteral("Desks"), QStringLiteral("b"), scout,
                                       JobsFromTalk::Screen{QByteArrayLiteral("JPEG"), QStringLiteral("screen")});
        QCOMPARE(bench.started, QStringList{QStringLiteral("Desks|b|Scout|screen")});
        QCOMPARE(bench.chips, QStringList{QStringLiteral("\u2068Scout\u2069: \u2068Desks\u2069")});
        QCOMPARE(bench.bubbles, QStringList{QStringLiteral("\u2068Scout\u2069 is on it: \u2068Desks\u2069")});
        QCOMPARE(bench.state, State::of(Kind::answer, QStringLiteral("Here you go.")));
    }

    void whenTheJobIsLeftToItsNotice_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("a live guide") << QStringLiteral("guide");
        QTest::newRow("spoken answers off") << QStringLiteral("speakAnswers");
        QTest::newRow("on a call or in Focus") << QStringLiteral("quiet");
        QTest::newRow("signed out") << QStringLiteral("signedOut");
    }

    void whenTheJobIsLeftToItsNotice()
    {
        QFETCH(QString, why);
        Bench bench;
        // Each row turns just one switch and leaves the others at values that allow a turn, so the
        // refusal can be put down to that switch.
        bench.guideLive = why == QLatin1String("guide");
        bench.speakAnswers = why != QLatin1String("speakAnswers");
        bench.quiet = why == QLatin1String("quiet");
        bench.signedIn = why != QLatin1String("signedOut");
        // False tells the caller that the job was not taken. The clock is moved on afterwards to
        // show that it was not quietly queued either.
        QVERIFY(!bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Trip"))));
        bench.clock.advance(3);
        QVERIFY(bench.turns.isEmpty());
        QCOMPARE(bench.state, State::idle());
    }

    void aFreeAssistantTalksAboutTheJob_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("the turn answers") << true;
        QTest::newRow("no answer: the notice speaks") << false;
    }

    void aFreeAssistantTalksAboutTheJob()
    {
        QFETCH(bool, answers);
        Bench bench;
        bench.turnAnswers = answers;
        QVERIFY(bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Trip"))));
        QCOMPARE(bench.dismissed.size(), 1);
        // The clock has not moved yet, so this is the state during the reading of the page: the
        // thinking text is up and the turn is reserved, but it has not opened.
        QCOMPARE(bench.state, State::of(Kind::thinking, QStringLiteral("Looking at the result\u2026")));
        // The next run number, 4 + 1.
        QCOMPARE(bench.eventTurn, std::optional<int>(5));
        // Long enough for the page at 0.1 s and the turn that follows it for 1 s.
        bench.clock.advance(2);
        QCOMPARE(bench.turns.size(), 1);
        QCOMPARE(bench.turns[0].first, QStringLiteral("(Vimsel) The background job \"Trip\" just finished."));
        QVERIFY(bench.turns[0].second.startsWith(QStringLiteral("Event: the background job \"Trip\" just finished.")));
        // The page text carries the job's folder, which shows that it was read from there and put
        // into the event.
        QVERIFY(bench.turns[0].second.contains(QStringLiteral("Page:\npage of /jobs/Trip\n")));
        QCOMPARE(bench.spoken, answers ? QStringList() : QStringList{QStringLiteral("Trip")});
    }

    // A typed question while the page is read supersedes the event turn.
    void aNewerTurnEndsItSilently()
    {
        Bench bench;
        QVERIFY(bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Trip"))));
        // Does what a newer turn would do: the reservation is dropped and the run counter moves on
        // while the page is still being read.
        bench.eventTurn.reset();
        ++bench.talkRun;
        bench.clock.advance(3);
        QVERIFY(bench.turns.isEmpty());
        // Being superseded differs from getting no answer: the job is not spoken as a fallback,
        // since that would talk over the newer turn.
        QVERIFY(bench.spoken.isEmpty());
    }

    // Signed out between the decision and the turn: no turn opens, and the
    // assistant is free again for the next job.
    void aTurnThatNeverOpensFreesTheAssistant()
    {
        Bench bench;
        bench.turnOpens = false;
        QVERIFY(bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Trip"))));
        bench.clock.advance(1);
        // The stub returned without clearing the reservation, so it was released by the jobs
        // themselves. Left in place, it would make turnRunning report true from then on.
        QVERIFY(!bench.eventTurn);
        QCOMPARE(bench.spoken, QStringList{QStringLiteral("Trip")});
    }

    // Finished while an answer is still spoken: queued, then talked about
    // once speech stops.
    void aBusyAssistantQueuesTheJob()
    {
        Bench bench;
        bench.speaking = true;
        // Queuing also counts as taking the job, so the result is true although nothing is said
        // yet.
        QVERIFY(bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Trip"))));
        QCOMPARE(bench.jobs->announcements().waiting(), 1);
        QCOMPARE(bench.state, State::idle());
        bench.clock.advance(5);
        QVERIFY(bench.turns.isEmpty());
        bench.speaking = false;
        // Tries come 2 s apart, so those at 2 and 4 s found the assistant speaking. The one at 6 s
        // succeeds, and by 7.5 s the turn has opened.
        bench.clock.advance(2.5);
        QCOMPARE(bench.jobs->announcements().waiting(), 0);
        QCOMPARE(bench.turns.size(), 1);
        // A busy state (listening) sends it back to the queue.
        bench.clock.advance(2);
        // The 2 s before this let the first turn end, so it is the listening state alone that
        // makes the assistant busy here.
        bench.state = State::of(Kind::listening);
        QVERIFY(bench.jobs->talkAboutFinishedJob(Bench::job(QStringLiteral("Second"))));
        QCOMPARE(bench.jobs->announcements().waiting(), 1);
        bench.state = State::idle();
        bench.clock.advance(2.5);
        QCOMPARE(bench.turns.size(), 2);
    }
};

// A core application is enough, as nothing here opens a window.
QTEST_GUILESS_MAIN(JobsFromTalkTest)
#include "tst_jobsfromtalk.moc"
