/*
 * Drives the desktop agent's loop with scripted AI replies, a fake screen and fake input, from the
 * countdown through questions and confirmations to the ending. A run takes a screen capture, asks
 * the AI for one action, asks the user first if that action looks risky, performs it and starts
 * again. The tests move the world's clock by hand and then compare the recorded states, requests,
 * clicks and endings. Most of them answer the accessibility questions from plain fields; one uses
 * a slow tree to show that such questions stay off the main thread.
 */
#include "../support/FakeAccessibilityTree.h"
#include "AgentWorld.h"

#include "actions/agents/AccessibilityCalls.h"
#include "actions/agents/DesktopAgentLoop.h"
#include "kit/CopyOf.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = AssistantController::State::Kind;

namespace {

QJsonObject action(const QString& say, QJsonObject act)
{
    return QJsonObject{{"say", say}, {"action", act}};
}

// x and y are fractions of the captured display, not pixels. With the display that MacWorld
// reports, (0.5, 0.5) is 1440 + 960 = 2400 across and 540 down.
QJsonObject clickAt(double x, double y, const QString& say = QStringLiteral("Clicking it"))
{
    return action(say, QJsonObject{{"type", "click"}, {"x", x}, {"y", y}});
}

// The hooks given to the loop read these fields at the moment they are called, so a test can set
// them after construction. The loop is declared last and goes first, before the tree and the
// hooks' other data.
struct MacWorld : AgentWorld {
    static constexpr qint64 frontPid = 7;

    // Empty means that nothing with a label lies under the point.
    std::optional<QString> hitLabel;
    bool terminal = false;
    // Empty stands for a window that can't be read, which is not the same as a window with
    // harmless text: Enter asks first when this is empty.
    std::optional<QString> windowText = QStringLiteral("Notes");
    bool captureFails = false;
    int captures = 0;
    FakeAccessibilityTree tree;
    std::unique_ptr<DesktopAgentLoop> loop;

    // `slowTree`: the hooks ask `tree` through AccessibilityCalls, and it
    // answers only once the main thread has handled an event posted by the
    // call: a call made on the main thread waits in vain, gives up after a
    // while and is counted.
    explicit MacWorld(bool slowTree = false)
    {
        DesktopAgentLoop::Services services;
        services.host = &host;
        services.actions = actions.get();
        services.capture = [this]() -> QCoro::Task<ScreenShot> {
            ++captures;
            // The loop meets a failed capture as an exception from the awaited task.
            if (captureFails)
                throw std::runtime_error("Vimsel couldn't see the screen.");
            ScreenShot shot;
            shot.jpeg = QByteArrayLiteral("jpeg");
            // The display starts at x = 1440, like a second one to the right, so a click that
            // forgets the offset shows up as a wrong position.
            shot.displayBounds = QRect(1440, 0, 1920, 1080);
            co_return copyOf(shot);
        };
        services.hitLabel = [this](QPointF) -> QCoro::Task<std::optional<QString>> { co_return copyOf(hitLabel); };
        services.terminalInFront = [this] { return terminal; };
        services.frontWindowText = [this]() -> QCoro::Task<std::optional<QString>> { co_return copyOf(windowText); };
        if (slowTree) {
            tree.answerAfterMainThread();
            AgentActions::Services acting;
            acting.keys = &keys;
            acting.sleep = [this](double seconds) { return clock.sleep(seconds); };
            acting.pressControl = [this](QPointF point) { return AccessibilityCalls::pressControl(&tree, point); };
            // This destroys the actions object that the services were pointing to, so the pointer
            // has to be set again right after.
            actions = std::make_unique<AgentActions>(acting);
            // The three hooks now go through the same tree, so label, window text and control
            // press are all tested for where they run.
            services.actions = actions.get();
            services.hitLabel = [this](QPointF point) { return AccessibilityCalls::labelAt(&tree, point); };
            services.frontWindowText = [this] { return AccessibilityCalls::windowText(&tree, frontPid); };
        }
        loop = std::make_unique<DesktopAgentLoop>(services);
    }

    int start(const QString& task = QStringLiteral("tidy my desktop"))
    {
        // The number comes from the world and has to be the one the loop gets, as the loop reports
        // its ending under it.
        const int run = begin();
        loop->run(task, run);
        return run;
    }
};

} // namespace

class DesktopAgentLoopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endings_data()
    {
        QTest::addColumn<QString>("reply");
        // `failed` says that the loop itself broke off, `success` is what the task's caller is
        // told. They differ: a run can end in good order and still not have done its task.
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("success");
        // A reply with neither an action nor "done" ends the run as finished; so does an action
        // that is null.
        QTest::newRow("empty object") << "{}" << false << "Done." << true;
        QTest::newRow("done with say") << R"({"done":true,"say":"All tidy."})" << false << "All tidy." << true;
        QTest::newRow("done, nothing said") << R"({"done":true,"say":""})" << false << "Done." << true;
        QTest::newRow("action null") << R"({"say":"","action":null})" << false << "Done." << true;
        // An action that is there but is no object can't be performed. The run stops without an
        // error, yet the caller isn't told that it worked.
        QTest::newRow("action a string") << R"({"action":"click"})" << false << "Stopped." << false;
        // The AI calls itself done, but its sentence admits a failure, so the caller hears no
        // success.
        QTest::newRow("say of a failure") << "{\"done\":true,\"say\":\"I couldn't find it.\"}" << false
                                          << "I couldn't find it." << false;
        QTest::newRow("no object") << "I will click now" << true << "I couldn't read my next step." << false;
        // An empty reply means that nothing is scripted, and the world then fails the request with
        // this text.
        QTest::newRow("request fails") << "" << true << "no reply scripted" << false;
    }
    void endings()
    {
        QFETCH(QString, reply);
        QFETCH(bool, failed);
        QFETCH(QString, line);
        QFETCH(bool, success);
        MacWorld world;
        if (!reply.isEmpty())
            world.script(reply);
        const int run = world.start();
        world.advance(0.1);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, failed, line}}));
        QCOMPARE(world.completions.size(), 1);
        QCOMPARE(world.completions[0].success, success);
        QVERIFY(!world.watch.watching());
        QCOMPARE(world.requests[0].kind, QStringLiteral("agent"));
        QCOMPARE(world.requests[0].maxTokens, 1500);
        QCOMPARE(world.requests[0].prompt, QStringLiteral("Next action for: tidy my desktop"));
        QVERIFY(world.requests[0].system.endsWith(QStringLiteral("history=(none yet)")));
    }

    void countdownShowsFiveToOneThenDrives()
    {
        MacWorld world;
        world.settings.agentCancelWindow = true;
        world.script(QStringLiteral("{}"));
        world.start(QStringLiteral("open the calendar"));
        world.advance(0.5);
        // Each number stands for one second: 5 is shown until 1.0, and 1 from 4.0 to 5.0. The
        // checks at 0.5 and 4.5 fall in the middle of the first and the last one.
        QCOMPARE(world.lastStateText(), QStringLiteral("Starting in 5… \u201Copen the calendar\u201D"));
        // Before the agent drives, the user's own mouse and keys are no take-over, so the watch is
        // still off.
        QVERIFY(!world.watch.watching());
        world.advance(4.0);
        QCOMPARE(world.lastStateText(), QStringLiteral("Starting in 1… \u201Copen the calendar\u201D"));
        QCOMPARE(world.captures, 0);
        world.advance(1.0);
        QCOMPARE(world.endings.size(), 1);
    }

    // A run whose agents go while it counts down says nothing more and
    // never asks their host again.
    void aRunWhoseLoopWentStopsCounting()
    {
        MacWorld world;
        world.settings.agentCancelWindow = true;
        world.start(QStringLiteral("open the calendar"));
        world.advance(0.5);
        QCOMPARE(world.lastStateText(), QStringLiteral("Starting in 5… \u201Copen the calendar\u201D"));
        const qsizetype said = world.states.size();
        world.loop.reset();
        // More than the 4.5 seconds that were left, so the countdown would have run out and a
        // capture would have followed.
        world.advance(6.0);
        QCOMPARE(world.states.size(), said);
        QVERIFY(world.endings.isEmpty());
        QCOMPARE(world.captures, 0);
    }

    // Run B starts while A counts down, waits for the AI, a question or a
    // confirmation: A never answers B's completion, stops B's watch, or acts.
    void newRunSupersedesWaitingRun_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("countdown") << "countdown";
        QTest::newRow("AI request") << "ai";
        QTest::newRow("question") << "question";
        QTest::newRow("confirmation") << "confirmation";
    }
    void newRunSupersedesWaitingRun()
    {
        QFETCH(QString, phase);
        MacWorld world;
        world.settings.agentCancelWindow = phase == u"countdown";
        // Set in the AI phase only, to hold A's reply until B has taken over.
        std::shared_ptr<Latch> held;
        if (phase == u"ai")
            held = world.scriptHeld(QString::fromUtf8(QJsonDocument(clickAt(0.5, 0.5)).toJson()));
        else if (phase == u"question")
            world.script(QJsonObject{{"ask", "Which folder?"}});
        else if (phase == u"confirmation")
            world.script(clickAt(0.5, 0.5, QStringLiteral("Delete the files")));
        const int a = world.start();
        world.advance(phase == u"countdown" ? 2.0 : 0.1);
        if (phase == u"question")
            QCOMPARE(world.states.last().kind, Kind::question);
        if (phase == u"confirmation")
            QCOMPARE(world.states.last().kind, Kind::confirm);

        // B: waits for its AI reply with its watch on.
        world.settings.agentCancelWindow = false;
        // Held back so that B is still waiting while the late events of A arrive. The reply has no
        // action, so once it is let through it ends B with "Working".
        std::shared_ptr<Latch> bReply = world.scriptHeld(QStringLiteral(R"({"say":"Working"})"));
        const int b = world.start();
        // This wait and the next add up to 4 seconds, more than the 3 that A's countdown had left.
        world.advance(2.0);
        if (held)
            held->open();
        world.advance(2.0);
        QVERIFY(world.watch.watching());
        // B has to be the live run still: an A that cleaned up after itself without checking its
        // number would have ended B.
        QVERIFY(world.runs.isLive(b));
        // In the AI phase A's late reply was a click, which must not be performed.
        QVERIFY(world.keys.clicks.isEmpty());
        for (const AgentWorld::Ending& ending : world.endings)
            QVERIFY(ending.run != a);
        // A's caller heard only that its task was replaced.
        QCOMPARE(world.completions.size(), 1);
        QCOMPARE(world.completions[0].run, a);
        QCOMPARE(world.completions[0].text, QStringLiteral("replaced by another task"));
        bReply->open();
        world.advance(0.2);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{b, false, QStringLiteral("Working")}}));
    }

    void riskyStepAsksFirst_data()
    {
        QTest::addColumn<QString>("say");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("asks");
        QTest::newRow("say holds send") << "Send the message" << "" << true;
        // The pattern looks for whole words: "Send" asks, "Sending" doesn't.
        QTest::newRow("sending is no word of the pattern") << "Sending now" << "" << false;
        // The sentence is harmless here, but the label under the point gives the step away.
        QTest::newRow("a Send button under the point") << "Clicking it" << "Send" << true;
        QTest::newRow("plain") << "Opening the folder" << "Documents" << false;
    }
    void riskyStepAsksFirst()
    {
        QFETCH(QString, say);
        QFETCH(QString, label);
        QFETCH(bool, asks);
        MacWorld world;
        // A row without a label leaves the field empty, so the hook reports nothing under the
        // point rather than an empty text.
        if (!label.isEmpty())
            world.hitLabel = label;
        world.script(clickAt(0.5, 0.5, say));
        world.script(QStringLiteral("{}"));
        world.start();
        world.advance(0.1);
        QCOMPARE(bool(world.confirmation), asks);
        if (asks) {
            QCOMPARE(world.announced.last(), QStringLiteral("Should I ") + say[0].toLower() + say.mid(1) + u'?');
            QCOMPARE(world.states.last().kind, Kind::confirm);
            // What is shown names the label too, if there is one: Clicking it (“Send”).
            const QString description = label.isEmpty() ? say : say + QStringLiteral(" (\u201C") + label + QStringLiteral("\u201D)");
            QCOMPARE(world.states.last().text, description);
            // The user needs the mouse or keys to answer, so the watch is off while the question
            // stands. It has to be on again before the click.
            QVERIFY(!world.watch.watching());
            world.confirmation(true);
            world.advance(0.1);
            QVERIFY(world.watch.watching());
        }
        world.advance(1.0);
        // All rows end in the same single click, whether a yes was needed or not.
        QCOMPARE(world.keys.clicks, (QList<FakeKeyPoster::Click>{{QPoint(2400, 540), 1, 1}}));
    }

    void slowTreeLeavesTheMainThreadFree_data()
    {
        QTest::addColumn<QJsonObject>("step");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("clicks");
        const QString risky = QStringLiteral("Clicking it (\u201CSend\u201D)");
        // Text labelled "Send" asks first because of its label, and can't be pressed through the
        // tree, so after the yes one real click is posted.
        QTest::newRow("label under the point") << clickAt(0.5, 0.5) << "AXStaticText" << "Send" << risky << 1;
        // Enter makes the loop read the front window's text. "Notes" is harmless, so there is
        // neither a question nor a click.
        QTest::newRow("front window text")
            << action(QStringLiteral("Adding a line"), QJsonObject{{"type", "key"}, {"keys", "Enter"}}) << "AXStaticText"
            << "" << QString() << 0;
        // A button is pressed through the tree itself, so no click is posted.
        QTest::newRow("control press") << clickAt(0.5, 0.5) << "AXButton" << "Open" << QString() << 0;
    }
    void slowTreeLeavesTheMainThreadFree()
    {
        QFETCH(QJsonObject, step);
        QFETCH(QString, role);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(int, clicks);
        MacWorld world(true);
        platform::AccessibilityTree::Node under;
        under.role = role;
        under.title = title;
        // Centred on (2400, 540), the point where a click at (0.5, 0.5) lands.
        under.frame = QRectF(2390, 530, 20, 20);
        world.tree.hit = platform::AccessibilityTree::Hit{MacWorld::frontPid, under};
        world.tree.pressTakes = true;
        platform::AccessibilityTree::Node window;
        window.role = QStringLiteral("AXWindow");
        window.title = QStringLiteral("Notes");
        world.tree.windows[MacWorld::frontPid] = {window};
        world.script(step);
        world.script(QStringLiteral("{}"));
        world.start();
        // The tree answers in real time while the loop's pauses use the world's clock. Each poll
        // therefore moves that clock by 0.1 and lets the event loop run, until there is a question
        // or an ending.
        QTRY_VERIFY_WITH_TIMEOUT((world.advance(0.1), world.confirmation || !world.endings.isEmpty()), 30000);
        QCOMPARE(bool(world.confirmation), !description.isEmpty());
        if (world.confirmation) {
            QCOMPARE(world.states.last().text, description);
            world.confirmation(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT((world.advance(0.1), !world.endings.isEmpty()), 30000);
        QCOMPARE(world.endings.last().text, QStringLiteral("Done."));
        QCOMPARE(world.keys.clicks.size(), clicks);
        // A call made on the main thread would block the very event it waits for, give up and be
        // counted here.
        QCOMPARE(world.tree.unanswered.load(), 0);
        // Without this the test would also pass if the loop had never asked the tree.
        QVERIFY(world.tree.answered.load() > 0);
    }

    void refusedStepStops()
    {
        MacWorld world;
        world.script(clickAt(0.5, 0.5, QStringLiteral("Buy it")));
        const int run = world.start();
        world.advance(0.1);
        // A no is an ordinary ending and not a failure: the run says so and posts nothing.
        world.confirmation(false);
        world.advance(0.1);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, false, QStringLiteral("Okay, I stopped before that step.")}}));
        QVERIFY(world.keys.clicks.isEmpty());
    }

    // A stopped run that was waiting performs nothing, whatever it hears.
    void stoppedWhileConfirmingNeverActs()
    {
        MacWorld world;
        world.script(clickAt(0.5, 0.5, QStringLiteral("Delete it")));
        world.start();
        world.advance(0.1);
        // A copy is kept so that the yes can still be given after the stop, as from a button
        // pressed a moment too late.
        std::function<void(bool)> late = world.confirmation;
        world.stopEverything();
        world.advance(0.1);
        late(true);
        world.advance(2.0);
        QVERIFY(world.keys.clicks.isEmpty());
        QCOMPARE(world.completions.size(), 1);
        QCOMPARE(world.completions[0].text, QStringLiteral("it was stopped"));
    }

    void enterIsRisky_data()
    {
        QTest::addColumn<QJsonObject>("act");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<std::optional<QString>>("window");
        QTest::addColumn<bool>("asks");
        const QJsonObject enter{{"type", "key"}, {"keys", "Enter"}};
        const QJsonObject lines{{"type", "type"}, {"text", "ls\n"}};
        const QJsonObject tab{{"type", "key"}, {"keys", "tab"}};
        QTest::newRow("enter in a terminal") << enter << true << std::optional<QString>("bash") << true;
        QTest::newRow("enter on a compose window") << enter << false << std::optional<QString>("Compose: hi") << true;
        // What can't be read might be anything, so Enter asks first.
        QTest::newRow("enter, window unreadable") << enter << false << std::optional<QString>() << true;
        QTest::newRow("enter in notes") << enter << false << std::optional<QString>("Notes") << false;
        // Typed text counts as well: the line break in it would run the command just as Enter
        // does.
        QTest::newRow("line break typed in a terminal") << lines << true << std::optional<QString>("bash") << true;
        QTest::newRow("tab in a terminal") << tab << true << std::optional<QString>("bash") << false;
        // Every way a line ends in a terminal.
        const auto key = [](const char* keys) { return QJsonObject{{"type", "key"}, {"keys", keys}}; };
        const QJsonObject carriage{{"type", "type"}, {"text", "rm -rf ~/x\r"}};
        QTest::newRow("carriage return typed") << carriage << true << std::optional<QString>("bash") << true;
        // A terminal receives ctrl+m as a carriage return and ctrl+j as a line feed, so both can
        // send off the line. A plain m and ctrl+k can't, which shows that neither the letter nor
        // the modifier is enough.
        QTest::newRow("ctrl+m") << key("ctrl+m") << true << std::optional<QString>("bash") << true;
        QTest::newRow("ctrl+j") << key("ctrl+j") << true << std::optional<QString>("bash") << true;
        QTest::newRow("keypad enter") << key("kp_enter") << true << std::optional<QString>("bash") << true;
        QTest::newRow("shift+return") << key("shift+return") << true << std::optional<QString>("bash") << true;
        QTest::newRow("a plain m") << key("m") << true << std::optional<QString>("bash") << false;
        QTest::newRow("ctrl+k") << key("ctrl+k") << true << std::optional<QString>("bash") << false;
    }
    void enterIsRisky()
    {
        QFETCH(QJsonObject, act);
        QFETCH(bool, terminal);
        QFETCH(std::optional<QString>, window);
        QFETCH(bool, asks);
        MacWorld world;
        world.terminal = terminal;
        world.windowText = window;
        // The sentence is harmless, so only the action, the terminal and the window's text can
        // bring up the question.
        world.script(action(QStringLiteral("Pressing it"), act));
        world.start();
        world.advance(0.1);
        QCOMPARE(bool(world.confirmation), asks);
    }

    void historyAfterQuestionAndClick()
    {
        MacWorld world;
        world.script(QJsonObject{{"ask", "Which file?"}});
        world.script(clickAt(0.1, 0.1, QStringLiteral("Opening it")));
        world.script(QStringLiteral("{}"));
        world.start();
        world.advance(0.1);
        QCOMPARE(world.states.last().kind, Kind::question);
        QCOMPARE(world.announced.last(), QStringLiteral("Which file?"));
        // The watch is off while the question is open, or typing the answer would count as taking
        // over.
        QVERIFY(!world.watch.watching());
        world.answer(QStringLiteral("the report"));
        world.advance(2.0);
        QCOMPARE(world.requests.size(), 3);
        // A question and its answer make one numbered step, and the performed click the next, so
        // the third request shows the AI both.
        QVERIFY(world.requests[2].system.endsWith(
            QStringLiteral("history=1. Asked: Which file? \u2192 User answered: the report\n2. Opening it [click]")));
    }

    void unansweredQuestionStops()
    {
        MacWorld world;
        world.script(QJsonObject{{"ask", "Which file?"}});
        const int run = world.start();
        world.advance(0.1);
        // No value means that the user gave no answer, which differs from an empty one. The run
        // then ends without a failure.
        world.answer(std::nullopt);
        world.advance(0.1);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, false, QStringLiteral("Okay, I stopped.")}}));
    }

    void watchThatCannotRestartStops()
    {
        MacWorld world;
        world.script(QJsonObject{{"ask", "Which file?"}});
        const int run = world.start();
        world.advance(0.1);
        // The watch was on for the first step and was turned off for the question. From here on it
        // can't be turned on again.
        world.pointer.available = false;
        world.answer(QStringLiteral("that one"));
        world.advance(0.1);
        QCOMPARE(world.endings,
                 (QList<AgentWorld::Ending>{{run, false, QStringLiteral("I couldn't watch for you taking over, so I stopped.")}}));
    }

    void noWatchNoDriving()
    {
        MacWorld world;
        world.pointer.available = false;
        const int run = world.start();
        world.advance(0.1);
        // Without a watch the user couldn't take over, so the run ends before it even looks at the
        // screen. It counts as failed, unlike the run that loses its watch halfway.
        QCOMPARE(world.captures, 0);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, true,
            QStringLiteral("I can't watch for you taking over, so I won't drive this computer. Vimsel needs an X11 session for this.")}}));
    }

    void stopsAfterTwentySteps()
    {
        MacWorld world;
        // One more than the limit, so the 21st reply must stay unused.
        for (int i = 0; i < 21; ++i)
            world.script(action(QStringLiteral("Waiting"), QJsonObject{{"type", "scroll"}}));
        const int run = world.start();
        // The run pauses between its steps, so the twenty of them need a long stretch of the
        // world's clock, passed in small moves.
        world.advance(40.0, 0.05);
        QCOMPARE(world.requests.size(), 20);
        QCOMPARE(world.keys.scrolls.size(), 20);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, false,
            QStringLiteral("I stopped after 20 steps. Tell me if you want me to keep going.")}}));
    }

    // Taking the desktop back while an action settles ends the run once.
    void takeOverWhileSettling()
    {
        MacWorld world;
        world.script(clickAt(0.5, 0.5));
        world.script(QStringLiteral("{}"));
        const int run = world.start();
        // By now the click is done and the run is pausing before its next look at the screen.
        world.advance(1.2);
        QVERIFY(world.watch.watching());
        world.pointer.feed(platform::PointerInput::Kind::button, QPoint(10, 10));
        world.advance(2.0);
        QCOMPARE(world.endings, (QList<AgentWorld::Ending>{{run, false,
            QStringLiteral("You took this computer back, so I stopped. Ask again when you're ready.")}}));
        // Both the watch and the pausing run could end it, yet the caller must hear of it once.
        QCOMPARE(world.completions.size(), 1);
        QVERIFY(!world.completions[0].success);
        // The second reply was ready but was never asked for: the run noticed the take-over before
        // its next step.
        QCOMPARE(world.requests.size(), 1);
    }
};

QTEST_GUILESS_MAIN(DesktopAgentLoopTest)
#include "tst_desktopagentloop.moc"
