#include "FakeClock.h"
#include "FakeSystemAudioTap.h"
#include "FakeSpeechRecognitionService.h"
#include "LogTail.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "kit/CopyOf.h"
#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "speech/AudioBuffer.h"
#include "speech/DescribedError.h"
#include "voice/api/SoundCues.h"

#include "meetings/api/MeetingTitles.h"
#include <QCoroFuture>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace vimsel;

namespace {

const AudioFormat micFormat{48000, 1, AudioFormat::SampleType::Float32, true};

class Cues final : public SoundCues {
public:
    void play(Cue cue, double) override { played.append(name(cue)); }
    QStringList played;
};

// One side's stream as the test scripts it: it says its script's segments
// when finished (or fails), and reports each as heard when told.
class ScriptedStream final : public MeetingTranscriptStream {
public:
    explicit ScriptedStream(QString speaker) : speaker(std::move(speaker)) {}
    bool muted() const override { return m_muted; }
    void setMuted(bool muted) override { m_muted = muted; }
    void append(const AudioBuffer& buffer) override
    {
        seconds += buffer.duration();
        if (m_muted)
            mutedSeconds += buffer.duration();
    }
    QCoro::Task<QList<MeetingSegment>> finish() override
    {
        if (hold)
            co_await hold->future();
        if (fails)
            throw DescribedError(QStringLiteral("recognizer gone"));
        co_return copyOf(segments);
    }

    QString speaker;
    QList<MeetingSegment> segments;
    bool fails = false;
    std::shared_ptr<QPromise<void>> hold;
    double seconds = 0;
    double mutedSeconds = 0;

private:
    bool m_muted = false;
};

struct Microphone {
    std::shared_ptr<QPromise<void>> openGate;
    std::optional<QString> openError;
    MicrophoneInput::TapBlock tap;
    int stops = 0;
};

class FakeMicrophone final : public MeetingMicrophone {
public:
    explicit FakeMicrophone(Microphone& script) : m_script(script) {}
    QCoro::Task<AudioFormat> open(QString) override
    {
        Microphone& script = m_script;
        if (script.openGate)
            co_await script.openGate->future();
        if (script.openError)
            throw DescribedError(*script.openError);
        co_return copyOf(micFormat);
    }
    QCoro::Task<void> start(MicrophoneInput::TapBlock tap) override
    {
        m_script.tap = std::move(tap);
        co_return;
    }
    void stop() override
    {
        ++m_script.stops;
        m_script.tap = nullptr;
    }

private:
    Microphone& m_script;
};

class Director final : public MeetingVideoDirector {
public:
    QCoro::Task<> stopVideo() override { co_return; }
    void begin(const QUuid& id, const std::optional<QString>& title, const std::optional<QString>&) override
    {
        begun.append(title.value_or("-"));
        filming = !id.isNull();
    }
    bool isRecording() const override { return filming; }
    QCoro::Task<> stop() override
    {
        filming = false;
        ++stops;
        co_return;
    }
    QStringList begun;
    bool filming = false;
    int stops = 0;
};

AudioBuffer second(float value = 0.3f)
{
    AudioBuffer buffer(micFormat, 48000);
    std::fill_n(buffer.mutableSamples<float>(0), 48000, value);
    return buffer;
}

QByteArray callSound(float value)
{
    QByteArray bytes(48000 * 2 * 4, Qt::Uninitialized);
    std::fill_n(reinterpret_cast<float*>(bytes.data()), 48000 * 2, value);
    return bytes;
}

// A recorder over fakes: a microphone and a tap the test plays, streams it
// scripts, and a clock it moves.
struct Rig {
    // Shared, so that a test may keep the folder and the store past the rig.
    std::shared_ptr<test::StoreFixture> data = std::make_shared<test::StoreFixture>();
    std::shared_ptr<Store> store = data->open();
    test::FakeSpeechRecognitionService speech;
    test::FakeSystemAudioTap tap;
    MeetingSnapshots snapshots{data->dataPath};
    Cues cues;
    Microphone microphone;
    QDateTime clock = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
    test::FakeClock timers;
    QList<std::shared_ptr<ScriptedStream>> streams;
    std::function<void(const MeetingSegment&)> heard;
    QList<QList<MeetingSegment>> scripts;
    LiveMeetingRecorder recorder{services()};
    QList<std::optional<Meeting>> finished;

    Rig()
    {
        recorder.onFinished = [this](const std::optional<Meeting>& meeting) { finished.append(meeting); };
    }

    LiveMeetingRecorder::Services services()
    {
        LiveMeetingRecorder::Services s{*store, speech, tap, snapshots};
        s.cues = &cues;
        s.makeMicrophone = [this] { return std::make_unique<FakeMicrophone>(microphone); };
        s.makeStreams = [this](QString, std::function<void(const MeetingSegment&)> onSegment)
            -> QCoro::Task<SegmentStreamFactory> {
            heard = onSegment;
            co_return [this](const QString& speaker) -> std::unique_ptr<MeetingTranscriptStream> {
                auto stream = std::make_unique<ScriptedStream>(speaker);
                streams.append(std::shared_ptr<ScriptedStream>(stream.get(), [](ScriptedStream*) {}));
                return stream;
            };
        };
        s.now = [this] { return clock; };
        s.clock = &timers;
        return s;
    }

    // The newest stream of the side (older ones are gone with their recording).
    ScriptedStream* stream(const QString& speaker)
    {
        for (auto it = streams.rbegin(); it != streams.rend(); ++it)
            if ((*it)->speaker == speaker)
                return it->get();
        return nullptr;
    }

    void start(std::optional<QString> title = std::nullopt, std::optional<bool> video = std::nullopt)
    {
        test::runTask(recorder.start(title, video));
    }
    std::optional<Meeting> stop() { return *test::runTask(recorder.stop()).value; }
    void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }
};

} // namespace

class TestMeetingRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(test::LogTail::pinFolder(m_log.path()));
    }

    // A start while recording or starting changes nothing.
    void startsOnce()
    {
        Rig rig;
        rig.start(QStringLiteral("Weekly"));
        QVERIFY(rig.recorder.isRecording());
        const QUuid id = rig.recorder.currentMeetingID();
        rig.start(QStringLiteral("Again"));
        QCOMPARE(rig.recorder.currentMeetingID(), id);
        QCOMPARE(rig.cues.played, QStringList{"meetingStart"});
        QCOMPARE(rig.tap.starts, 1);
        QVERIFY(!rig.recorder.error());
    }

    // A stop overtakes a start still opening the microphone: nothing is
    // recorded and the microphone goes.
    void stopDuringStart()
    {
        Rig rig;
        rig.microphone.openGate = std::make_shared<QPromise<void>>();
        rig.microphone.openGate->start();
        QCoro::Task<> starting = rig.recorder.start(std::nullopt, std::nullopt);
        QVERIFY(rig.recorder.isStarting());
        QVERIFY(!rig.stop());
        rig.microphone.openGate->finish();
        test::runTask(std::move(starting));
        QVERIFY(!rig.recorder.isStarting());
        QVERIFY(!rig.recorder.isRecording());
        QCOMPARE(rig.microphone.stops, 1);
        QCOMPARE(rig.tap.starts, 0);
        QVERIFY(rig.cues.played.isEmpty());
    }

    void microphoneFailure()
    {
        const QString error = QStringLiteral("No microphone input is available.");
        Rig rig;
        rig.microphone.openError = error;
        rig.start();
        QCOMPARE(rig.recorder.error(), std::optional(error));
        QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isStarting());
        QCOMPARE(rig.tap.starts, 0);
    }

    // Nobody spoke: the meeting comes back but is not stored; the snapshot goes.
    void nothingSaid()
    {
        Rig rig;
        rig.start();
        rig.advance(40);
        rig.recorder.writeSnapshot();
        QVERIFY(QFile::exists(rig.snapshots.path()));
        const std::optional<Meeting> meeting = rig.stop();
        QVERIFY(meeting && meeting->segments.isEmpty());
        QVERIFY(rig.store->meetings().isEmpty());
        QVERIFY(!QFile::exists(rig.snapshots.path()));
        QCOMPARE(rig.finished, (QList<std::optional<Meeting>>{std::nullopt}));
        QCOMPARE(rig.cues.played, (QStringList{"meetingStart", "meetingStop"}));
    }

    void durations_data()
    {
        QTest::addColumn<QList<double>>("pauseResumeStop");
        QTest::addColumn<double>("duration");
        QTest::newRow("paused 10-25, stopped at 40") << QList<double>{10, 25, 40} << 25.0;
        QTest::newRow("stopped at 25 while paused at 10") << QList<double>{10, -1, 25} << 10.0;
        QTest::newRow("never paused") << QList<double>{-1, -1, 12.5} << 12.5;
    }

    void durations()
    {
        QFETCH(QList<double>, pauseResumeStop);
        QFETCH(double, duration);
        Rig rig;
        rig.start();
        const QDateTime began = rig.clock;
        const auto at = [&](double seconds) { rig.clock = began.addMSecs(qint64(seconds * 1000)); };
        rig.stream("You")->segments = {{"You", 1, 2, "Hi"}};
        if (pauseResumeStop[0] >= 0) {
            at(pauseResumeStop[0]);
            rig.recorder.pause();
            at(pauseResumeStop[0] + 5);
            QCOMPARE(rig.recorder.elapsed(rig.clock), pauseResumeStop[0]);
        }
        if (pauseResumeStop[1] >= 0) {
            at(pauseResumeStop[1]);
            rig.recorder.resume();
        }
        at(pauseResumeStop[2]);
        QCOMPARE(rig.stop()->duration, duration);
    }

    // The meter shows the louder side every step, zeros while paused, and
    // all zeros after the stop; muted audio still reaches the streams.
    void levelsAndPause()
    {
        Rig rig;
        rig.start();
        QCOMPARE(rig.recorder.levels().size(), 22);
        rig.microphone.tap(second(0.3f));
        rig.tap.play(callSound(0.01f), {48000, 2});
        rig.recorder.tickLevels();
        QVERIFY(rig.recorder.levels().last() > 0.8f);
        rig.recorder.pause();
        rig.recorder.tickLevels();
        QCOMPARE(rig.recorder.levels().last(), 0.0f);
        rig.microphone.tap(second(0.3f));
        rig.tap.play(callSound(0.01f), {48000, 2});
        QCOMPARE(rig.stream("You")->mutedSeconds, 1.0);
        QCOMPARE(rig.stream("Others")->mutedSeconds, 1.0);
        rig.recorder.resume();
        rig.stop();
        for (float level : rig.recorder.levels())
            QCOMPARE(level, 0.0f);
        QCOMPARE(rig.recorder.levels().size(), 22);
    }

    // Both sides merged and named; the live list stays after the stop.
    void storesTheMeeting()
    {
        Rig rig;
        rig.recorder.appHint = QStringLiteral("Google Meet");
        rig.recorder.attendees = {QStringLiteral("Ann"), QStringLiteral("Bo")};
        rig.start();
        const QDateTime began = rig.clock;
        rig.tap.play(callSound(0.1f), {48000, 2});
        rig.stream("You")->segments = {{"You", 10, 12, "Let's ship it Friday"}, {"You", 30, 31, "Thanks"}};
        rig.stream("Others")->segments = {{"Others", 11, 13.5, "let's ship it on Friday"}};
        rig.heard({"You", 30, 31, "Thanks"});
        rig.recorder.captionLines = {{began.addSecs(12), "Ann", "let's ship it on Friday"}};
        rig.advance(60);
        const std::optional<Meeting> meeting = rig.stop();
        QCOMPARE(meeting->segments, (QList<MeetingSegment>{{"Ann", 11, 13.5, "let's ship it on Friday"},
                                                           {"You", 30, 31, "Thanks"}}));
        QCOMPARE(meeting->title, QStringLiteral("Meeting Mar 14, 2025 at ") +
                                     MeetingTitles::shortTime(began));
        QCOMPARE(meeting->attendees, std::optional<QStringList>(QStringList{"Ann", "Bo"}));
        QCOMPARE(meeting->app, std::optional<QString>("Google Meet"));
        QCOMPARE(meeting->date, began);
        QCOMPARE(rig.store->meetings(), QList<Meeting>{*meeting});
        QCOMPARE(rig.finished, (QList<std::optional<Meeting>>{meeting}));
        QTRY_COMPARE_WITH_TIMEOUT(rig.recorder.liveSegments().size(), 1, 20000);
        QVERIFY(rig.recorder.attendees.isEmpty() && !rig.recorder.appHint && rig.recorder.captionLines.isEmpty());
    }

    // The call's sound refused: the user's side is still noted.
    void withoutTheCallsSound()
    {
        Rig rig;
        rig.tap.failure = platform::SystemAudioTap::Failure{QStringLiteral("start"), -1};
        rig.start(QStringLiteral("Solo"));
        QVERIFY(rig.recorder.isRecording());
        QCOMPARE(rig.recorder.error(),
                 std::optional<QString>("Vimsel can't hear the others on the call. Check that a sound output is on in "
                                        "your sound settings; your side is still noted. Details: start, -1."));
        rig.stream("You")->segments = {{"You", 1, 2, "Just me"}};
        const std::optional<Meeting> meeting = rig.stop();
        QCOMPARE(meeting->segments, (QList<MeetingSegment>{{"You", 1, 2, "Just me"}}));
        QCOMPARE(meeting->title, QStringLiteral("Solo"));
        QVERIFY(!rig.stream("Others"));
    }

    // A side whose stream fails at the stop keeps what was shown live for it.
    void aFailedSideKeepsItsLiveSegments()
    {
        Rig rig;
        test::LogTail log;
        rig.start();
        rig.tap.play(callSound(0.1f), {48000, 2});
        rig.heard({"Others", 4, 5, "Can you hear me"});
        rig.heard({"You", 6, 7, "Yes"});
        QTRY_COMPARE_WITH_TIMEOUT(rig.recorder.liveSegments().size(), 2, 20000);
        rig.stream("Others")->fails = true;
        rig.stream("You")->segments = {{"You", 6, 7, "Yes"}};
        const std::optional<Meeting> meeting = rig.stop();
        QCOMPARE(meeting->segments,
                 (QList<MeetingSegment>{{"Others", 4, 5, "Can you hear me"}, {"You", 6, 7, "Yes"}}));
        QVERIFY(log.lines().contains(
            "meeting: the Others side did not finish (recognizer gone); its live segments are kept"));
    }

    void video_data()
    {
        QTest::addColumn<std::optional<bool>>("video");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("filmed");
        QTest::newRow("asked for") << std::optional<bool>(true) << false << true;
        QTest::newRow("refused though the setting is on") << std::optional<bool>(false) << true << false;
        QTest::newRow("the setting decides") << std::optional<bool>() << true << true;
    }

    void video()
    {
        QFETCH(std::optional<bool>, video);
        QFETCH(bool, setting);
        QFETCH(bool, filmed);
        Rig rig;
        Settings settings = rig.store->settings();
        settings.meetingVideo = setting;
        rig.store->setSettings(settings);
        Director director;
        rig.recorder.director = &director;
        rig.start(QStringLiteral("Call"), video);
        QCOMPARE(director.begun, filmed ? QStringList{"Call"} : QStringList{});
        rig.stop();
        QCOMPARE(director.stops, filmed ? 1 : 0);
    }

    // A start during a stop's wait is a recording of its own: the stop
    // keeps its title and attendees and clears none of the new one's.
    void startDuringAStop()
    {
        Rig rig;
        rig.recorder.attendees = {QStringLiteral("Ann")};
        rig.start(QStringLiteral("First"));
        ScriptedStream* first = rig.stream("You");
        first->segments = {{"You", 1, 2, "One"}};
        first->hold = std::make_shared<QPromise<void>>();
        first->hold->start();
        QCoro::Task<std::optional<Meeting>> stopping = rig.recorder.stop();
        QVERIFY(!rig.recorder.isRecording());
        rig.recorder.attendees = {QStringLiteral("Bo")};
        rig.start(QStringLiteral("Second"));
        QVERIFY(rig.recorder.isRecording());
        first->hold->finish();
        const std::optional<Meeting> firstMeeting = *test::runTask(std::move(stopping)).value;
        QCOMPARE(firstMeeting->title, QStringLiteral("First"));
        QCOMPARE(firstMeeting->attendees, std::optional<QStringList>(QStringList{"Ann"}));
        QVERIFY(rig.recorder.isRecording());
        QCOMPARE(rig.recorder.attendees, QStringList{"Bo"});
        rig.stream("You")->segments = {{"You", 1, 2, "Two"}};
        QCOMPARE(rig.stop()->title, QStringLiteral("Second"));
    }

    // A snapshot holds the live segments: the first as soon as the first
    // segment is heard, then one every 30 s; it goes once the meeting is
    // saved.
    void snapshots()
    {
        Rig rig;
        rig.start(QStringLiteral("Kept"));
        rig.timers.advance(60);
        QVERIFY(!QFile::exists(rig.snapshots.path()));
        const auto snapshot = [&rig] {
            QFile file(rig.snapshots.path());
            return file.open(QIODevice::ReadOnly)
                ? MeetingSnapshot::fromJson(QJsonDocument::fromJson(file.readAll()).object())
                : std::nullopt;
        };
        rig.heard({"You", 1, 2, "Hello"});
        QTRY_COMPARE_WITH_TIMEOUT(rig.recorder.liveSegments().size(), 1, 20000);
        QCOMPARE(snapshot(), (std::optional<MeetingSnapshot>(
                                 {rig.recorder.currentMeetingID(), rig.clock, "Kept", {{"You", 1, 2, "Hello"}}})));
        rig.heard({"Others", 2, 3, "Hi"});
        QTRY_COMPARE_WITH_TIMEOUT(rig.recorder.liveSegments().size(), 2, 20000);
        rig.timers.advance(29.9);
        QCOMPARE(snapshot()->segments.size(), 1);
        rig.timers.advance(0.1);
        QCOMPARE(snapshot()->segments.size(), 2);
        rig.stream("You")->segments = {{"You", 1, 2, "Hello"}};
        rig.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(rig.snapshots.path()), 20000);
        QCOMPARE(rig.store->meetings().size(), 1);
    }

    // The app quits as a meeting ends: the save lands once the recorder and
    // the snapshot keeper are gone, and the snapshot goes all the same.
    void savedAfterTheRecorderIsGone()
    {
        auto rig = std::make_unique<Rig>();
        const std::shared_ptr<test::StoreFixture> data = rig->data;
        const std::shared_ptr<Store> store = rig->store;
        rig->start(QStringLiteral("Kept"));
        rig->heard({"You", 1, 2, "Hello"});
        QTRY_COMPARE_WITH_TIMEOUT(rig->recorder.liveSegments().size(), 1, 20000);
        rig->recorder.writeSnapshot();
        const QString snapshot = rig->snapshots.path();
        QVERIFY(QFile::exists(snapshot));
        rig->stream("You")->segments = {{"You", 1, 2, "Hello"}};
        rig->stop();
        rig.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(snapshot), 20000);
        QCOMPARE(store->meetings().size(), 1);
    }

private:
    QTemporaryDir m_log;
};

QTEST_GUILESS_MAIN(TestMeetingRecorder)
#include "tst_meetingrecorder.moc"
