// The typed-question practice on a real store and recorder: a shortcut
// recorded on the page shows as the hint, the box opening by any means
// completes the step, leaving mid-capture ends the capture, and "Skip this
// step" moves on without marking it.

#include "StoreFixture.h"
#include "WelcomeFlowAt.h"

#include "dictation/ShortcutRecorder.h"
#include "onboarding/TypeStep.h"

#include <QTest>

using namespace vimsel;

// Runs TypeStep against a real store and recorder, with the two outside events replaced by
// callbacks the tests fire themselves. services() catches the recorder's completion in m_capture
// and the panel's "shown" callback in m_shown; calling one of them plays the key press or the box
// opening. The store lives as long as the test object, so init() has to clear what an earlier test
// recorded. In each test the recorder and the flow are made before the page, which refers to both
// and must go first.
class TestTypeStep : public QObject {
    Q_OBJECT

private:
    // Declared before m_store, which is opened from it and, by reverse order, destroyed first.
    test::StoreFixture m_fixture;
    std::unique_ptr<Store> m_store = m_fixture.open();
    test::WelcomeFlowAt m_flows;
    // Set while a capture is running and empty otherwise, so it doubles as the sign that one has
    // begun.
    std::optional<ShortcutRecorder::Completion> m_capture;
    int m_captureEnds = 0;
    std::function<void()> m_shown;

    std::unique_ptr<WelcomeFlow> makeFlow() { return m_flows.open(WelcomeStep::type); }

    TypeStep::Services services(ShortcutRecorder& recorder)
    {
        recorder.setBeginCapture([this](ShortcutRecorder::Completion completion) { m_capture = completion; });
        // Counting the ends as well as clearing the completion lets a test tell one end from two.
        recorder.setEndCapture([this] {
            m_capture.reset();
            ++m_captureEnds;
        });
        TypeStep::Services made;
        made.store = m_store.get();
        made.recorder = &recorder;
        made.onPanelShown = [this](QObject*, std::function<void()> shown) { m_shown = std::move(shown); };
        return made;
    }

    void clearTypeShortcuts()
    {
        Settings settings = m_store->settings();
        // Removes just the shortcuts for this action; the other custom shortcuts are written back
        // as they were.
        settings.customShortcuts.removeIf([](const Shortcut& s) { return s.action == ShortcutAction::typePrompt; });
        m_store->setSettings(settings);
    }

private Q_SLOTS:
    void init()
    {
        clearTypeShortcuts();
        m_capture.reset();
        m_captureEnds = 0;
        m_shown = nullptr;
    }

    void recordedShortcutShowsAsTheHint()
    {
        ShortcutRecorder recorder(*m_store);
        auto flow = makeFlow();
        TypeStep page(*flow, services(recorder));
        QVERIFY(!page.hasShortcut());
        page.record();
        QVERIFY(page.listening());
        QVERIFY(m_capture);
        (*m_capture)(ShortcutTrigger{ShortcutTrigger::Kind::doubleTap, 61, 0});
        QVERIFY(!page.listening());
        QVERIFY(page.hasShortcut());
        // The double tap of key 61 given above is split in three for the page: verb, key caps and
        // tail read "Tap", "Right Alt", "twice, quickly".
        QCOMPARE(page.verb(), QStringLiteral("Tap"));
        QCOMPARE(page.caps(), QStringList{QStringLiteral("Right Alt")});
        QCOMPARE(page.tail(), QStringLiteral("twice, quickly"));
    }

    void theBoxOpeningCompletesTheStep()
    {
        ShortcutRecorder recorder(*m_store);
        auto flow = makeFlow();
        TypeStep page(*flow, services(recorder));
        QVERIFY(m_shown);
        QVERIFY(!page.done());
        m_shown();
        QVERIFY(page.done());
        QVERIFY(flow->completed().contains(WelcomeStep::type));
        QVERIFY(!flow->windowLowered()); // no window to move
    }

    void leavingMidCaptureEndsIt()
    {
        ShortcutRecorder recorder(*m_store);
        auto flow = makeFlow();
        {
            // The inner scope destroys the page with its capture still open; the flow and the
            // recorder outlive it, so the end of the capture can be checked afterwards.
            TypeStep page(*flow, services(recorder));
            page.record();
            QVERIFY(m_capture);
        }
        QVERIFY(!recorder.recordingFor());
        QCOMPARE(m_captureEnds, 1);
        QVERIFY(!m_capture);
    }

    void skipMovesOnUndone()
    {
        ShortcutRecorder recorder(*m_store);
        auto flow = makeFlow();
        TypeStep page(*flow, services(recorder));
        page.skip();
        QCOMPARE(flow->step(), WelcomeStep::dictate);
        QVERIFY(!flow->completed().contains(WelcomeStep::type));
    }
};

QTEST_MAIN(TestTypeStep)
#include "tst_typestep.moc"
