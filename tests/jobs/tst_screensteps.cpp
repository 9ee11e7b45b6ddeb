#include "jobs/ScreenStepCardLook.h"
#include "jobs/ScreenStepRequest.h"
#include "jobs/api/ScreenStepRunner.h"

#include "FakeClock.h"
#include "LogTail.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// One call to the runner. Keeping the completion lets a test finish the step later, with success
// or failure, or after the request has moved on.
struct AgentCall {
    QString task;
    bool confirmRisky = false;
    std::function<void(bool, const QString&)> completion;
};

// A request over recording hooks: outcomes are taken while `accept` holds.
struct Steps {
    test::FakeClock clock;
    QList<AgentCall> calls;
    // Holds attempts, including those refused while accept is false, so a resent outcome appears
    // as a further entry. Tests that care about the final one read last().
    QList<std::pair<QUuid, QString>> delivered;
    QList<bool> shown; // quiet or not
    int hidden = 0;
    bool accept = true;
    // Declared last so that it is destroyed first, while the lists written by its hooks still
    // exist.
    std::unique_ptr<ScreenStepRequest> request;

    explicit Steps(bool withRunner = true)
    {
        // The runner is set globally, outside the request, so the case without one must clear it
        // explicitly. The lambda captures this, so a Steps must stay where it was built.
        if (withRunner)
            setScreenStepRunner([this](const QString& task, bool confirmRisky,
                                       std::function<void(bool, const QString&)> completion) {
                calls.append({task, confirmRisky, std::move(completion)});
            });
        else
            setScreenStepRunner({});
        ScreenStepRequest::Hooks hooks;
        // The return value tells the request whether the outcome was taken. False keeps the step
        // current and marks it failed, ready for a resend.
        hooks.deliver = [this](const QUuid& job, const QString& outcome, const QString&) {
            delivered.append({job, outcome});
            return accept;
        };
        hooks.showCard = [this](bool quiet) { shown.append(quiet); };
        hooks.hideCard = [this] { ++hidden; };
        request = std::make_unique<ScreenStepRequest>(clock, hooks);
    }
    // Clears the global runner, which would otherwise keep a pointer to this destroyed object and
    // carry over into the next test.
    ~Steps() { setScreenStepRunner({}); }
};

// The requested count is what the job has already asked for, so its next step is numbered one
// higher: 0 gives step 1, and 1 gives step 2.
Job job(const QString& title, int requested = 0)
{
    Job j;
    j.title = title;
    j.screenStepsRequested = requested;
    return j;
}

} // namespace

class TstScreenSteps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the log folder to a temporary one before the tests run, since standingYes reads log
    // lines back.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_logFolder.path())); }
    void stepLimits_data();
    void stepLimits();
    void oneQueueForAllJobs();
    void standingYes();
    void failureEndsTheStandingYes();
    void staleCompletionIsIgnored();
    void failedDeliveryOffersAResend();
    void withdrawnSteps();
    void cardStates_data();
    void cardStates();

private:
    QTemporaryDir m_logFolder;
};

void TstScreenSteps::stepLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("allowed"); // "", "job", "halfHour", "raised"
    QTest::addColumn<int>("limit");
    QTest::newRow("fresh") << 0 << "" << 3;
    QTest::newRow("three asked") << 3 << "" << 3;
    // A count of 4 is already beyond the first limit of 3, so the limit is 20 even with no
    // allowance in force.
    QTest::newRow("past three") << 4 << "" << 20;
    QTest::newRow("this job allowed") << 3 << "job" << 20;
    QTest::newRow("half an hour") << 0 << "halfHour" << 20;
    QTest::newRow("raised once, allowance gone") << 0 << "raised" << 20;
}

void TstScreenSteps::stepLimits()
{
    QFETCH(int, count);
    QFETCH(QString, allowed);
    Steps s;
    const Job j = job(QStringLiteral("Taxes"));
    // An allowance is given by answering a step, so one has to be current before allow() is
    // called. The rows with an empty value skip this and test the count alone.
    if (!allowed.isEmpty()) {
        s.request->request(j, QStringLiteral("Click Continue"), QString());
        s.request->allow(allowed == u"halfHour" ? ScreenStepRequest::Scope::halfHour : ScreenStepRequest::Scope::job);
        if (allowed == u"raised") {
            // A failed step ends the standing yes; the raise stays.
            s.calls.last().completion(false, QStringLiteral("moved the mouse"));
            QVERIFY(s.request->allowance().isEmpty());
        }
    }
    QTEST(s.request->stepLimit(j.id, count), "limit");
}

void TstScreenSteps::oneQueueForAllJobs()
{
    Steps s;
    const Job first = job(QStringLiteral("First"));
    const Job second = job(QStringLiteral("Second"), 1);
    // Runs of spaces and line breaks collapse to single spaces and the ends are trimmed, which
    // gives "Open the page" below.
    s.request->request(first, QStringLiteral(" Open \n the  page "), QStringLiteral("to read it"));
    s.request->request(second, QStringLiteral("Click OK"), QString());
    // Dropped, because this job already has a step pending. The blank ask that follows is dropped
    // too, so only the second job's step is queued.
    s.request->request(first, QStringLiteral("Another"), QString());
    s.request->request(job(QStringLiteral("Blank")), QStringLiteral(" \n "), QString());
    QCOMPARE(s.request->current()->jobID, first.id);
    QCOMPARE(s.request->current()->ask, QStringLiteral("Open the page"));
    QCOMPARE(s.request->current()->number, 1);
    QCOMPARE(s.request->queued().size(), 1);
    QCOMPARE(s.request->queued().first().number, 2);
    QVERIFY(s.request->hasPendingStep(first.id) && s.request->hasPendingStep(second.id));
    QCOMPARE(s.shown, QList<bool>{false});

    // Each pass makes a new job, so none is refused as a repeat. With the second job's step
    // already waiting, 59 more fill the queue to its limit of 60; the current step is not counted.
    for (int i = 0; i < 59; ++i)
        s.request->request(job(QStringLiteral("More")), QStringLiteral("Click"), QString());
    QCOMPARE(s.request->queued().size(), 60);
    const Job late = job(QStringLiteral("Late"));
    s.request->request(late, QStringLiteral("Click"), QString());
    QCOMPARE(s.request->queued().size(), 60);
    QVERIFY(!s.request->hasPendingStep(late.id));

    // Finishing the current step brings up the oldest queued one, and the card is shown a second
    // time for it.
    s.request->skip();
    QCOMPARE(s.delivered.first(), (std::pair<QUuid, QString>(first.id, QStringLiteral("skipped"))));
    QCOMPARE(s.request->current()->jobID, second.id);
    QCOMPARE(s.shown.size(), 2);
}

void TstScreenSteps::standingYes()
{
    Steps s;
    test::LogTail log;
    const Job first = job(QStringLiteral("First"));
    s.request->request(first, QStringLiteral("Click Continue"), QString());
    // Allowing also starts the current step. It is not counted as automatic, since the user
    // answered this one in person.
    s.request->allow(ScreenStepRequest::Scope::halfHour);
    QCOMPARE(s.calls.size(), 1);
    // The job's agent wrote the step: risky actions are always confirmed.
    QVERIFY(s.calls.first().confirmRisky);
    QVERIFY(s.request->working() && !s.request->isAuto());
    s.calls.first().completion(true, QStringLiteral("clicked it"));
    QCOMPARE(s.delivered.last().second,
             QStringLiteral("done by Vimsel (clicked it); the user allowed screen steps, so you may ask for up to 20 in "
                            "this job, still one at a time"));

    // The next job's plain step is done without asking; a risky one asks.
    const Job second = job(QStringLiteral("Second"));
    s.request->request(second, QStringLiteral("Click Continue"), QString());
    QCOMPARE(s.calls.size(), 2);
    QVERIFY(s.calls.last().confirmRisky && s.request->isAuto());
    // True means quiet: a step done on the standing yes shows its card without asking for
    // attention.
    QCOMPARE(s.shown.last(), true);
    s.calls.last().completion(true, QStringLiteral("ok"));
    // The word Send makes this step risky, so the standing yes does not cover it: the runner is
    // not called and the card is shown as a normal question.
    s.request->request(job(QStringLiteral("Third")), QStringLiteral("In Mail, click Send"), QString());
    QCOMPARE(s.calls.size(), 2);
    QCOMPARE(s.shown.last(), false);
    s.request->skip();

    // The allowance lasts 1800 seconds from when it was given. At 1799 a step still runs unasked;
    // one second later the next has to ask, which also shows that using the allowance does not
    // extend it.
    s.clock.advance(1799);
    s.request->request(job(QStringLiteral("Fourth")), QStringLiteral("Click Next"), QString());
    QCOMPARE(s.calls.size(), 3);
    s.calls.last().completion(true, QStringLiteral("ok"));
    s.clock.advance(1);
    s.request->request(job(QStringLiteral("Fifth")), QStringLiteral("Click Next"), QString());
    QCOMPARE(s.calls.size(), 3);
    QVERIFY(log.lines().contains(QStringLiteral("screen steps allowed for 30 minutes")));
    QVERIFY(log.lines().contains(QStringLiteral("screen step 1 of 20: doing it on a standing yes")));
}

void TstScreenSteps::failureEndsTheStandingYes()
{
    Steps s;
    s.request->request(job(QStringLiteral("A")), QStringLiteral("Click Continue"), QString());
    s.request->allow(ScreenStepRequest::Scope::job);
    s.request->allow(ScreenStepRequest::Scope::halfHour); // refused while working
    QVERIFY(!s.request->allowance().until);
    // The agent's reason is cut to 200 characters before delivery, so 250 go in and 200 come out
    // after the fixed prefix.
    s.calls.first().completion(false, QString(250, u'm'));
    QVERIFY(s.request->allowance().isEmpty());
    QCOMPARE(s.delivered.last().second, QStringLiteral("not done, Vimsel stopped: ") + QString(200, u'm'));
}

void TstScreenSteps::staleCompletionIsIgnored()
{
    Steps s;
    const Job a = job(QStringLiteral("A"));
    s.request->request(a, QStringLiteral("Click one"), QString());
    s.request->request(job(QStringLiteral("B")), QStringLiteral("Click two"), QString());
    s.request->doIt();
    s.request->doIt(); // a second start while working is refused
    QCOMPARE(s.calls.size(), 1);
    // The user's answer ends the step even while the agent is working on it, and the second job's
    // step becomes current.
    s.request->userDidIt();
    QCOMPARE(s.request->current()->ask, QStringLiteral("Click two"));
    // This completion belongs to the step already finished. If it were accepted, it would report
    // the second job's step as done though nobody had started it.
    s.calls.first().completion(true, QStringLiteral("late"));
    QCOMPARE(s.delivered.size(), 1);
    QCOMPARE(s.request->current()->ask, QStringLiteral("Click two"));
}

void TstScreenSteps::failedDeliveryOffersAResend()
{
    Steps s;
    ScreenStepCardLook look(*s.request);
    s.accept = false;
    s.request->request(job(QStringLiteral("A")), QStringLiteral("Click"), QString());
    s.request->userWillDoIt();
    // The refused delivery leaves the step in place with its status unchanged, and the last button
    // now offers to send that same answer again.
    s.request->skip();
    QVERIFY(s.request->failed());
    QCOMPARE(look.status(), QStringLiteral("Waiting for you"));
    QCOMPARE(look.buttons().last().toMap().value("label").toString(), QStringLiteral("Send Skip again"));
    // A different answer replaces the unsent one, so the resend below delivers "done by the user"
    // and not "skipped".
    s.request->userDidIt();
    QCOMPARE(look.status(), QStringLiteral("Done by you"));
    QCOMPARE(look.buttons().last().toMap().value("label").toString(), QStringLiteral("Send Done again"));
    s.accept = true;
    s.request->resend();
    QCOMPARE(s.delivered.last().second, QStringLiteral("done by the user"));
    QVERIFY(!s.request->current());
    // The card is hidden only once the outcome is taken and no step is left.
    QCOMPARE(s.hidden, 1);
}

void TstScreenSteps::withdrawnSteps()
{
    Steps s;
    const Job a = job(QStringLiteral("A"));
    const Job b = job(QStringLiteral("B"));
    s.request->request(a, QStringLiteral("Click one"), QString());
    s.request->request(b, QStringLiteral("Click two"), QString());
    s.request->request(job(QStringLiteral("C")), QStringLiteral("Click three"), QString());
    // Withdrawing works on a queued step and on the current one alike. Neither delivers an
    // outcome, and the next waiting step moves up.
    s.request->withdraw(b.id);
    QVERIFY(!s.request->hasPendingStep(b.id));
    s.request->withdraw(a.id);
    QCOMPARE(s.request->current()->ask, QStringLiteral("Click three"));
    QVERIFY(s.delivered.isEmpty());
    // A step the agent is doing stays until it finishes.
    s.request->doIt();
    s.request->withdraw(s.request->current()->jobID);
    QVERIFY(s.request->current());
}

void TstScreenSteps::cardStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("bottom");
    const QStringList asking{"Skip", "I'll do it", "Do it for me"};
    QTest::newRow("asking") << "asking" << "Click Continue" << "to go on" << "Just now" << "why" << asking << "standingYes";
    QTest::newRow("asking, no why") << "asking" << "Click Continue" << "" << "Just now" << "" << asking << "standingYes";
    // A risky ask gets no offer of a standing yes, as it would not be covered. Under an existing
    // allowance, the next row shows a note in that place instead.
    QTest::newRow("asking, risky") << "asking" << "Click Send" << "" << "Just now" << "" << asking << "";
    QTest::newRow("covered, risky") << "covered" << "Click Send" << "" << "Just now" << "" << asking << "note";
    QTest::newRow("working") << "working" << "Click Continue" << "why" << "Vimsel is doing it" << ""
                             << QStringList{"Skip", "Working…"} << "";
    QTest::newRow("waiting") << "waiting" << "In Web Atlas, open the page" << "" << "Waiting for you"
                             << "instruction" << QStringList{"Skip", "Done"} << "";
    QTest::newRow("failed done") << "failedDone" << "Click" << "" << "Done by you" << "failed"
                                 << QStringList{"Skip", "Send Done again"} << "";
    QTest::newRow("no runner") << "noRunner" << "Click" << "why" << "Just now" << "settings"
                               << QStringList{"Skip", "Do it for me", "I'll do it"} << "";
}

void TstScreenSteps::cardStates()
{
    QFETCH(QString, state);
    QFETCH(QString, ask);
    QFETCH(QString, why);
    Steps s(state != u"noRunner");
    ScreenStepCardLook look(*s.request);
    QVERIFY(!look.hasStep());
    const Job j = job(QStringLiteral("Taxes"));
    // An earlier job's step sets up the half-hour allowance and is completed, so the risky step
    // asked next is current while the allowance holds.
    if (state == u"covered") {
        s.request->request(job(QStringLiteral("Earlier")), QStringLiteral("Click"), QString());
        s.request->allow(ScreenStepRequest::Scope::halfHour);
        s.calls.last().completion(true, QStringLiteral("ok"));
    }
    s.request->request(j, ask, why);
    if (state == u"working")
        s.request->doIt();
    if (state == u"waiting")
        s.request->userWillDoIt();
    if (state == u"failedDone") {
        s.accept = false;
        s.request->userDidIt();
    }
    // The allowance raises the total shown from 3 to 20, while the job's own number stays 1.
    QCOMPARE(look.kind(), QStringLiteral("Screen step \u00B7 1 of %1").arg(state == u"covered" ? 20 : 3));
    // The invisible characters around the title are Unicode directional isolates, which keep a
    // right-to-left title from reordering the rest of the sentence.
    QCOMPARE(look.header(), QStringLiteral("\u2068Taxes\u2069 needs one step on your screen:"));
    QTEST(look.status(), "status");
    QTEST(look.middle(), "middle");
    QStringList labels;
    for (const QVariant& button : look.buttons())
        labels << button.toMap().value("label").toString();
    QTEST(labels, "buttons");
    QTEST(look.bottom(), "bottom");
    // Skip stays visible while the agent works but is disabled.
    if (state == u"working")
        QVERIFY(!look.buttons().first().toMap().value("enabled").toBool());
    if (state == u"waiting")
        QCOMPARE(look.middleText(),
                 QStringLiteral("Do it in \u2068Web Atlas\u2069, then click Done. The job waits as long as you need."));
    if (state == u"covered")
        QCOMPARE(look.bottomText(),
                 QStringLiteral("Vimsel always asks before a step that sends, pays, deletes or signs in."));
}

// Runs the tests without a GUI application, as the card is checked through its values alone. The
// moc include is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstScreenSteps)
#include "tst_screensteps.moc"
