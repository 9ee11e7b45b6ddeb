/*
 * Checks the generated pad on its own and the player that runs either the pad or a looping track
 * and ducks it for the voice. The player tests build it from a Fixture whose output, clock, mute
 * store and voice states the test controls. Time moves in two separate ways: advancing the clock
 * runs the duck poll, the shutdown after a fade and the loop seams, while pulling frames from the
 * output moves the audio itself. Track tests also need real time, because decoding runs on Qt's
 * thread pool and its result arrives through the event loop.
 */
#include "FakeAudioOut.h"
#include "FakeClock.h"
#include "LogTail.h"
#include "Mp3Fixtures.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"
#include "voice/TourMusicPlayer.h"
#include "voice/VoicePace.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

using namespace vimsel;

namespace {

// The folder has to be set before make, which hands it over once; busy, listening and storedMuted
// are read through callbacks and may change later. The player is the last member, so it is
// destroyed before the output, clock and pace it points to. The callbacks hold this, so a Fixture
// must stay where it was built.
struct Fixture {
    test::FakeClock clock;
    test::FakeAudioRenderOut output;
    VoicePace pace{clock};
    bool busy = false;
    bool listening = false;
    bool storedMuted = false;
    QList<bool> mutedWrites;
    QString folder;
    std::unique_ptr<TourMusicPlayer> music;

    void make()
    {
        TourMusicPlayer::Dependencies deps;
        deps.output = &output;
        deps.clock = &clock;
        deps.pace = &pace;
        deps.voiceBusy = [this] { return busy; };
        deps.assistantListening = [this] { return listening; };
        deps.loadMuted = [this] { return storedMuted; };
        deps.storeMuted = [this](bool m) { mutedWrites << m; };
        deps.soundsFolder = folder;
        music = std::make_unique<TourMusicPlayer>(deps);
    }
};

// A tone of `seconds` as Sounds/welcome.wav.
bool writeTrack(const QTemporaryDir& dir, const QString& seconds)
{
    return test::Mp3Fixtures::run(QStringLiteral("sox"),
                                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                   QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
                                   dir.filePath(QStringLiteral("welcome.wav")), QStringLiteral("synth"), seconds,
                                   QStringLiteral("sine"), QStringLiteral("220")});
}

// Waits for the decodes on Qt's pool and hands their results over.
bool decodesLanded()
{
    if (!QThreadPool::globalInstance()->waitForDone(60'000))
        return false;
    // waitForDone runs no events on this thread, so a finished decode may not have reached the
    // player yet; without this the tests would look too early.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

bool haveSox()
{
    // Asked by each test that needs a track, not in initTestCase, so that the others still run on
    // a machine without sox.
    return !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

} // namespace

class TestTourMusic : public QObject {
    Q_OBJECT

    test::TempDataFolder m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_data.path())); }

    // Follows the number of running oscillators through one chord change. The bound at the end is
    // tight: 4 x 1.42 x 0.055 = 0.3124, whose tanh is about 0.303, just under 0.31.
    void padChordsAndCrossfades()
    {
        TourPad pad(44'100);
        pad.setTarget(1.0f);
        std::vector<float> left(44'100 * 8);
        std::vector<float> right(44'100 * 8);
        qsizetype rendered = 0;
        // Renders on from where the last call ended up to an absolute time, so calls must go
        // forward and stay within the 8 s the buffers hold.
        const auto until = [&](double seconds) {
            const qsizetype to = qsizetype(seconds * 44'100);
            pad.render(left.data() + rendered, right.data() + rendered, int(to - rendered));
            rendered = to;
        };
        // Up to 4.5 s into a chord only its 8 oscillators run.
        until(4.5);
        QCOMPARE(pad.activeOscillators(), 8);
        QCOMPARE(pad.gain(), 1.0f); // 0 to 1 within 1.5 s
        until(4.6);
        // Old and new chord sound together from here until just before 7 s, 8 oscillators each.
        QCOMPARE(pad.activeOscillators(), 16);
        until(6.9);
        QCOMPARE(pad.activeOscillators(), 16);
        // In its last moments the outgoing chord falls below 0.001 and stops.
        until(6.99);
        QCOMPARE(pad.activeOscillators(), 8);
        until(7.2);
        QCOMPARE(pad.activeOscillators(), 8);
        QVERIFY(std::abs(pad.clock() - 7.2) < 0.001);
        // The second chord took the first's slots: it continues seamlessly.
        QVERIFY(std::abs(left[size_t(7.0 * 44'100)] - left[size_t(7.0 * 44'100) - 1]) < 0.01f);
        // Left and right differ: their oscillators are 0.4 Hz apart.
        QVERIFY(left[100] != right[100]);
        // Quiet: at most tanh(4 voices x 1.42 x 0.055).
        for (float s : left)
            QVERIFY(std::abs(s) < 0.31f);
    }

    void padIntoMonoGetsTheLeftSignal()
    {
        TourPad stereo(48'000);
        TourPad mono(48'000);
        stereo.setTarget(1.0f);
        mono.setTarget(1.0f);
        std::vector<float> l(4'800), r(4'800), m(4'800);
        stereo.render(l.data(), r.data(), 4'800);
        // A null right buffer asks for mono. Both pads start alike, so the samples must match
        // exactly; an average of the two channels would not.
        mono.render(m.data(), nullptr, 4'800);
        QCOMPARE(m, l);
        // No buffer at all: nothing moves.
        TourPad idle(48'000);
        idle.render(nullptr, nullptr, 4'800);
        QCOMPARE(idle.clock(), 0.0);
    }

    void padStartsAtThePreferredRate_data()
    {
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("rate");
        QTest::newRow("48 kHz") << 48'000 << 48'000;
        QTest::newRow("unknown") << 0 << 44'100;
    }
    void padStartsAtThePreferredRate()
    {
        QFETCH(int, preferred);
        QFETCH(int, rate);
        Fixture f;
        f.output.preferredRate = preferred;
        f.make();
        f.music->start();
        QVERIFY(f.music->isPlaying());
        QCOMPARE(f.output.sampleRate(), rate);
        QCOMPARE(f.output.channelCount(), 2);
        QCOMPARE(f.music->pad().sampleRate(), double(rate));
        QCOMPARE(f.music->pad().target(), 0.25f); // ducked for the first quiet 0.5 s
    }

    void mutedAndWanted()
    {
        Fixture f;
        f.storedMuted = true;
        f.make();
        f.music->start();
        QVERIFY(!f.music->isPlaying());
        QVERIFY(f.music->isWanted());
        QCOMPARE(f.output.starts, 0);
        // Unmuting starts the music by itself, because the start asked for while muted was
        // remembered as wanted.
        f.music->setMuted(false);
        QVERIFY(f.music->isPlaying());
        QCOMPARE(f.mutedWrites, QList<bool>{false});
        // A second start changes nothing.
        f.music->start();
        QCOMPARE(f.output.starts, 1);
        f.music->setMuted(true);
        QVERIFY(!f.music->isPlaying());
        QCOMPARE(f.mutedWrites, (QList<bool>{false, true}));
        // Withdrawn while muted, so the unmute after it finds nothing to resume.
        f.music->setWanted(false);
        f.music->setMuted(false);
        QVERIFY(!f.music->isPlaying()); // not wanted any more
    }

    void stopFadesThenShutsDown()
    {
        Fixture f;
        f.make();
        f.music->stop(); // not playing: nothing
        QCOMPARE(f.output.starts, 0);
        f.music->start();
        f.music->stop();
        QVERIFY(!f.music->isPlaying());
        QVERIFY(f.music->isWanted());
        QCOMPARE(f.music->pad().target(), 0.0f);
        // The device has to stay open for the fade to be heard; it closes 1.8 s after stop.
        QVERIFY(f.output.isRunning());
        f.clock.advance(1.79);
        QVERIFY(f.output.isRunning());
        f.clock.advance(0.02);
        QVERIFY(!f.output.isRunning());
    }

    void startWithinTheShutdownCarriesOn()
    {
        Fixture f;
        f.make();
        f.music->start();
        f.music->stop();
        f.clock.advance(1.0);
        f.music->start();
        // Passes 1.8 s after the stop: a shutdown still pending would close the output here.
        f.clock.advance(2.0);
        QVERIFY(f.output.isRunning());
        QVERIFY(f.music->isPlaying());
        QCOMPARE(f.output.starts, 1);
    }

    // The player polls every 0.15 s and lifts the duck once it has been quiet for 0.5 s. The start
    // counts as the beginning of quiet, so the polls up to 0.45 s change nothing and the one at
    // 0.6 s lifts it.
    void ducking()
    {
        Fixture f;
        f.make();
        f.music->start();
        QVERIFY(f.music->isDucked());
        f.clock.advance(0.45);
        QVERIFY(f.music->isDucked());
        f.clock.advance(0.15); // the poll at 0.6 s
        QVERIFY(!f.music->isDucked());
        QCOMPARE(f.music->pad().target(), 1.0f);

        f.busy = true;
        f.clock.advance(0.15);
        QVERIFY(f.music->isDucked());
        f.busy = false;
        f.clock.advance(0.3);
        QVERIFY(f.music->isDucked());
        f.listening = true; // quiet broken: the hold starts over
        f.clock.advance(0.15);
        f.listening = false;
        // The quiet is timed from the first poll that finds it, at 1.35 s, not from the last noisy
        // one at 1.2 s. So the poll at 1.8 s has seen only 0.45 s of it, and the one at 1.95 s,
        // with 0.6 s, ends the duck.
        f.clock.advance(0.45);
        QVERIFY(f.music->isDucked());
        f.clock.advance(0.15);
        QVERIFY(f.music->isDucked());
        f.clock.advance(0.15); // 0.5 s of unbroken quiet
        QVERIFY(!f.music->isDucked());

        // A line started in the pace ducks the music as well, with busy and listening both false.
        const int g = f.pace.lineQueued();
        f.pace.lineStarted(g);
        f.clock.advance(0.15);
        QVERIFY(f.music->isDucked());
    }

    // Refused at once, or failing once the device is opened.
    void outputThatCannotStartLogs_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("refused") << true;
        QTest::newRow("failed when opened") << false;
    }

    void outputThatCannotStartLogs()
    {
        QFETCH(bool, atOnce);
        Fixture f;
        f.output.failStart = atOnce;
        f.make();
        test::LogTail log;
        f.music->start();
        if (!atOnce) {
            // The start itself went through, so the player counts as playing until the device
            // reports the failure.
            QVERIFY(f.music->isPlaying());
            f.output.failOpened(QStringLiteral("test output refused"));
        }
        QVERIFY(!f.music->isPlaying());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("welcome: music didn't start: test output refused")});
    }

    void trackLoops_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("repeats");
        // The limit lies at 6 s: here one player repeats the whole track, while a longer one
        // alternates between two players that overlap for 3 s.
        QTest::newRow("6 s repeats by itself") << QStringLiteral("6") << true;
        QTest::newRow("6.1 s crossfades") << QStringLiteral("6.1") << false;
    }
    void trackLoops()
    {
        QFETCH(QString, seconds);
        QFETCH(bool, repeats);
        if (!haveSox())
            VIMSEL_MISSING_PREREQUISITE("sox is missing");
        QTemporaryDir dir;
        QVERIFY(writeTrack(dir, seconds));
        Fixture f;
        f.output.preferredRate = 48'000;
        f.folder = dir.path();
        f.make();
        f.music->start();
        // Decoding takes real time while the fake clock stands still, so the seams below are
        // counted from 0.
        QTRY_VERIFY_WITH_TIMEOUT(f.music->isPlaying(), 30'000);
        QCOMPARE(f.music->player(), std::optional(0));
        QCOMPARE(f.output.sampleRate(), 48'000);
        f.output.pull(48'000); // one second heard
        QVERIFY(f.music->mixer().volume(0) > 0.0f);
        QVERIFY(f.music->mixer().volume(0) <= TourMusicPlayer::duckedVolume);
        if (repeats) {
            f.clock.advance(10);
            QCOMPARE(f.music->player(), std::optional(0));
            // Seven seconds pulled in all: 7 - 6 leaves the repeating player 1 s into its second
            // round.
            f.output.pull(48'000 * 6);
            QVERIFY(f.music->mixer().isPlaying(0));
            QVERIFY(std::abs(f.music->mixer().currentTime(0) - 1.0) < 0.001);
            return;
        }
        // The first seam lies 3 s before the end: 3.1 s after the start.
        f.clock.advance(3.09);
        QCOMPARE(f.music->player(), std::optional(0));
        f.clock.advance(0.02);
        QCOMPARE(f.music->player(), std::optional(1));
        QCOMPARE(f.music->nextPlayer(), std::optional(0));
        QVERIFY(f.music->mixer().isPlaying(1));
        // No frame was pulled since the seam, so the new copy has not moved although the clock
        // has.
        QCOMPARE(f.music->mixer().currentTime(1), 0.0);
        // 3.2 s after the seam the old copy is gone, though the next seam
        // (3.1 s after this one) already reused its player.
        f.output.pull(48'000 * 3);
        // 6.11 s on the clock: before the second seam at 6.2 s and the first clean-up at 6.3 s.
        f.clock.advance(3.0);
        QCOMPARE(f.music->nextPlayer(), std::optional(0));
        QCOMPARE(f.music->mixer().volume(0), 0.0f);
        f.clock.advance(0.15); // the second seam reuses player 0
        QCOMPARE(f.music->player(), std::optional(0));
        QCOMPARE(f.music->nextPlayer(), std::optional(1));
        f.clock.advance(0.1); // the first seam's clean-up leaves the new copy alone
        QVERIFY(f.music->mixer().isPlaying(0));
        QVERIFY(f.music->mixer().volume(0) >= 0.0f);
        // Seams every 3.1 s: each clean-up stops only its own copy.
        f.clock.advance(3.1);
        QCOMPARE(f.music->player(), std::optional(1));
        QVERIFY(f.music->mixer().isPlaying(1));
        QVERIFY(f.music->mixer().isPlaying(0));
    }

    // Five minutes of track decode while the GUI thread goes on answering;
    // the player then carries on at the mix's rate.
    void aLongTrackDecodesOffTheGuiThread()
    {
        if (!haveSox())
            VIMSEL_MISSING_PREREQUISITE("sox is missing");
        QTemporaryDir dir;
        QVERIFY(writeTrack(dir, QStringLiteral("300")));
        Fixture f;
        f.output.preferredRate = 48'000;
        f.folder = dir.path();
        f.make();
        bool answeredWhileDecoding = false;
        QTimer tick;
        // Fires whenever the event loop is idle, so one tick during the decode proves that the GUI
        // thread was not blocked.
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, [&] {
            if (f.music->isDecoding() && !f.music->isPlaying())
                answeredWhileDecoding = true;
        });
        tick.start();
        f.music->start();
        QVERIFY(!f.music->isPlaying());
        f.music->start(); // waits for the same decode
        QTRY_VERIFY_WITH_TIMEOUT(f.music->isPlaying(), 60'000);
        QVERIFY(answeredWhileDecoding);
        QCOMPARE(f.output.sampleRate(), 48'000);
        QCOMPARE(f.output.starts, 1);
        // The seam 3 s before the end of exactly 300 s at 48 kHz.
        f.clock.advance(296.99);
        QCOMPARE(f.music->player(), std::optional(0));
        f.clock.advance(0.02);
        QCOMPARE(f.music->player(), std::optional(1));
    }

    // What ends the music while its track decodes holds: nothing plays, and
    // a destroyed player gets no result. The track is kept for the next start.
    void endedWhileTheTrackDecodes_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("mute") << QStringLiteral("mute");
        QTest::newRow("destroy") << QStringLiteral("destroy");
    }
    void endedWhileTheTrackDecodes()
    {
        QFETCH(QString, end);
        if (!haveSox())
            VIMSEL_MISSING_PREREQUISITE("sox is missing");
        QTemporaryDir dir;
        QVERIFY(writeTrack(dir, QStringLiteral("6.1")));
        Fixture f;
        f.folder = dir.path();
        f.make();
        test::LogTail log;
        // No events run between this start and the end below, so the decode's result cannot arrive
        // before the music is ended, however fast it was.
        f.music->start();
        if (end == QLatin1String("stop"))
            f.music->stop();
        else if (end == QLatin1String("mute"))
            f.music->setMuted(true);
        else
            f.music.reset();
        QVERIFY(decodesLanded());
        QCOMPARE(f.output.starts, 0);
        QVERIFY(!f.output.isRunning());
        // A decode nobody waits for any more is not reported as a failure.
        QCOMPARE(log.lines(), QStringList());
        if (!f.music)
            return;
        QVERIFY(!f.music->isPlaying());
        QVERIFY(!f.music->isDecoding());
        // After a mute the wish is still there and unmuting is enough; after a stop it takes a new
        // start.
        if (end == QLatin1String("mute"))
            f.music->setMuted(false);
        else
            f.music->start();
        // Checked without waiting: the track decoded for the first start has to be used, as a new
        // decode would still be running.
        QVERIFY(f.music->isPlaying());
        QCOMPARE(f.output.starts, 1);
    }

    void unreadableTrackLogs()
    {
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("welcome.mp3")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(5000, 'x'));
        junk.close();
        Fixture f;
        f.folder = dir.path();
        f.make();
        test::LogTail log;
        f.music->start();
        QTRY_VERIFY_WITH_TIMEOUT(!f.music->isDecoding(), 30'000);
        QVERIFY(!f.music->isPlaying());
        QVERIFY(f.music->isWanted());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines()[0].startsWith(QStringLiteral("welcome: music track didn't play: ")));
    }
};

QTEST_GUILESS_MAIN(TestTourMusic)
#include "tst_tourmusic.moc"
