// The notch tour on a fake clock, cursor and assistant: which steps play,
// what each says, where the cursor goes, and how a stop, a second start and
// a busy assistant end it.

#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeCompanionCursor.h"
#include "FakeSoundCues.h"

#include "onboarding/SpokenNotchTour.h"
#include "store/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace vimsel;

// Each test builds a tour on the shared fakes, starts it with run() and moves the fake clock by
// hand. The flights, spoken lines and sounds recorded by the fakes then show which steps played.
// The tour holds plain pointers to these fields, and being local to a test it is gone before they
// are.
class TestNotchTour : public QObject {
    Q_OBJECT

private:
    // init() doesn't set this back, so time runs on from test to test; use steps of time here, not
    // absolute times.
    test::FakeClock m_clock;
    test::FakeCompanionCursor m_cursor;
    test::FakeSoundCues m_cues;
    test::FakeAssistantController m_assistant;
    bool m_hasAssistant = true;
    Settings m_settings;

    std::unique_ptr<SpokenNotchTour> makeTour()
    {
        SpokenNotchTour::Services services;
        services.clock = &m_clock;
        services.cursor = &m_cursor;
        services.cues = &m_cues;
        // Looked up at each call, so clearing m_hasAssistant plays an app without an assistant.
        services.assistant = [this]() -> AssistantController* { return m_hasAssistant ? &m_assistant : nullptr; };
        services.settings = [this] { return m_settings; };
        services.screen = [] { return QGuiApplication::primaryScreen(); };
        services.helperName = [] { return QStringLiteral("Quill"); };
        return std::make_unique<SpokenNotchTour>(std::move(services));
    }

    // Runs the clock in small steps until the tour has handed the cursor back.
    void playOut(SpokenNotchTour& tour)
    {
        // At most 400 steps of 0.1 s, or 40 s of fake time, so a tour that never ends fails the
        // test instead of hanging it. Events are processed between steps to let work queued by one
        // step run before the next.
        for (int tick = 0; tick < 400 && tour.active(); ++tick) {
            m_clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        // A failure here is recorded but leaves only this helper; the calling test carries on.
        QVERIFY(!tour.active());
    }

    // Picks the spoken lines out of the assistant's call log and cuts off the four characters of
    // "say ".
    QStringList said() const
    {
        QStringList lines;
        for (const QString& call : m_assistant.calls) {
            if (call.startsWith(u"say "))
                lines << call.mid(4);
        }
        return lines;
    }

private Q_SLOTS:
    void init()
    {
        m_cursor = {};
        m_cues.played.clear();
        m_assistant.calls.clear();
        m_assistant.tourShowResult = 1;
        m_assistant.busy = false;
        m_hasAssistant = true;
        m_settings = Settings();
    }

    void firstStep_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("played");
        QTest::newRow("from the greeting") << 0 << 6;
        QTest::newRow("from the welcome") << 1 << 5;
        // A start beyond the last step is brought back to it: 9 plays just the closing step.
        QTest::newRow("past the end") << 9 << 1;
    }
    // Every step played makes one flight, one line and one pop, and the cursor goes home once, at
    // the end.
    void firstStep()
    {
        QFETCH(int, first);
        QFETCH(int, played);
        auto tour = makeTour();
        tour->run(first);
        playOut(*tour);
        QCOMPARE(m_cursor.flights.size(), played);
        QCOMPARE(said().size(), played);
        QVERIFY(said().last().startsWith(u"That's the tour."));
        QCOMPARE(m_cues.played.count(SoundCues::Cue::pop), played);
        QCOMPARE(m_cursor.homeTrips, 1);
    }

    void lines()
    {
        Shortcut talk;
        talk.action = ShortcutAction::talk;
        talk.trigger.kind = ShortcutTrigger::Kind::mouse;
        // Mouse codes count from 0 and the text from 1, so code 4 is read out as "Mouse button 5".
        talk.trigger.code = 4;
        m_settings.customShortcuts = {talk};
        m_settings.triggerKey = TriggerKey::rightOption;
        const QRect frame(0, 0, 1920, 1080);
        const QList<SpokenNotchTour::Step> steps =
            SpokenNotchTour::steps(frame, frame, m_settings, QStringLiteral("Quill"));
        QCOMPARE(steps.size(), 6);
        // The first two targets are centred on the 1920 wide frame: 870 + 90 and 800 + 160 are
        // both 960. The helpers' target ends 20 short of the right edge and is centred on the
        // height, 480 + 60 = 540.
        QCOMPARE(steps[0].target, QRectF(870, 36, 180, 24));
        QCOMPARE(steps[1].target, QRectF(800, 0.38 * 1080, 320, 60));
        QCOMPARE(steps[3].target, QRectF(1850, 480, 50, 120));
        QVERIFY(steps[0].inIsland && steps[4].inIsland && !steps[1].inIsland);
        QCOMPARE(steps[1].line, QStringLiteral("Hold Mouse button 5"
                                               " anywhere on your computer and ask about what's on your screen. I'll point at "
                                               "things and walk you through, one step at a time."));
        QVERIFY(steps[2].line.startsWith(u"Hold Right Alt and talk instead of typing."));
        QVERIFY(steps[3].line.startsWith(u"\u2068Quill\u2069 waits on this edge with your other helpers."));

        // Without the custom shortcut the talk keys read Ctrl Alt, even though the trigger key is
        // still rightOption. The empty name gives the wording without a name.
        m_settings.customShortcuts.clear();
        const QList<SpokenNotchTour::Step> bare = SpokenNotchTour::steps(frame, frame, m_settings, {});
        QVERIFY(bare[1].line.startsWith(u"Hold Ctrl Alt anywhere"));
        QVERIFY(bare[5].line.contains(u"hold Ctrl Alt and show me."));
        QVERIFY(bare[3].line.startsWith(u"Your helpers wait on this edge. Hand one a job"));
    }

    // With nobody to speak, the cursor still visits all six places with a pop at each.
    void noAssistantStillVisits()
    {
        m_hasAssistant = false;
        auto tour = makeTour();
        tour->run(0);
        playOut(*tour);
        QCOMPARE(m_cursor.flights.size(), 6);
        QCOMPARE(m_cues.played.size(), 6);
    }

    void talkStopsIt()
    {
        m_settings.companionCursor = false;
        m_cursor.isEnabled = false;
        auto tour = makeTour();
        tour->run(1);
        QVERIFY(m_cursor.isEnabled); // shown for the tour
        // Enough fake time for the first line. The wait after it runs the event loop in real time
        // until the line is logged.
        m_clock.advance(0.7);
        QTRY_COMPARE_WITH_TIMEOUT(said().size(), 1, 20000);
        tour->stop();
        QVERIFY(!m_cursor.isEnabled); // the user's setting at once
        QVERIFY(!tour->active());
        // Three more seconds of fake time, in which a tour that was still running would have flown
        // on.
        for (int tick = 0; tick < 30; ++tick) {
            m_clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_cursor.flights.size(), 1);
        QCOMPARE(m_cursor.homeTrips, 1);
        QVERIFY(!m_cursor.isEnabled);
    }

    // A second run() replaces the first while that one is still winding down, and a stop
    // afterwards ends the tour for good.
    void secondStartKeepsItsHandle()
    {
        auto tour = makeTour();
        tour->run(0);
        tour->run(4);
        QVERIFY(tour->active());
        // The first run's ending (it was stopped) must leave the second alone.
        for (int tick = 0; tick < 5; ++tick) {
            m_clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        QVERIFY(tour->active());
        tour->stop();
        QVERIFY(!tour->active());
        // Taken after the stop because both runs may have flown; the count must simply not grow in
        // the next 5 s.
        const qsizetype flown = m_cursor.flights.size();
        for (int tick = 0; tick < 50; ++tick) {
            m_clock.advance(0.1);
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_cursor.flights.size(), flown);
    }

    void busyAssistantEndsIt()
    {
        auto tour = makeTour();
        tour->run(0);
        // Set after the start but before the first line is due, so the cursor has already flown
        // once when the tour finds the assistant busy, gives up and goes home.
        m_assistant.busy = true;
        m_clock.advance(0.7);
        playOut(*tour);
        QCOMPARE(m_cursor.flights.size(), 1);
        QVERIFY(said().isEmpty());
        QCOMPARE(m_cursor.homeTrips, 1);
    }
};

// A GUI application is needed, as the tour is given the primary screen.
QTEST_MAIN(TestNotchTour)
#include "tst_notchtour.moc"
