// The interview against the account API on a loopback peer: the request
// bodies of a question and of the plan, a failing server, and a reply with
// prose around its JSON.

#include "CloudFixture.h"
#include "FakeClock.h"

#include "onboarding/Interview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

// Two kinds of time run here: the interview waits on the fake clock, while the peer's replies come
// over a real socket. runUntil() moves both, and each test waits through it for a phase before
// going on.
class TestInterviewPeer : public QObject {
    Q_OBJECT

private:
    test::FakeClock m_clock;
    std::function<void(QString)> m_slot;
    QStringList m_log;

    // The lambdas keep a bare pointer to the fixture's cloud, so the fixture must outlive the
    // interview; tests declare it first. No assistant, note or done callback is set, and memory is
    // off, so nothing asks to save a note.
    std::unique_ptr<Interview> make(test::CloudFixture& f)
    {
        Interview::Services services;
        services.clock = &m_clock;
        VimselCloud* cloud = f.cloud.get();
        services.complete = [cloud](CompletionRequest request) { return cloud->complete(std::move(request)); };
        services.canUseAI = [cloud] { return cloud->canUseAI(); };
        services.heard = HeardWordsSlot(&m_slot);
        services.memoryEnabled = [] { return false; };
        services.log = [this](const QString& line) { m_log << line; };
        return std::make_unique<Interview>(services);
    }

    // Moves the clock while the peer's replies arrive, until `done`.
    template <typename Done> bool runUntil(Done done)
    {
        // The limit of 20 seconds is real time, so a reply that never comes ends the wait and
        // doesn't hang the test.
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000) {
            // Each round moves the fake clock a quarter of a second, then gives the event loop up
            // to 20 ms for the socket. Without the second step no reply would be read, and without
            // the first no spoken line would finish.
            m_clock.advance(0.25);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Asked once more, so a condition met in the last round still counts and a timeout returns
        // false.
        return done();
    }

    static QJsonObject body(const test::AccountPeer::Request& request) { return request.json(); }
    // Takes the last content part of the first message, which is where the prompt's text is
    // expected.
    static QString userText(const QJsonObject& body)
    {
        return body[QStringLiteral("messages")][0].toObject()[QStringLiteral("content")].toArray().last()
            .toObject()[QStringLiteral("text")].toString();
    }

private Q_SLOTS:
    void init()
    {
        m_slot = nullptr;
        m_log.clear();
    }

    void questionAndPlanBodies()
    {
        test::CloudFixture f;
        // The token has to be stored before the first answer, because a signed-out interview sends
        // no requests.
        f.storeToken();
        // Three replies for one route, used in the order they are added: a question, the end of
        // the interview, and the plan.
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  Reply::json(200, QJsonObject{{"text", "Here: {\"say\": [\"Maps, then.\", \"What blocks you?\"]} ok"}}));
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  Reply::json(200, QJsonObject{{"text", "{\"say\": [\"Got it all.\"], \"done\": true}"}}));
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"),
                  Reply::json(200, QJsonObject{{"text", "Plan: {\"helper\": {\"name\": \"Atlas\"}, \"tasks\": "
                                                        "[\"Draw a map\"]} done"}}));
        auto interview = make(f);
        interview->start();
        QVERIFY(runUntil([&] { return interview->phase() == Interview::Phase::listening; }));
        interview->answer(QStringLiteral("maps"));
        // The same wait as before the answer, yet it can't pass too early: answer() leaves the
        // listening phase before it returns.
        QVERIFY(runUntil([&] { return interview->phase() == Interview::Phase::listening; }));
        QCOMPARE(interview->pendingQuestion(), QStringLiteral("What blocks you?"));
        QVERIFY(!interview->offline());
        interview->answer(QStringLiteral("time"));
        // The phase is done while the plan is still being fetched, so the end of planning must be
        // awaited too.
        QVERIFY(runUntil([&] { return interview->phase() == Interview::Phase::done && !interview->planning(); }));
        QVERIFY(interview->plan().has_value());
        QCOMPARE(interview->plan()->helper->name, QStringLiteral("Atlas"));

        const auto sent = f.peer.requestsTo("POST", QStringLiteral("/v1/ai/complete"));
        QCOMPARE(sent.size(), 3);
        const QJsonObject question = body(sent[0]);
        QCOMPARE(question["kind"].toString(), QStringLiteral("ask"));
        QCOMPARE(question["max_tokens"].toInt(), 400);
        QCOMPARE(question["system"].toString(), Interview::systemPrompt());
        QCOMPARE(userText(question),
                 QStringLiteral("Answers so far: 1 of 4.\nQ: What are you working on these days?\nA: maps"));
        QVERIFY(!question.contains(QStringLiteral("image")));
        // The first two requests belong to the two answers, so the plan is the third.
        const QJsonObject plan = body(sent[2]);
        QCOMPARE(plan["kind"].toString(), QStringLiteral("ask"));
        QCOMPARE(plan["max_tokens"].toInt(), 1200);
        QCOMPARE(plan["system"].toString(), starterPlanPrompt());
        QVERIFY(plan["system"].toString().contains(u"a Linux desktop assistant"));
        // The plan request lists questions and answers on lines of their own, without the "Q:" and
        // "A:" marks. Of the first reply only its last line counts as the question; "Maps, then."
        // is left out.
        QCOMPARE(userText(plan), QStringLiteral("What are you working on these days?\nmaps\nWhat blocks you?\ntime"));
    }

    // A server failure falls back to the fixed question; the plan's failure
    // is logged and the interview still ends.
    void aFailingServer()
    {
        test::CloudFixture f;
        f.storeToken();
        // One failing reply is set up for the whole test, for the questions as well as the plan.
        f.peer.on("POST", QStringLiteral("/v1/ai/complete"), Reply::json(500, QJsonObject{{"error", "down"}}));
        auto interview = make(f);
        interview->start();
        QVERIFY(runUntil([&] { return interview->phase() == Interview::Phase::listening; }));
        interview->answer(QStringLiteral("maps"));
        QVERIFY(runUntil([&] { return interview->phase() == Interview::Phase::listening; }));
        QVERIFY(interview->offline());
        QCOMPARE(interview->pendingQuestion(), QStringLiteral("What are you working toward right now?"));
        // Together with the answer above these make four, the number that ends the interview.
        for (int i = 0; i < 3; ++i) {
            interview->answer(QStringLiteral("more"));
            // The second and third answers lead back to listening and the fourth to done, so the
            // wait has to accept either.
            QVERIFY(runUntil([&] {
                return interview->phase() == Interview::Phase::listening ||
                       (interview->phase() == Interview::Phase::done && !interview->planning());
            }));
        }
        QCOMPARE(interview->phase(), Interview::Phase::done);
        // Four question requests fail as well, but a failed question shows only in offline(). The
        // one log line is the plan's.
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().startsWith(u"welcome: the plan failed: "));
        QVERIFY(!m_log.first().contains(u"tok-123"));
    }
};

QTEST_GUILESS_MAIN(TestInterviewPeer)
#include "tst_interviewpeer.moc"
