// The drive step's demo on a fake clock, assistant, cursor and cues: a heard
// question runs the scripted list; a run stopped anywhere does nothing more;
// the heard-words slot is shared with a waiting job question.

#include "WelcomeFlowAt.h"
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeCompanionCursor.h"
#include "FakeSoundCues.h"

#include "onboarding/DriveDemo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

using namespace vimsel;

namespace {

// Steps the scripted demo through fake time and checks its rows, ticks, speech and cursor bubble,
// both for whole runs and for runs stopped at the points named here. The demo puts its handler
// into a shared slot for heard words, and a test speaks by calling that slot. From then on the run
// advances as the clock is moved and the event loop is given a turn. The last test uses a complete
// flow with its own clock and slot in place of the members here.
enum class StopAt { beforeRow0, midRow, afterLastCharacter, row2 };

} // namespace

// Lets the enum travel through a test data column as a QVariant. The macro has to stand outside
// any namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(StopAt)

class TestDriveDemo : public QObject {
    Q_OBJECT

private:
    test::FakeClock m_clock;
    test::FakeCompanionCursor m_cursor;
    test::FakeSoundCues m_cues;
    test::FakeAssistantController m_assistant;
    // Empty while nobody waits for words. The demo works on it through a pointer, so it must
    // outlive every demo; the demos are locals of the tests.
    std::function<void(QString)> m_slot;
    bool m_hasAssistant = true;
    QStringList m_spoken;
    int m_done = 0;

    DriveDemo::Services services()
    {
        DriveDemo::Services made;
        made.clock = &m_clock;
        made.cues = &m_cues;
        made.cursor = &m_cursor;
        made.assistant = [this]() -> AssistantController* { return m_hasAssistant ? &m_assistant : nullptr; };
        made.heard = HeardWordsSlot(&m_slot);
        return made;
    }

    std::unique_ptr<DriveDemo> makeDemo()
    {
        // Counts calls instead of setting a flag, so a step reported twice in one run would show.
        return std::make_unique<DriveDemo>(services(), [this] { ++m_done; });
    }

    // Moves the fake time on in small steps, letting resumed waits run.
    bool runUntil(const std::function<bool()>& reached, double seconds = 10)
    {
        // Tests the condition before moving, so one that already holds costs no time. The default
        // of 10 fake seconds is about 2000 steps of 5 ms; steps this small keep short-lived
        // states, such as a row at exactly ten characters, from being jumped over.
        for (double passed = 0; passed < seconds; passed += 0.005) {
            if (reached())
                return true;
            m_clock.advance(0.005);
            QCoreApplication::processEvents();
        }
        return reached();
    }

private Q_SLOTS:
    void init()
    {
        m_slot = nullptr;
        m_cursor = {};
        m_cues.played.clear();
        m_hasAssistant = true;
        m_spoken.clear();
        m_done = 0;
        // Records the line and drops the reveal callback, so a run has to finish without hearing
        // that speech has progressed.
        m_assistant.onSpeakWithReveal = [this](QString line, std::function<void(int)>) { m_spoken << line; };
    }

    void cleanHeard_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("headLine");
        QTest::newRow("spoken") << QStringLiteral("  drive my computer and make me a list.\n")
                                << QStringLiteral("drive my computer and make me a list")
                                << QStringLiteral("You said \u201Cdrive my computer and make me a list\u201D. Sure. Watch "
                                                  "the list.");
        QTest::newRow("only spaces and punctuation") << QStringLiteral(" ... ?! ") << QString()
                                                     << QStringLiteral("Sure. Watch the list.");
        QTest::newRow("empty") << QString() << QString() << QStringLiteral("Sure. Watch the list.");
        // Five characters in six code units, because the accent is a combining mark. Twenty
        // repeats make 100 characters and the cut at 80 leaves 16 repeats, or 96 code units. The
        // space at the end of the result shows that trimming comes before the cut.
        const QString cafe = QStringLiteral("Cafe\u0301 ");
        QTest::newRow("cut to 80 characters")
            << cafe.repeated(20) << cafe.repeated(16)
            << QStringLiteral("You said \u201C") + cafe.repeated(16) + QStringLiteral("\u201D. Sure. Watch the list.");
    }
    void cleanHeard()
    {
        QFETCH(QString, heard);
        QFETCH(QString, cleaned);
        QFETCH(QString, headLine);
        QCOMPARE(DriveDemo::cleanHeard(heard).value_or(QString()), cleaned);
        auto demo = makeDemo();
        QVERIFY(demo->headLine().startsWith(u"Ask me to do it"));
        demo->listen();
        // The slot is filled as soon as listen() returns. The call below goes through a copy
        // because the demo empties the slot while its handler runs, and a std::function should not
        // be cleared from inside its own call.
        QVERIFY(m_slot);
        (std::function<void(QString)>(m_slot))(heard);
        // Words that clean down to nothing still start the run; the headline then just leaves out
        // what was said.
        QVERIFY(demo->running());
        QCOMPARE(demo->headLine(), headLine);
    }

    // A whole run: the start line, three rows typed and ticked with a tick
    // each, the step done, the bubble and the closing line.
    void aHeardQuestionRunsTheList()
    {
        auto demo = makeDemo();
        demo->listen();
        (std::function<void(QString)>(m_slot))(QStringLiteral("drive my computer"));
        QVERIFY(!m_slot); // a second question is the assistant's again
        QVERIFY(runUntil([&] { return demo->finished(); }));
        QVERIFY(!demo->running());
        QCOMPARE(demo->rows(), DriveDemo::practiceRows());
        QCOMPARE(demo->ticked(), (QSet<int>{0, 1, 2}));
        // A finished run leaves the pointer on its last row, whereas a stopped one sets it to -1.
        QCOMPARE(demo->pointer(), 2);
        QCOMPARE(m_cues.played, QList<SoundCues::Cue>(3, SoundCues::Cue::tick));
        QCOMPARE(m_done, 1);
        QCOMPARE(m_cursor.bubbles, QStringList{DriveDemo::bubbleLine});
        QCOMPARE(m_spoken, (QStringList{DriveDemo::startLine, DriveDemo::closingLine}));

        // "Run it again" starts over from empty rows; pressed mid-run it does nothing.
        demo->restart();
        QVERIFY(demo->running());
        QVERIFY(!demo->finished());
        // Three empty strings, not an empty list: the rows exist before any typing, so at(0) is
        // valid throughout.
        QCOMPARE(demo->rows(), QStringList(3));
        QVERIFY(runUntil([&] { return !demo->rows().at(0).isEmpty(); }));
        const QStringList typed = demo->rows();
        demo->restart();
        // No time passes between the copy and this check, so any difference would come from
        // restart() itself.
        QCOMPARE(demo->rows(), typed);
        QVERIFY(runUntil([&] { return demo->finished(); }));
        QCOMPARE(m_done, 2);
    }

    void withoutAnAssistant()
    {
        m_hasAssistant = false;
        auto demo = makeDemo();
        demo->listen();
        (std::function<void(QString)>(m_slot))(QStringLiteral("make me a list"));
        QVERIFY(runUntil([&] { return demo->finished(); }));
        QCOMPARE(m_done, 1);
        QVERIFY(m_spoken.isEmpty());
        // The cursor is still supplied, yet without an assistant the bubble is left out along with
        // the speech.
        QVERIFY(m_cursor.bubbles.isEmpty());
    }

    void stopped_data()
    {
        QTest::addColumn<StopAt>("at");
        QTest::addColumn<int>("ticks");
        QTest::newRow("before row 0") << StopAt::beforeRow0 << 0;
        QTest::newRow("mid-row") << StopAt::midRow << 0;
        // The text is complete but no tick has sounded: the tick follows after a further wait, and
        // stopping in that gap has to cancel it.
        QTest::newRow("after a row's last character") << StopAt::afterLastCharacter << 0;
        QTest::newRow("on row 2") << StopAt::row2 << 2;
    }
    void stopped()
    {
        QFETCH(StopAt, at);
        QFETCH(int, ticks);
        auto demo = makeDemo();
        demo->listen();
        (std::function<void(QString)>(m_slot))(QStringLiteral("drive"));
        const QString first = DriveDemo::practiceRows().at(0);
        const std::function<bool()> reached = [&] {
            switch (at) {
            case StopAt::beforeRow0:
                // True at the first check, so the run is stopped with no fake time passed since
                // the question.
                return true;
            case StopAt::midRow:
                return demo->rows().at(0).size() == 10;
            case StopAt::afterLastCharacter:
                return demo->rows().at(0) == first;
            case StopAt::row2:
                return demo->pointer() == 2;
            }
            // Not reached for the four values above; it gives the lambda a return on every path.
            return true;
        };
        QVERIFY(runUntil(reached));
        const QStringList rows = demo->rows();
        demo->stop();
        QVERIFY(!demo->running());
        QCOMPARE(demo->pointer(), -1);
        // The condition is never met, so this plays out 8 more seconds. Any wait that survived
        // stop() would resume here and change the rows, ticks or speech checked below.
        runUntil([] { return false; }, 8);
        QCOMPARE(demo->rows(), rows);
        QCOMPARE(demo->ticked().size(), ticks);
        QCOMPARE(m_cues.played.size(), ticks);
        QVERIFY(!demo->finished());
        QCOMPARE(m_done, 0);
        // The start line is spoken with the question itself, so it is there even when stopped
        // before row 0; the closing line must not follow.
        QCOMPARE(m_spoken, QStringList{DriveDemo::startLine});
        QVERIFY(m_cursor.bubbles.isEmpty());
        QVERIFY(!m_slot);
    }

    // A job question waiting for words keeps the slot: the demo takes it
    // once it is free, and giving up leaves the job's hook alone.
    void aJobQuestionHoldsTheSlot()
    {
        QStringList toJob;
        const auto job = [&toJob](QString words) { toJob << words; };
        m_slot = job;
        auto demo = makeDemo();
        demo->listen();
        // Time for the demo to try again while the job still holds the slot; it must not push the
        // job's function out.
        m_clock.advance(2);
        (std::function<void(QString)>(m_slot))(QStringLiteral("yes, go ahead"));
        QCOMPARE(toJob, QStringList{QStringLiteral("yes, go ahead")});
        QVERIFY(!demo->running());

        m_slot = nullptr;
        // One retry interval is enough to pick up the freed slot.
        m_clock.advance(DriveDemo::slotRetrySeconds);
        QVERIFY(m_slot);
        // stop() has to tell whether the function in the slot is its own before clearing it;
        // emptying it blindly would lose the job's words.
        m_slot = job; // stolen back: stop leaves it
        demo->stop();
        QVERIFY(m_slot);
        m_slot = nullptr;
        m_clock.advance(2);
        QVERIFY(!m_slot); // stopped: no longer waiting for the slot
    }

    // Leaving the step stops the run; coming back re-arms it, or after a
    // finished run marks the step done again without taking the slot.
    void theFlowStopsAndRearmsIt()
    {
        // This flow has its own clock, so runUntil(), which moves m_clock, would not advance it.
        // The loops below do the same work by hand and are bounded at 2 and 20 fake seconds.
        test::WelcomeFlowAt flows;
        flows.assistant = [this]() -> AssistantController* { return &m_assistant; };
        std::unique_ptr<WelcomeFlow> flow = flows.open(WelcomeStep::drive);
        DriveDemo* demo = flow->drive();
        demo->appeared();
        QVERIFY(flows.heardSlot);
        (std::function<void(QString)>(flows.heardSlot))(QStringLiteral("drive"));
        for (int i = 0; i < 200 && demo->rows().at(0).size() < 5; ++i) {
            flows.clock.advance(0.01);
            QCoreApplication::processEvents();
        }
        flow->go(WelcomeStep::type);
        QVERIFY(!demo->running());
        QCOMPARE(demo->pointer(), -1);
        flow->go(WelcomeStep::drive);
        // appeared() is called by hand, standing in for the page. The interrupted run does not
        // resume: the slot is taken again and a new question starts it.
        demo->appeared();
        QVERIFY(flows.heardSlot);
        (std::function<void(QString)>(flows.heardSlot))(QStringLiteral("again"));
        QVERIFY(demo->running());
        for (int i = 0; i < 2000 && !demo->finished(); ++i) {
            flows.clock.advance(0.01);
            QCoreApplication::processEvents();
        }
        QVERIFY(flow->completed().contains(WelcomeStep::drive));
        flow->go(WelcomeStep::type);
        flow->go(WelcomeStep::drive);
        demo->appeared();
        // After a finished run the slot stays empty, so words spoken on a return visit are left to
        // the assistant.
        QVERIFY(!flows.heardSlot);
        QVERIFY(flow->completed().contains(WelcomeStep::drive));
    }
};

QTEST_MAIN(TestDriveDemo)
#include "tst_drivedemo.moc"
