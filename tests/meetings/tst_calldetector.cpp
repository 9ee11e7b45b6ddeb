/*
 * Checks when the call detector offers to take notes, when it starts and stops them, and how the
 * calendar names a call. Most tests hand a finished scan result straight to the detector through
 * Rig::scan and move a fake clock with advance, so waits of many minutes take no real time. The
 * others call tick or start, which run the Rig's fake listing and scan on another thread, and then
 * wait for the outcome with QTRY macros. What the detector asks of the recorder is read back from
 * the fake's calls, appHint and attendees.
 */
#include "AwaitTask.h"
#include "FakeAudioDeviceService.h"
#include "FakeCalendar.h"
#include "FakeMeetingServices.h"
#include "LogTail.h"
#include "StoreFixture.h"

#include "meetings/CallCalendar.h"
#include "meetings/CallDetector.h"

#include "meetings/api/MeetingTitles.h"
#include <QTest>
#include <QThread>

#include <atomic>

using namespace vimsel;

namespace {

using Call = CallScan::Call;
using Result = CallScan::Result;

// This and zoomIdle differ only in the fourth value, whether the call uses the microphone, which
// decides between an offer and none.
const Call zoomWithMic{"us.zoom.xos", "Zoom", "Zoom Meeting", true, true};
const Call zoomIdle{"us.zoom.xos", "Zoom", "Zoom Meeting", false, true};
const Call meetTab{"com.google.Chrome", "Google Meet", "Design review", true, true};

// A detector over a recorder the test plays, a calendar it lists and a
// clock it moves; scans are handed in as results, or run by the detector's
// own tick over `running`.
struct Rig {
    // The order of the members matters: services() runs while detector is being initialised and
    // uses the store, meetings, calls and audio, so these must be declared before it. The lambdas
    // capture this, so a Rig cannot be moved.
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    test::FakeMeetingRecorder meetings;
    test::FakeCalendar calendar;
    QDateTime clock = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
    CallCalendar calls{*store, calendar, [this] { return clock; }};
    // What the fake scan reports. It is read on the scan's thread and is not atomic, so set it
    // only while no scan is running.
    std::optional<Call> running;
    // The threads the tick's listing and scan ran on.
    std::atomic<QThread*> listedOn = nullptr;
    // Atomic, like listedOn and scans, because the worker thread writes it while the test's thread
    // polls or reads.
    std::atomic<QThread*> scannedOn = nullptr;
    std::atomic<int> scans = 0;
    test::FakeAudioDeviceService audio;
    CallDetector detector{services()};
    int published = 0;

    // Both settings are switched on here, so tests that need one off change it themselves.
    // published counts the notices of a changed prompt.
    Rig()
    {
        detector.onPromptChanged = [this] { ++published; };
        Settings settings = store->settings();
        settings.autoDetectMeetings = true;
        settings.autoStopMeetings = true;
        store->setSettings(settings);
    }

    CallDetector::Services services()
    {
        CallDetector::Services s{*store, meetings, calls};
        s.now = [this] { return clock; };
        // Real milliseconds, not seconds of clock: an offer runs out while a test waits, even if
        // the clock has not moved.
        s.promptLifeMs = 50;
        s.runningCallApps = [this] {
            listedOn = QThread::currentThread();
            return QList<CallScan::App>{{4242, QStringLiteral("us.zoom.xos")}};
        };
        s.audio = &audio;
        // With no apps listed the scan finds nothing, so `running` gets through only if the
        // detector passes on what runningCallApps returned.
        s.scan = [this](const QList<CallScan::App>& apps) {
            ++scans;
            scannedOn = QThread::currentThread();
            return Result{apps.isEmpty() ? std::nullopt : running, {}};
        };
        return s;
    }

    // Goes past tick and its thread, so the result is handled at once and tests can check the
    // prompt on the next line. incomplete holds the ids of apps whose windows could not be read.
    void scan(const std::optional<Call>& call, QSet<QString> incomplete = {}) { detector.handle({call, incomplete}); }
    void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }
    // The dash stands for no offer, so a missing prompt shows up as a failed comparison instead of
    // reading an empty optional.
    QString offered() const { return detector.prompt() ? detector.prompt()->title : QStringLiteral("-"); }
};

} // namespace

class TestCallDetector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Done once before the other tests, since offers() reads the log back through LogTail.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_log.path())); }

    // On a call without the microphone: no offer; with it: one offer a call.
    void offers()
    {
        Rig rig;
        test::LogTail log;
        rig.scan(zoomIdle);
        // A call without the microphone is still reported; only the offer waits for the
        // microphone.
        QVERIFY(rig.detector.reportsCall());
        QVERIFY(!rig.detector.prompt());
        rig.scan(zoomWithMic);
        // The time in the title comes from the system clock, not from the Rig's.
        QCOMPARE(rig.detector.prompt(), std::optional<MeetingDetector::Prompt>({"Zoom", "\u2068Zoom\u2069 call at " +
            MeetingTitles::shortTime(QDateTime::currentDateTime())}));
        // Still one notice after two scans: the idle call did not publish anything.
        QCOMPARE(rig.published, 1);
        QCOMPARE(log.lines(), QStringList{"meeting prompt: Zoom"});
        // The argument says whether to record video and is kept in the settings, as the last check
        // shows.
        rig.detector.acceptPrompt(true);
        QVERIFY(!rig.detector.prompt());
        QCOMPARE(rig.meetings.calls.size(), 1);
        QVERIFY(rig.meetings.calls.first().startsWith("start \u2068Zoom\u2069 call at "));
        QCOMPARE(rig.meetings.appHint, std::optional<QString>("Zoom"));
        QVERIFY(rig.store->settings().meetingVideo);
    }

    // The tick lists the running apps (a read of /proc) and scans them off
    // the GUI thread; what it found reaches the offer.
    void tickReadsOffMainThread()
    {
        Rig rig;
        rig.running = zoomWithMic;
        // Returns before the scan is done; the result arrives through the event loop, which the
        // next line keeps running.
        rig.detector.tick();
        QTRY_VERIFY_WITH_TIMEOUT(rig.detector.prompt().has_value(), 20000);
        QCOMPARE(rig.detector.prompt()->app, QStringLiteral("Zoom"));
        QVERIFY(rig.listedOn.load() != nullptr);
        QVERIFY(rig.listedOn.load() != QThread::currentThread());
        // Listing and scan share one worker thread.
        QCOMPARE(rig.scannedOn.load(), rig.listedOn.load());
    }

    // Started, the detector scans once, then only at the sound server's
    // notices of recording streams while nothing is under way; the 4 s
    // look runs from an offer until the call is over.
    void scansAtCaptureStreamNotices()
    {
        Rig rig;
        rig.detector.start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.scans.load(), 1, 20000);
        // The first scan found no call, so the repeated look is not left running.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.detector.looking(), 20000);

        rig.running = zoomWithMic;
        rig.audio.fire(platform::AudioDeviceService::Watched::CaptureStreams);
        QTRY_VERIFY_WITH_TIMEOUT(rig.detector.prompt().has_value(), 20000);
        QVERIFY(rig.detector.looking());

        rig.detector.dismissPrompt();
        // Cleared before the notice is fired, so that the scan it sets off finds the call gone.
        rig.running.reset();
        rig.audio.fire(platform::AudioDeviceService::Watched::CaptureStreams);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.detector.reportsCall(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.detector.looking(), 20000);
    }

    // Where the sound server cannot be watched, the 4 s look runs throughout.
    void looksWithoutNotices()
    {
        Rig rig;
        // Set before start(), which is where the detector begins to watch.
        rig.audio.watchesFail = true;
        rig.detector.start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.scans.load(), 1, 20000);
        // The scan found nothing here either, yet the look goes on, because no notice would bring
        // the next scan.
        QVERIFY(rig.detector.looking());
    }

    // A notice during a scan is not lost: one more scan follows it.
    void noticeDuringAScanScansAgain()
    {
        Rig rig;
        // Both ticks come before the event loop runs again, so the first scan's result cannot have
        // been handled when the second arrives. The second is held back and run afterwards, which
        // makes two scans.
        rig.detector.tick();
        rig.detector.tick();
        QTRY_COMPARE_WITH_TIMEOUT(rig.scans.load(), 2, 20000);
    }

    // A "No" keeps offers away for 1,800 s, also for a new call.
    void quietAfterNo()
    {
        Rig rig;
        rig.scan(meetTab);
        rig.detector.dismissPrompt();
        // The empty scans at 0 s and 61 s let the detector forget the first call, whose end alone
        // would hold offers back for 60 s. From there on only the "No" can: 61 + 1700 = 1761 s is
        // inside its 1,800 s, and 1861 s is past it.
        rig.scan(std::nullopt);
        rig.advance(61);
        rig.scan(std::nullopt);
        rig.advance(1700);
        rig.scan(zoomWithMic);
        QVERIFY(!rig.detector.prompt());
        rig.advance(100);
        rig.scan(zoomWithMic);
        QCOMPARE(rig.detector.prompt()->app, QStringLiteral("Zoom"));
    }

    // An offer nobody answered goes after its life, then 900 s of quiet.
    void unansweredOffer()
    {
        Rig rig;
        rig.scan(meetTab);
        QVERIFY(rig.detector.prompt());
        // This wait takes real time and leaves the clock alone, so the quiet starts at 0 s: 61 +
        // 800 = 861 s is still inside the 900 s, 962 s is past them.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.detector.prompt(), 20000);
        rig.scan(std::nullopt);
        rig.advance(61);
        rig.scan(std::nullopt);
        rig.advance(800);
        rig.scan(zoomWithMic);
        QVERIFY(!rig.detector.prompt());
        rig.advance(101);
        rig.scan(zoomWithMic);
        QVERIFY(rig.detector.prompt());
    }

    // A second call within 60 s of the first one's end is not offered.
    void callMemory()
    {
        Rig rig;
        rig.scan(meetTab);
        rig.detector.dismissPrompt();
        // Longer than the 1,800 s of quiet after the "No", so what holds the next offer back is
        // the memory of the call alone.
        rig.advance(2000);
        rig.scan(std::nullopt);
        rig.advance(30);
        rig.scan(zoomWithMic);
        QVERIFY(!rig.detector.prompt());
        // A call ends for the detector at a scan that misses it, not when the clock moves. This
        // scan marks the end, and the one 61 s later finds the 60 s over, so the same Zoom call is
        // now offered.
        rig.scan(std::nullopt);
        rig.advance(61);
        rig.scan(std::nullopt);
        rig.scan(zoomWithMic);
        QVERIFY(rig.detector.prompt());
    }

    // Notes the detector started stop once the call is gone for over 20 s;
    // a call found again resets the wait; others' notes never stop.
    void autoStop()
    {
        Rig rig;
        rig.scan(meetTab);
        rig.detector.acceptPrompt(false);
        // The test has to switch the fake recorder on itself after the offer is accepted.
        rig.meetings.setRecording(true);
        rig.scan(std::nullopt);
        rig.advance(12);
        // Found again 12 s after it went missing, so the wait starts over. The call is next missed
        // at 16 s. The scan at 36 s is exactly 20 s later and must not stop the notes, though 36 s
        // have passed since the first miss; the scan at 40 s makes it 24 s and does.
        rig.scan(meetTab);
        rig.advance(4);
        rig.scan(std::nullopt);
        rig.advance(20);
        rig.scan(std::nullopt);
        QVERIFY(!rig.meetings.calls.contains("stop"));
        rig.advance(4);
        rig.scan(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(rig.meetings.calls.contains("stop"), 20000);
        // The call is still reported although the last three scans missed it.
        QVERIFY(rig.detector.reportsCall());

        Rig other;
        // Already recording before the call was seen, so these notes are not the detector's; 30 s
        // without a call leave them running.
        other.meetings.setRecording(true);
        other.scan(meetTab);
        other.scan(std::nullopt);
        other.advance(30);
        other.scan(std::nullopt);
        QVERIFY(!other.meetings.calls.contains("stop"));
    }

    // Unreadable windows of the call's app decide nothing and keep onCall.
    void unreadableWindows()
    {
        Rig rig;
        rig.meetings.setRecording(true);
        rig.scan(meetTab);
        rig.meetings.setRecording(false);
        // The set names the app the call was in. Its windows could not be read, so finding no call
        // there does not prove that it ended; the next scan, with nothing unreadable, does.
        rig.scan(std::nullopt, {"com.google.Chrome"});
        QVERIFY(rig.detector.reportsCall());
        rig.scan(std::nullopt);
        QVERIFY(!rig.detector.reportsCall());
    }

    void busyAndSettings()
    {
        Rig rig;
        rig.detector.isBusy = [] { return true; };
        rig.scan(zoomWithMic);
        QVERIFY(!rig.detector.prompt());
        // Rigs in the other tests leave isBusy unset, so an empty function has to count as not
        // busy.
        rig.detector.isBusy = nullptr;
        Settings settings = rig.store->settings();
        settings.autoDetectMeetings = false;
        rig.store->setSettings(settings);
        rig.scan(zoomWithMic);
        QVERIFY(!rig.detector.prompt());
        // Switching detection off stops the offers but not the reporting of calls.
        QVERIFY(rig.detector.reportsCall());
    }

    void meetTabEvents()
    {
        Rig rig;
        // Nothing is on offer yet, and this dismissal does not keep the next offer away.
        rig.detector.dismissPrompt();
        rig.detector.handleMeetTabEvent("joined", QStringLiteral("Design review"));
        QCOMPARE(rig.offered(), QStringLiteral("Design review"));
        QCOMPARE(rig.meetings.appHint, std::optional<QString>("Google Meet"));
        rig.detector.handleMeetTabEvent("left", std::nullopt);
        QVERIFY(!rig.detector.prompt());

        Settings settings = rig.store->settings();
        settings.autoRecordFromExtension = true;
        rig.store->setSettings(settings);
        // A bare meeting code is no title, so the notes are named after the app and the time. With
        // the setting on they start at once, without an offer.
        rig.detector.handleMeetTabEvent("joined", QStringLiteral("abc-defg-hij"));
        QCOMPARE(rig.meetings.calls.size(), 1);
        QVERIFY(rig.meetings.calls.first().startsWith("start \u2068Google Meet\u2069 call at "));
        rig.meetings.setRecording(true);
        // Joining again while recording does not start a second set of notes.
        rig.detector.handleMeetTabEvent("joined", QStringLiteral("Again"));
        QCOMPARE(rig.meetings.calls.size(), 1);
        // Leaving the tab stops the notes without the 20 s wait of scanned calls: the clock has
        // not moved.
        rig.detector.handleMeetTabEvent("left", std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(rig.meetings.calls.contains("stop"), 20000);
    }

    // A calendar event under way names the offer; its attendees go to the recorder.
    void calendarNames()
    {
        Rig rig;
        Settings settings = rig.store->settings();
        settings.useCalendar = true;
        rig.store->setSettings(settings);
        // Small has begun and Big starts in five minutes; both are near enough to count, and Big,
        // with more attendees, names the offer. The all-day event is under way too but is passed
        // over. Big's blank attendee does not reach the recorder.
        rig.calendar.listed = {
            test::FakeCalendar::event(QStringLiteral("Small"), rig.clock.addSecs(-60), rig.clock.addSecs(1800), false,
                                QStringList{"Ann"}),
            test::FakeCalendar::event(QStringLiteral("Big"), rig.clock.addSecs(300), rig.clock.addSecs(3600), false,
                                QStringList{"Ann", "", "Bo"}),
            test::FakeCalendar::event(QStringLiteral("All day"), rig.clock.addSecs(-3600), rig.clock.addSecs(36000), true),
        };
        rig.scan(zoomWithMic);
        QCOMPARE(rig.offered(), QStringLiteral("Big"));
        rig.detector.acceptPrompt(false);
        QCOMPARE(rig.meetings.attendees, (QStringList{"Ann", "Bo"}));
        QCOMPARE(rig.meetings.calls, QStringList{"start Big"});
    }

    void calendarLookups_data()
    {
        QTest::addColumn<int>("startsIn");
        QTest::addColumn<bool>("underWay");
        // An event counts from ten minutes before its start: 600 s is in, 660 s is out.
        QTest::newRow("in 10 minutes") << 600 << true;
        QTest::newRow("in 11 minutes") << 660 << false;
        // Began 1200 s ago and lasts 1800 s, so 600 s remain.
        QTest::newRow("started, not ended") << -1200 << true;
    }

    void calendarLookups()
    {
        QFETCH(int, startsIn);
        QFETCH(bool, underWay);
        Rig rig;
        Settings settings = rig.store->settings();
        settings.useCalendar = true;
        rig.store->setSettings(settings);
        rig.calendar.listed = {
            test::FakeCalendar::event(QStringLiteral("Sync"), rig.clock.addSecs(startsIn), rig.clock.addSecs(startsIn + 1800))};
        QCOMPARE(test::awaitTask(rig.calls.currentEvent()).has_value(), underWay);
        QVERIFY(test::awaitTask(rig.calls.currentAttendees()).isEmpty());
        // With the setting off the event is not looked up, even in the rows where it was found a
        // moment ago.
        settings.useCalendar = false;
        rig.store->setSettings(settings);
        QVERIFY(!test::awaitTask(rig.calls.currentEvent()));
    }

    void todaysEvents()
    {
        Rig rig;
        Settings settings = rig.store->settings();
        settings.useCalendar = true;
        rig.store->setSettings(settings);
        // Local time, because the test is about which events belong to today.
        const QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::LocalTime);
        rig.clock = now;
        rig.calendar.listed = {
            test::FakeCalendar::event(QStringLiteral("Late"), now.addSecs(7200), now.addSecs(9000)),
            test::FakeCalendar::event(std::nullopt, now.addSecs(3600), now.addSecs(5400)),
            test::FakeCalendar::event(QStringLiteral("Holiday"), now.addSecs(-3600), now.addSecs(50000), true),
            test::FakeCalendar::event(QStringLiteral("Early"), now.addSecs(1800), now.addSecs(2400)),
        };
        // Sorted by start and then cut to two: 9:30 and 10:00 stay and 11:00 goes, though it was
        // listed first. An event without a title is called "Event", and the all-day one is left
        // out.
        QCOMPARE(test::awaitTask(rig.detector.todaysEvents(2)), (QList<CalendarEventBrief>{{"Early", now.addSecs(1800)},
                                                                          {"Event", now.addSecs(3600)}}));
        // Half a minute before midnight all the timed events have long begun, so nothing is left
        // of today.
        rig.clock = QDateTime(QDate(2025, 3, 14), QTime(23, 59, 30), Qt::LocalTime);
        QVERIFY(test::awaitTask(rig.detector.todaysEvents(4)).isEmpty());
        rig.calendar.readable = false;
        // Back to nine, where the events were found before, so only the unreadable calendar can
        // empty the list.
        rig.clock = now;
        QVERIFY(test::awaitTask(rig.detector.todaysEvents(4)).isEmpty());
    }

private:
    // Belongs to the test object, so the log folder outlives the tests that write to it and is
    // removed afterwards.
    QTemporaryDir m_log;
};

// A QCoreApplication is enough here; it supplies the event loop that the QTRY waits and the
// detector's timers run on.
QTEST_GUILESS_MAIN(TestCallDetector)
#include "tst_calldetector.moc"
