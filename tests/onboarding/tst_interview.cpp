// The welcome interview on a scripted AI, a scripted assistant voice and a
// clock the test moves: the opening, answers typed and heard, the AI's
// follow-ups and the fixed ones, halts on leaving the page, the memory line
// and the starter plan.

#include "ClockSteps.h"
#include "FakeAssistantController.h"

#include "kit/ClockWait.h"
#include "kit/CopyOf.h"
#include "onboarding/Interview.h"

#include <QTest>

using namespace vimsel;

namespace {

// The question that is pending once the opening has been said, and so the one the first answer is
// paired with.
const QString first = QStringLiteral("What are you working on these days?");

// The AI as the interview reaches it: each request waits `delay` seconds on
// the test's clock, then answers with the next scripted reply (an empty
// one fails).
struct ScriptedAI {
    // A reference, so the replies wait on the same clock that the test moves.
    test::FakeClock& clock;
    QStringList replies;
    double delay = 0;
    QList<CompletionRequest> requests;

    // The returned function captures this object's address, so the object must stay in place while
    // an interview can still call it. Replies and delay are read at each request, and tests may
    // set them after make().
    std::function<QCoro::Task<CloudResult<QString>>(CompletionRequest)> function()
    {
        return [this](CompletionRequest request) -> QCoro::Task<CloudResult<QString>> {
            // Recorded before the wait, so the list also counts requests whose reply is still on
            // its way or is later dropped.
            requests << request;
            // The reply is taken when the request arrives, which ties replies to the order of
            // requests. An exhausted script gives an empty string and so fails like a scripted
            // failure. After the wait only this local is used, not the captures.
            const QString reply = replies.isEmpty() ? QString() : replies.takeFirst();
            co_await waitOn(clock, delay);
            if (reply.isEmpty())
                co_return CloudFailure::server(500, QStringLiteral("down"));
            co_return copyOf(reply);
        };
    }
};

} // namespace

// Each test builds an interview with make(), moves the clock with settle() and checks the phase,
// the bubbles and what the callbacks collected. The callbacks write straight into the members, so
// these must outlive the interview, which is a local of the test.
class TestInterview : public QObject {
    Q_OBJECT

private:
    test::FakeClock m_clock;
    // The slot the interview fills while it takes spoken words. Tests check whether it is set to
    // see if the interview is listening, and call it to play the part of the microphone.
    std::function<void(QString)> m_slot;
    QStringList m_notes;
    QStringList m_log;
    bool m_signedIn = true;
    bool m_memory = true;
    int m_doneMarks = 0;
    // Held by pointer so that its address stays fixed; the completion function refers back to it.
    std::unique_ptr<ScriptedAI> m_ai;
    // Null unless a test plays the voice. The lines are then revealed by the clock alone.
    test::FakeAssistantController* m_assistant = nullptr;

    // Needs the m_ai made by init(), since the completion function is taken from it here. The
    // other values are read through lambdas when asked for, so a test may still change them later.
    std::unique_ptr<Interview> make()
    {
        Interview::Services services;
        services.clock = &m_clock;
        services.complete = m_ai->function();
        services.canUseAI = [this] { return m_signedIn; };
        services.assistant = [this]() -> AssistantController* { return m_assistant; };
        services.heard = HeardWordsSlot(&m_slot);
        services.memoryEnabled = [this] { return m_memory; };
        services.markInterviewDone = [this] { ++m_doneMarks; };
        services.addProfileNote = [this](const QString& note) { m_notes << note; };
        services.log = [this](const QString& line) { m_log << line; };
        return std::make_unique<Interview>(services);
    }

    // Lets every wait and reply of the clock run.
    void settle() { test::advanceWithEvents(m_clock, 30); }

    // Cuts each bubble to the characters revealed so far. Comparing the result with whole lines
    // therefore also proves that the reveal has finished.
    static QStringList texts(const QList<Interview::Bubble>& bubbles)
    {
        QStringList shown;
        for (const Interview::Bubble& bubble : bubbles)
            shown << bubble.text.left(bubble.revealed);
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        m_slot = nullptr;
        m_notes.clear();
        m_log.clear();
        m_signedIn = true;
        m_memory = true;
        m_doneMarks = 0;
        // A fresh script with no replies and no delay: unless a test adds some, every request
        // fails.
        m_ai = std::make_unique<ScriptedAI>(ScriptedAI{m_clock, {}, 0, {}});
        m_assistant = nullptr;
    }

    void theOpeningThenATypedAnswer()
    {
        auto interview = make();
        interview->start();
        QCOMPARE(interview->phase(), Interview::Phase::speaking);
        // While the opening is being said nothing may be taken as an answer, so the slot is still
        // empty.
        QVERIFY(!m_slot);
        settle();
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        QCOMPARE(texts(interview->visibleBubbles()), Interview::openingLines());
        QCOMPARE(interview->pendingQuestion(), first);
        QVERIFY(m_slot);

        // One reply with several traps. The JSON sits inside prose, the blank line is dropped,
        // "What next?" is trimmed, and of the four lines left only three are kept, so "Five" goes.
        // The "done" of "yes" is text and does not end the interview.
        m_ai->replies = {QStringLiteral("Sure: {\"say\": [\"Bridges, nice.\", \"\", \"  What next?  \", \"Why?\", "
                                        "\"Five\"], \"done\": \"yes\"} hope that helps")};
        interview->setTyped(QStringLiteral("  bridges \n"));
        interview->submitTyped();
        // The change to thinking happens inside submitTyped(), before any clock step, and this is
        // what makes the second Send harmless.
        QCOMPARE(interview->phase(), Interview::Phase::thinking);
        QVERIFY(!m_slot);
        QVERIFY(interview->typed().isEmpty());
        QCOMPARE(interview->exchanges().first().question, first);
        QCOMPARE(interview->exchanges().first().answer, QStringLiteral("bridges"));
        interview->submitTyped(); // a second Send is ignored
        settle();
        QCOMPARE(m_ai->requests.size(), 1);
        const CompletionRequest& asked = m_ai->requests.first();
        QCOMPARE(asked.kind, QStringLiteral("ask"));
        QCOMPARE(asked.maxTokens, 400);
        QCOMPARE(asked.prompt, QStringLiteral("Answers so far: 1 of 4.\nQ: ") + first + QStringLiteral("\nA: bridges"));
        QVERIFY(asked.system.contains(u"on the user's computer."));
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        // The last line kept from the reply becomes the pending question.
        QCOMPARE(interview->pendingQuestion(), QStringLiteral("Why?"));
        // The visible bubbles begin with the user's latest answer; the opening is no longer among
        // them.
        QCOMPARE(texts(interview->visibleBubbles()),
                 (QStringList{QStringLiteral("bridges"), QStringLiteral("Bridges, nice."), QStringLiteral("What next?"),
                              QStringLiteral("Why?")}));
        QVERIFY(!interview->offline());
    }

    // The fixed questions carry on when the AI fails, and after the fourth
    // answer the interview ends with the memory line and a plan request.
    void theFallbackPathToTheEnd()
    {
        // No replies are scripted, so each request fails and the interview has to go on with its
        // fixed questions.
        auto interview = make();
        interview->start();
        settle();
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(m_slot);
            // The answers arrive as heard words here, not as typed text. The check above also
            // shows that the slot is filled again for every round.
            m_slot(QStringLiteral("answer %1").arg(i));
            settle();
            QVERIFY(interview->offline());
            // After the third failure the interview adds an acknowledgement and then the next
            // fixed question, as two bubbles.
            if (i == 3)
                QCOMPARE(texts(interview->bubbles()).mid(interview->bubbles().size() - 2),
                         (QStringList{QStringLiteral("Got it."),
                                      QStringLiteral("What's one thing you'd hand to a helper that works while you "
                                                     "don't?")}));
        }
        QCOMPARE(interview->phase(), Interview::Phase::done);
        QCOMPARE(interview->bubbles().last().text,
                 QStringLiteral("Thanks, I've got a good picture of you. I'll set things up while you finish the tour."));
        QCOMPARE(m_doneMarks, 1);
        QCOMPARE(m_notes.size(), 1);
        // The note joins each question with its answer, starting from the opening question.
        QVERIFY(m_notes.first().startsWith(u"About me (from the welcome): What are you working on these days? answer 1 "));
        QCOMPARE(interview->savedMemory(), std::optional<QString>(m_notes.first()));
        // Four question requests and the plan, which failed.
        QCOMPARE(m_ai->requests.size(), 5);
        QCOMPARE(m_ai->requests.last().maxTokens, 1200);
        // A failed plan leaves only a log line: the phase is done all the same, and planning() is
        // false again.
        QVERIFY(m_log.last().startsWith(u"welcome: the plan failed: "));
        QVERIFY(!interview->planning());
        QVERIFY(!m_slot);
        m_slot = nullptr;
        interview->answer(QStringLiteral("late")); // outside listening
        QCOMPARE(interview->exchanges().size(), 4);
    }

    // "done" counts only as a Boolean, and from the fourth answer always.
    void doneOnlyAsABoolean()
    {
        auto interview = make();
        interview->start();
        settle();
        // A string "true" and the number 1 are not Booleans, so the first three replies keep the
        // interview going. The fourth ends it although its "done" says "no", because four answers
        // are the limit. The fifth reply answers the plan request.
        m_ai->replies = {QStringLiteral("{\"say\": [\"A.\"], \"done\": \"true\"}"),
                         QStringLiteral("{\"say\": [\"B.\"], \"done\": 1}"),
                         QStringLiteral("{\"say\": [\"C.\"], \"done\": false}"),
                         QStringLiteral("{\"say\": [\"D.\"], \"done\": \"no\"}"),
                         QStringLiteral("{\"skills\": [\"x\"]}")};
        for (int i = 0; i < 3; ++i) {
            interview->answer(QStringLiteral("x"));
            settle();
            QCOMPARE(interview->phase(), Interview::Phase::listening);
        }
        interview->answer(QStringLiteral("x"));
        settle();
        QCOMPARE(interview->phase(), Interview::Phase::done);
        QVERIFY(interview->plan().has_value());
        // A plan that names only skills is enough to count as one.
        QCOMPARE(interview->plan()->skills, QStringList{QStringLiteral("x")});
    }

    void unusableRepliesAndCuts()
    {
        auto interview = make();
        interview->start();
        settle();
        // A single entry that is not text spoils the whole reply. Even "ok" is not shown, and the
        // first fixed question is asked instead.
        m_ai->replies = {QStringLiteral("{\"say\": [\"ok\", 3]}")};
        interview->answer(QStringLiteral("a"));
        settle();
        QVERIFY(interview->offline());
        QCOMPARE(interview->pendingQuestion(), QStringLiteral("What are you working toward right now?"));
        // A line of 500 characters is cut to 160. The usable reply also clears the offline mark
        // left by the failure before it.
        m_ai->replies = {QStringLiteral("{\"say\": [\"") + QString(500, QLatin1Char('w')) + QStringLiteral("\"]}")};
        interview->answer(QStringLiteral("b"));
        settle();
        QVERIFY(!interview->offline());
        QCOMPARE(interview->pendingQuestion(), QString(160, QLatin1Char('w')));
        // A plan reply without a plan logs its size.
        m_ai->replies = {QStringLiteral("{\"say\": [\"Bye.\"], \"done\": true}"), QStringLiteral("no json here")};
        interview->answer(QStringLiteral("c"));
        settle();
        QCOMPARE(interview->phase(), Interview::Phase::done);
        QCOMPARE(m_log.last(), QStringLiteral("welcome: the plan reply held no usable JSON (12 chars)"));
    }

    // Signed out: the fixed questions without a request, offline unchanged,
    // and no plan; with memory off nothing is saved.
    void signedOutAndMemoryOff()
    {
        m_signedIn = false;
        m_memory = false;
        auto interview = make();
        interview->start();
        settle();
        for (int i = 0; i < 4; ++i) {
            interview->answer(QString(400, QLatin1Char('m')));
            settle();
        }
        QCOMPARE(interview->phase(), Interview::Phase::done);
        QVERIFY(m_ai->requests.isEmpty());
        // The offline mark tells of a request that failed, and here none was made.
        QVERIFY(!interview->offline());
        QVERIFY(m_notes.isEmpty());
        QVERIFY(!interview->savedMemory());
    }

    void theMemoryLineIsCut()
    {
        auto interview = make();
        interview->start();
        settle();
        for (int i = 0; i < 4; ++i) {
            // Four answers of 340 characters make 1360, more than the limit even without the
            // questions. The limit of 900 covers the text after the heading and not the heading
            // itself.
            interview->answer(QString(340, QLatin1Char('m')));
            settle();
        }
        QCOMPARE(m_notes.size(), 1);
        QCOMPARE(m_notes.first().size(), QStringLiteral("About me (from the welcome): ").size() + 900);
    }

    // The assistant's voice reveals each line as it is spoken.
    void linesRevealAsSpoken()
    {
        // Declared before the interview so that it outlives it. The pointer kept in m_assistant is
        // cleared by init() before the next test.
        test::FakeAssistantController assistant;
        QStringList spoken;
        assistant.onSpeakWithReveal = [&spoken](QString line, std::function<void(int)> reveal) {
            spoken << line;
            reveal(3);
        };
        m_assistant = &assistant;
        auto interview = make();
        interview->start();
        // The voice reported three characters during start(), so the first bubble shows exactly
        // three before the clock has moved.
        QCOMPARE(interview->bubbles().first().revealed, 3);
        settle();
        QCOMPARE(spoken, Interview::openingLines());
        QCOMPARE(interview->phase(), Interview::Phase::listening);
    }

    // Halted in its opening, the interview takes nothing heard on another
    // page: the slot stays empty, the unsaid lines show whole, and coming
    // back resumes listening.
    void aHaltInTheOpening()
    {
        auto interview = make();
        interview->start();
        QCOMPARE(interview->bubbles().size(), 1);
        interview->halt();
        // The phase turns to listening at once, though the slot stays empty until start() is
        // called again.
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        settle();
        QVERIFY(!m_slot);
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        QCOMPARE(texts(interview->bubbles()), Interview::openingLines());
        QCOMPARE(interview->pendingQuestion(), first);
        interview->start();
        QVERIFY(m_slot);
        m_slot(QStringLiteral("maps"));
        // The halt must not lose the pending question: the words heard after the return are still
        // paired with it.
        QCOMPARE(interview->exchanges().first().question, first);
    }

    // Halted while fetching, the late reply is dropped; start() asks again
    // and the interview listens.
    void aHaltMidFetch()
    {
        // The delay is longer than the one second passed before the halt, so the halt falls while
        // the first reply is on its way.
        m_ai->delay = 5;
        m_ai->replies = {QStringLiteral("{\"say\": [\"Late.\"]}"), QStringLiteral("{\"say\": [\"Again?\"]}")};
        auto interview = make();
        interview->start();
        settle();
        interview->answer(QStringLiteral("a"));
        test::advanceWithEvents(m_clock, 1);
        interview->halt();
        QCOMPARE(interview->phase(), Interview::Phase::thinking);
        settle();
        // The clock has now passed the five seconds and the reply has come in, but it changes
        // neither the phase nor the bubbles. Only start() moves the interview on.
        QCOMPARE(interview->phase(), Interview::Phase::thinking);
        QVERIFY(!texts(interview->bubbles()).contains(QStringLiteral("Late.")));
        interview->start();
        settle();
        // The dropped reply used up the first script entry, so the repeated request gets the
        // second.
        QCOMPARE(m_ai->requests.size(), 2);
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        QCOMPARE(interview->pendingQuestion(), QStringLiteral("Again?"));
        QVERIFY(m_slot);
    }

    // Halted while saying the last lines, the interview still finishes.
    void aHaltAfterTheLastAnswer()
    {
        m_signedIn = false;
        auto interview = make();
        interview->start();
        settle();
        for (int i = 0; i < 3; ++i) {
            interview->answer(QStringLiteral("x"));
            settle();
        }
        // The halt follows the fourth answer with no clock step between, so the closing lines have
        // not all been said yet.
        interview->answer(QStringLiteral("x"));
        interview->halt();
        settle();
        QCOMPARE(interview->phase(), Interview::Phase::done);
        QCOMPARE(m_doneMarks, 1);
        QVERIFY(!m_slot);
    }

    void visibleBubblesAndContext()
    {
        auto interview = make();
        // Before any answer the context is a fixed text that says the interview was skipped, not
        // an empty string.
        QCOMPARE(interview->contextForAssistant(),
                 QStringLiteral("They skipped the interview, so you know nothing about them yet: show what you can do "
                                "in general, in their own words from the screen if it helps."));
        interview->start();
        settle();
        // The single answer is longer than the 2500 characters allowed after the heading. The
        // heading is not counted in that limit.
        interview->answer(QString(3000, QLatin1Char('z')));
        settle();
        const QString context = interview->contextForAssistant();
        const QString heading = QStringLiteral("What the user told you in the welcome interview a minute ago:\n");
        QVERIFY(context.startsWith(heading));
        QCOMPARE(context.size(), heading.size() + 2500);
        QCOMPARE(interview->visibleBubbles().first().mine, true);
        // The user's answer, then the acknowledgement and the fixed question that stand in for the
        // failed reply.
        QCOMPARE(interview->visibleBubbles().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestInterview)
#include "tst_interview.moc"
