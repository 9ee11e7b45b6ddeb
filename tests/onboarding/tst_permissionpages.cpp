// The welcome's permission rows, practice window, bubbles and voice bars
// drawn offscreen, the Talk watcher on a scripted assistant, the interview
// page on scripted access answers and the help step's progress.

#include "ClockSteps.h"
#include "FakeAssistantController.h"
#include "FakeCloud.h"
#include "FakeSetupAccess.h"
#include "QuickItems.h"

#include "onboarding/BubbleText.h"
#include "onboarding/HelpStepModel.h"
#include "onboarding/InterviewPageModel.h"
#include "onboarding/TalkWatch.h"
#include "onboarding/WelcomeFlow.h"
#include "store/Store.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Builds the welcome's QML items without a window, reads their properties back, and drives the C++
// models behind them. The fakes are fixture members shared by the tests: make() creates an item
// from its QML file, flow() wires a WelcomeFlow to the fakes, and setAssistant() moves the
// scripted assistant to its next state. Models learn of a change through the assistant's signals
// or through tick(), so a test changes a fake first, then signals or ticks, then checks. The
// engine, cloud and clock carry over from one test to the next.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;
using Kind = AssistantController::State::Kind;

class TestPermissionPages : public QObject {
    Q_OBJECT

private:
    // Items from make() depend on this engine, so they must be gone before the fixture is; the
    // tests hold them in local variables.
    QQmlEngine m_engine;
    test::FakeCloud m_cloud;
    test::FakeClock m_clock;
    test::FakeSetupAccess m_access;
    test::FakeAssistantController m_assistant;
    // Read each time the flow asks for its assistant, not once in flow(), so a change after the
    // flow is built still counts.
    bool m_assistantLive = true;
    // The interview gets this slot's address through HeardWordsSlot, so the slot has to outlive
    // the flow.
    std::function<void(QString)> m_slot;
    // Kind and text of each setTalkContext call, in call order, so a test can count the calls as
    // well as read them.
    QList<std::pair<QString, QString>> m_contexts;

    // Loads the QML file by its resource path and returns the item to the caller, who owns it. The
    // fields are set as initial properties, before creation completes, so bindings first see the
    // test's values and not the defaults. A component that fails to load or create logs its errors
    // and gives null, which is why tests check the result with QVERIFY.
    std::unique_ptr<QQuickItem> make(const char* type, const QVariantMap& fields = {})
    {
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(type))));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Held as a QObject until the cast; release() then hands over the one ownership, so the
        // item isn't deleted twice.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(fields));
        if (!made)
            qWarning() << component.errorString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(made.release()));
    }

    // Gives the flow raw pointers to the fakes and lambdas that capture this fixture, so the flow
    // must not outlive it. A test can change m_access or m_assistant after this call and the flow
    // works with the changed object. AI is reported as unavailable and memory as enabled in these
    // tests.
    std::unique_ptr<WelcomeFlow> flow()
    {
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.clock = &m_clock;
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.interview.canUseAI = [] { return false; };
        services.interview.memoryEnabled = [] { return true; };
        services.interview.assistant = [this]() -> AssistantController* {
            return m_assistantLive ? &m_assistant : nullptr;
        };
        services.access.setup = &m_access;
        services.access.screenRecording = [] { return true; };
        services.access.talkKeyCaps = [] { return QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt")}; };
        services.access.setTalkContext = [this](const QString& kind, const QString& text) {
            m_contexts.append({kind, text});
        };
        return std::make_unique<WelcomeFlow>(services);
    }

    // State and caption are both written before the one signal, so a slot that reads the two never
    // sees a new state with an old caption. Leaving the caption out clears the previous one.
    void setAssistant(Kind kind, const QString& caption = {})
    {
        m_assistant.current = AssistantController::State::of(kind);
        m_assistant.currentCaption = caption;
        Q_EMIT m_assistant.stateChanged();
    }

    // The interview run until it listens for the first answer.
    static void listening(Interview* interview, test::FakeClock& clock)
    {
        interview->start();
        test::advanceWithEvents(clock, 30);
        QCOMPARE(interview->phase(), Interview::Phase::listening);
    }

private Q_SLOTS:
    // Imports such as Vimsel.Onboarding in practiceWindow() are looked up under this path.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    // Runs before each test function and again before each data row, so grants, captions or
    // contexts from one row can't leak into the next. It writes the assistant's fields without a
    // signal, as the models of the previous row are gone by then.
    void init()
    {
        m_access = {};
        m_assistant.current = AssistantController::State::idle();
        m_assistant.currentCaption.clear();
        m_assistantLive = true;
        m_slot = nullptr;
        m_contexts.clear();
    }

    // A row is at least 48 tall and grows with a reason that wraps; a
    // granted row offers only the pill, a refused one its Allow.
    void permissionRows()
    {
        auto row = make("PermissionRow", {{"title", "Accessibility"}, {"why", "Short."}, {"symbol", "lock"}});
        QVERIFY(row);
        // No layout holds the row, so the width is set by hand. With a short reason the 36 tile
        // and two insets of 10 decide the height: 56, which beats the minimum of 48.
        row->setWidth(600);
        // The tile and its insets are taller than the 48 at least.
        QCOMPARE(row->height(), std::max(48.0, 36.0 + 2 * 10));
        QCOMPARE(row->width(), 600.0);
        // isVisible() takes the parents' visibility into account but needs no window, so it works
        // on an item that is never shown.
        QVERIFY(findItem(row.get(), QStringLiteral("allow"))->isVisible());
        QVERIFY(!findItem(row.get(), QStringLiteral("allowed"))->isVisible());
        // allow() is declared in QML and has no C++ member pointer, so the spy takes the signal by
        // its string name.
        QSignalSpy allowed(row.get(), SIGNAL(allow()));
        // Without a window no mouse event can reach the button, so its clicked signal is raised by
        // name.
        QMetaObject::invokeMethod(findItem(row.get(), QStringLiteral("allow")), "clicked");
        QCOMPARE(allowed.size(), 1);

        // Twelve copies of 30 characters make a reason of 360 characters, more than one line of a
        // 600 wide row holds.
        row->setProperty("why", QString(QStringLiteral("A reason that runs on and on. ")).repeated(12));
        QVERIFY(row->height() > 48);
        row->setProperty("granted", true);
        QVERIFY(!findItem(row.get(), QStringLiteral("allow"))->isVisible());
        QVERIFY(findItem(row.get(), QStringLiteral("allowed"))->isVisible());
        QCOMPARE(findItem(row.get(), QStringLiteral("tile"))->property("color").value<QColor>(), QColor(QStringLiteral("#CFF2DD")));
    }

    // The window is its title bar, a hairline and the content; an empty
    // tag is a 16 × 20 pill.
    void practiceWindow()
    {
        QQmlComponent component(&m_engine);
        // The content is a child declared in QML, so a small document is compiled in place instead
        // of going through make(). The URL names no real file; it places the document in the
        // module's folder for relative lookups and error messages.
        component.setData("import QtQuick\nimport Vimsel.Onboarding\n"
                          "PracticeWindow { title: \"Notes\"; tag: \"\"; Item { width: 300; height: 120 } }",
                          QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/PracticeTest.qml")));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickItem*>(made.get());
        // 34 for the title bar, 1 for the hairline and 120 for the child give 155. The width comes
        // from the child alone.
        QCOMPARE(window->implicitHeight(), 34.0 + 1 + 120);
        QCOMPARE(window->implicitWidth(), 300.0);
        QQuickItem* tag = findItem(window, QStringLiteral("tag"));
        QCOMPARE(tag->width(), 16.0);
        QCOMPARE(tag->height(), 20.0);
        // An empty tag takes the title bar's colour, so the pill keeps its place without standing
        // out.
        QCOMPARE(tag->property("color").value<QColor>(),
                 findItem(window, QStringLiteral("titleBar"))->property("color").value<QColor>());
    }

    // Lines are typed out by characters, never splitting one; the heard
    // words keep their tail; the bars follow the clock or stand still.
    void bubbleTexts_data()
    {
        // The revealed count is in characters as a reader sees them, not in UTF-16 units. Typing
        // stays true while that count is below the number of characters: 2 of the 5 in "Hello" is
        // still typing, 9 is not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("revealed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("typing");
        QTest::newRow("none yet") << "Hello" << 0 << "" << true;
        // A negative count acts like zero and must not cut from the end of the string.
        QTest::newRow("below zero") << "Hello" << -3 << "" << true;
        QTest::newRow("part") << "Hello" << 2 << "He" << true;
        QTest::newRow("past the end") << "Hello" << 9 << "Hello" << false;
        // The family is three emoji of two units each with two joiners between them: 8 units but
        // one character. Two revealed therefore means the A and the whole family, with the
        // accented e still to come.
        QTest::newRow("emoji whole") << QStringLiteral("A👨‍👩‍👧e\u0301") << 2 << QStringLiteral("A👨‍👩‍👧") << true;
        // The e and its combining accent are two units but one character, so a count of 2 already
        // shows all three units and typing ends.
        QTest::newRow("combined last") << QStringLiteral("Ae\u0301") << 2 << QStringLiteral("Ae\u0301") << false;
    }
    void bubbleTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, revealed);
        QFETCH(QString, shown);
        QFETCH(bool, typing);
        QCOMPARE(BubbleText::shown(text, revealed), shown);
        QCOMPARE(BubbleText::typing(text, revealed), typing);
    }

    void heardAndBars()
    {
        QCOMPARE(BubbleText::heard({}), QStringLiteral("…"));
        // 340 a's and 160 b's: the expected result is exactly the b's, so the limit is the last
        // 160 characters and no ellipsis marks the cut.
        const QString long500 = QString(QLatin1Char('a')).repeated(340) + QString(QLatin1Char('b')).repeated(160);
        QCOMPARE(BubbleText::heard(long500), QString(QLatin1Char('b')).repeated(160));
        const QList<double> still{6, 14, 18, 10, 16, 7, 12};
        // With the last argument true the bars stay at their rest heights whatever the time is.
        // Moving bars scale these heights by 0.7 + 0.3 × sin, each bar 0.9 radians ahead of the
        // one before: at time 0 bar 0 is 6 × 0.7 = 4.2 and bar 1 is about 14 × 0.935 = 13.1.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(BubbleText::barHeight(i, 123.4, true), still[i]);
            QCOMPARE(BubbleText::barHeight(i, 0, false), still[i] * (0.7 + 0.3 * std::sin(0.9 * i)));
        }
        // Bar 0 reaches its full 6 when the sine is 1. That fits a phase of 6 × time, since 6 ×
        // π/12 is π/2.
        QCOMPARE(BubbleText::barHeight(0, M_PI / 12, false), 6.0);
    }

    // The hidden whole line sizes the bubble from the first character on.
    void bubblesKeepTheirSize()
    {
        const QString line = QStringLiteral("Hi, I'm Vimsel. I'll ask you four quick questions about your work 👋🏽.");
        // Nothing is revealed yet, so a size taken from the visible text would be tiny. The lower
        // bound of 200 below rules that out, and the upper bound of 450 shows that the bubble
        // doesn't spread over the available 688.
        auto bubble = make("VimselBubble", {{"text", line}, {"revealed", 0}, {"available", 688}});
        QVERIFY(bubble);
        const QSizeF first(bubble->implicitWidth(), bubble->implicitHeight());
        QVERIFY(first.width() <= 450 && first.width() > 200);
        QVERIFY(findItem(bubble.get(), QStringLiteral("caret"))->isVisible());
        // Any count past the end reveals the whole line, so the test needn't count the characters.
        bubble->setProperty("revealed", 1000);
        QCOMPARE(QSizeF(bubble->implicitWidth(), bubble->implicitHeight()), first);
        QVERIFY(!findItem(bubble.get(), QStringLiteral("caret"))->isVisible());
        QCOMPARE(findItem(bubble.get(), QStringLiteral("shown"))->property("text").toString(), line);

        // A one-line bubble is one line tall once the caret is gone.
        auto oneLine = make("VimselBubble", {{"text", "Hi, I'm Vimsel."}, {"revealed", 99}});
        auto mineOneLine = make("MyBubble", {{"text", "Hi, I'm Vimsel."}});
        QCOMPARE(oneLine->implicitHeight(), mineOneLine->implicitHeight());

        // With fill set, even a short text takes the full available width.
        auto filled = make("VimselBubble", {{"text", "Short"}, {"fill", true}, {"available", 538}});
        QCOMPARE(filled->implicitWidth(), 538.0);
        auto heard = make("HeardBubble", {{"words", ""}});
        QCOMPARE(findItem(heard.get(), QStringLiteral("text"))->property("text").toString(), QStringLiteral("…"));
        // 720 characters push the bubble to its widest, 430.
        auto mine = make("MyBubble", {{"text", QString(QStringLiteral("long answer ")).repeated(60)}});
        QCOMPARE(mine->implicitWidth(), 430.0);
    }

    // The watcher follows the live assistant: nothing before it exists,
    // listening with a caption that grows, not listening while it thinks.
    void talkWatch()
    {
        TalkWatch watch;
        QSignalSpy changes(&watch, &TalkWatch::changed);
        // Following null is allowed and reads as not listening with an empty caption.
        watch.follow(nullptr);
        QVERIFY(!watch.listening());
        QVERIFY(watch.caption().isEmpty());

        watch.follow(&m_assistant);
        setAssistant(Kind::listening);
        QVERIFY(watch.listening());
        QVERIFY(watch.caption().isEmpty());
        // Counted after the state change, so the next comparison sees only the caption's own
        // signal: one captionChanged gives exactly one changed.
        const qsizetype before = changes.size();
        m_assistant.currentCaption = QStringLiteral("what is");
        Q_EMIT m_assistant.captionChanged();
        QCOMPARE(changes.size(), before + 1);
        QCOMPARE(watch.caption(), QStringLiteral("what is"));
        // Leaving the listening state ends listening() but keeps the caption readable.
        setAssistant(Kind::thinking, QStringLiteral("what is this"));
        QVERIFY(!watch.listening());
        QCOMPARE(watch.caption(), QStringLiteral("what is this"));
    }

    // The setup line and the primary row follow the two permissions.
    void interviewSetup_data()
    {
        // Accessibility comes first: its row is primary until granted, and only then do the
        // microphone's row and hint step forward. Both granted is covered in interviewTyped(),
        // where the banner goes away.
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("microphonePrimary");
        QTest::addColumn<bool>("hint");
        QTest::newRow("neither") << false << false << QStringLiteral("Before we talk:") << false << false;
        QTest::newRow("keys only") << true << false << QStringLiteral("The keys are sorted.") << true << true;
        QTest::newRow("microphone only") << false << true << QStringLiteral("The microphone is on.") << false << false;
    }
    void interviewSetup()
    {
        QFETCH(bool, accessibility);
        QFETCH(bool, microphone);
        // The test's one Accessibility flag drives two answers of the fake. They are set before
        // the flow and page are made, because no tick() follows here to pick up a later change.
        m_access.keysOn = accessibility;
        m_access.busOn = accessibility;
        m_access.microphoneOn = microphone;
        auto welcome = flow();
        auto page = make("InterviewPage", {{"flow", QVariant::fromValue(welcome.get())}});
        QVERIFY(page);
        // The page creates its model in QML, so the test finds it by type among the page's
        // children.
        auto* model = page->findChild<InterviewPageModel*>();
        QVERIFY(model);
        QVERIFY(model->setup());
        QFETCH(QString, line);
        QVERIFY(model->setupLine().startsWith(line));
        QFETCH(bool, microphonePrimary);
        QFETCH(bool, hint);
        QCOMPARE(findItem(page.get(), QStringLiteral("microphoneRow"))->property("primary").toBool(), microphonePrimary);
        QCOMPARE(findItem(page.get(), QStringLiteral("accessibilityRow"))->property("primary").toBool(), !accessibility);
        QCOMPARE(findItem(page.get(), QStringLiteral("microphoneHint"))->property("visible").toBool(), hint);
        QCOMPARE(findItem(page.get(), QStringLiteral("microphoneRow"))->property("granted").toBool(), microphone);
    }

    // Typing instead: the banner stays until both permissions are on, then
    // the step line and the hold hint show; the next poll does not restart.
    void interviewTyped()
    {
        auto welcome = flow();
        auto page = make("InterviewPage", {{"flow", QVariant::fromValue(welcome.get())}});
        auto* model = page->findChild<InterviewPageModel*>();
        Interview* interview = welcome->interview();
        QVERIFY(model->bannerShown());
        // Both permissions are still off here, so this shows that typing can start the interview
        // without them.
        QMetaObject::invokeMethod(findItem(page.get(), QStringLiteral("typeInstead")), "clicked");
        test::advanceWithEvents(m_clock, 30);
        QCOMPARE(interview->phase(), Interview::Phase::listening);
        QVERIFY(findItem(page.get(), QStringLiteral("banner"))->isVisible());
        QVERIFY(!findItem(page.get(), QStringLiteral("holdHint"))->isVisible());
        QCOMPARE(model->bottom(), QStringLiteral("answer"));

        interview->setTyped(QStringLiteral("   "));
        QVERIFY(!model->sendEnabled());
        // Spaces alone keep Send off while newlines turn it on, yet sending them leaves the answer
        // count at 0. An enabled button therefore doesn't promise that an answer is recorded.
        interview->setTyped(QStringLiteral("\n\n"));
        QVERIFY(model->sendEnabled());
        model->send();
        QCOMPARE(interview->answers(), 0);

        // Setting the fake's answers tells nobody; the page learns of them through tick(), which
        // has to refresh the access state at least once.
        m_access.keysOn = m_access.busOn = m_access.microphoneOn = true;
        const int refreshes = m_access.refreshes;
        model->tick();
        QVERIFY(m_access.refreshes > refreshes);
        QVERIFY(!findItem(page.get(), QStringLiteral("banner"))->isVisible());
        QVERIFY(findItem(page.get(), QStringLiteral("stepLine"))->isVisible());
        QVERIFY(findItem(page.get(), QStringLiteral("holdHint"))->isVisible());
        // The phase is checked again because grants arriving in the middle of the interview must
        // not send it back to its start.
        QCOMPARE(interview->phase(), Interview::Phase::listening);

        // Holding the keys while it listens shows the heard words and the held bar.
        setAssistant(Kind::listening, QStringLiteral("bridges"));
        // No tick() comes between, so the assistant's signal alone has to switch the page to
        // talking.
        QVERIFY(model->talking());
        QCOMPARE(model->bottom(), QStringLiteral("talking"));
        QCOMPARE(model->markLabel(), QStringLiteral("Listening"));
        QVERIFY(findItem(page.get(), QStringLiteral("heard"))->parentItem()->isVisible());
        QCOMPARE(findItem(page.get(), QStringLiteral("heard"))->property("words").toString(), QStringLiteral("bridges"));
    }

    // Help is done only after the assistant was seen listening or
    // thinking, then answering, in this visit; holding twice slides once.
    void helpStep_data()
    {
        // Listening or thinking arms the step, and an answer, a walkthrough or an agent then
        // completes it.
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<bool>("done");
        QTest::newRow("listening, thinking, answer")
            << QList<int>{int(Kind::listening), int(Kind::thinking), int(Kind::answer)} << true;
        QTest::newRow("an answer alone") << QList<int>{int(Kind::answer)} << false;
        // Going idle in between doesn't disarm the step, so a late answer still counts.
        QTest::newRow("listening, idle, later answer")
            << QList<int>{int(Kind::listening), int(Kind::idle), int(Kind::answer)} << true;
        QTest::newRow("a walkthrough") << QList<int>{int(Kind::thinking), int(Kind::walkthrough)} << true;
        QTest::newRow("an agent") << QList<int>{int(Kind::listening), int(Kind::agent)} << true;
        // A question card is not an answer, so the step goes on waiting.
        QTest::newRow("a question card") << QList<int>{int(Kind::listening), int(Kind::question)} << false;
    }
    void helpStep()
    {
        QFETCH(QList<int>, states);
        auto welcome = flow();
        // Declared after the flow it is given, so it is destroyed first and never outlives that
        // flow.
        HelpStepModel model;
        model.setFlow(welcome.get());
        // Appearing hands the assistant the interview's context once, before any state is played.
        model.appeared();
        QCOMPARE(m_contexts.size(), 1);
        QCOMPARE(m_contexts.first().first, QStringLiteral("onboarding"));
        QCOMPARE(m_contexts.first().second, welcome->interview()->contextForAssistant());
        QCOMPARE(model.status(), QStringLiteral("waiting"));
        for (const int state : states) {
            setAssistant(Kind(state));
            model.tick();
        }
        QFETCH(bool, done);
        QCOMPARE(model.done(), done);
        // Completion has to reach the flow's own record as well as the model.
        QCOMPARE(welcome->completed().contains(WelcomeStep::help), model.done());
        QCOMPARE(model.status(), model.done() ? QStringLiteral("done") : QStringLiteral("waiting"));
    }

    void helpStepWithoutAssistant()
    {
        // The flow now gets null for its assistant, and tick() has to cope with that.
        m_assistantLive = false;
        auto welcome = flow();
        HelpStepModel model;
        model.setFlow(welcome.get());
        model.tick();
        QVERIFY(!model.held());
        QVERIFY(!model.done());
        QVERIFY(model.screen());
        QCOMPARE(model.pill(), HelpStepModel::pillText(false, Store::shared().settings(), false));
    }

    // The pill says where the answer is read, true to the settings: with
    // captions off (the first launch's settings) it is only heard.
    void helpStepPill_data()
    {
        QTest::addColumn<bool>("speak");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<bool>("atBottom");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("done");
        QTest::newRow("spoken, no captions")
            << true << false << false << "You'll hear the answer. Captions are off, so it isn't written on screen."
            << "You heard your answer. Turn on captions in Settings \u203A Assistant to read answers too.";
        QTest::newRow("spoken with captions") << true << true << false << "Answers show up at the top of your screen."
                                              << "Your answer is up there, at the top of your screen.";
        QTest::newRow("spoken with captions at the bottom")
            << true << true << true << "Answers show up at the bottom of your screen."
            << "Your answer is down there, at the bottom of your screen.";
        // With speech off the answer is written even though captions are off, and it is placed at
        // the top although atBottom is true.
        QTest::newRow("written only") << false << false << true << "Answers show up at the top of your screen."
                                      << "Your answer is up there, at the top of your screen.";
    }
    void helpStepPill()
    {
        QFETCH(bool, speak);
        QFETCH(bool, captions);
        QFETCH(bool, atBottom);
        Settings settings;
        settings.speakAnswers = speak;
        settings.showCaptions = captions;
        // QTEST compares with the column of that name in the current row.
        QTEST(HelpStepModel::pillText(false, settings, atBottom), "waiting");
        QTEST(HelpStepModel::pillText(true, settings, atBottom), "done");
        // Ties the first data row to the defaults: if they change, that row no longer describes a
        // first launch.
        QVERIFY(!Settings().showCaptions && Settings().speakAnswers);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestPermissionPages)
#include "tst_permissionpages.moc"
