/*
 * Tests sound cues at three levels: the rules for whether a cue plays, the player's use of its
 * mixer slots, and the samples themselves. Fixture puts a SoundCuePlayer on a fake clock and an
 * output whose pull() returns mixed frames, so a test plays cues and then reads slots, volumes or
 * sample values. The recipe tests pass the player by and call CueRecipes::synthesize directly, at
 * 44,100 samples a second. The last test writes WAV files with sox and checks which of them
 * replace a recipe.
 */
#include "FakeAudioOut.h"
#include "FakeClock.h"
#include "Mp3Fixtures.h"
#include "Prerequisite.h"
#include "voice/CueRecipes.h"
#include "voice/SoundCuePlayer.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace vimsel;
using Cue = SoundCues::Cue;

// Lets SoundLevel travel as a test data column through Qt's meta-type system. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(vimsel::SoundLevel)

namespace {

constexpr double pi = std::numbers::pi;

struct Fixture {
    test::FakeClock clock;
    test::FakeAudioRenderOut output;
    SoundLevel level = SoundLevel::all;
    bool quiet = false;
    QString folder;
    // Declared last and so destroyed first, while the output and clock it points at still exist.
    std::unique_ptr<SoundCuePlayer> cues;

    // Builds a new player from the present settings. level and quiet are read through the lambdas
    // at each call, so a test can just set them; folder is handed over here, so a change needs
    // another make().
    void make()
    {
        SoundCuePlayer::Dependencies deps;
        deps.output = &output;
        deps.clock = &clock;
        deps.soundLevel = [this] { return level; };
        deps.stayQuiet = [this] { return quiet; };
        deps.soundsFolder = folder;
        cues = std::make_unique<SoundCuePlayer>(deps);
    }
    Fixture() { make(); }

    // The slot the last accepted cue went to.
    int lastSlot() const { return (cues->nextSlot() + CueMixer::slotCount - 1) % CueMixer::slotCount; }
};

} // namespace

class TestSoundCues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesRoundTrip()
    {
        QCOMPARE(SoundCues::name(Cue::needsYou), QStringLiteral("needsYou"));
        QCOMPARE(SoundCues::cue(QStringLiteral("typeKeys")), std::optional(Cue::typeKeys));
        QCOMPARE(SoundCues::cue(QStringLiteral("meetingStop")), std::optional(Cue::meetingStop));
        QCOMPARE(SoundCues::cue(QStringLiteral("Pen")), std::nullopt);
        // Relies on the cue values running from 0 to cueCount - 1 without a gap.
        for (int i = 0; i < SoundCues::cueCount; ++i)
            QCOMPARE(SoundCues::cue(SoundCues::name(Cue(i))), std::optional(Cue(i)));
    }

    void rules_data()
    {
        QTest::addColumn<SoundLevel>("level");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("cue");
        QTest::addColumn<bool>("plays");
        // Even at level off, start and stop still play, while error does not.
        QTest::newRow("off: start") << SoundLevel::off << false << "start" << true;
        QTest::newRow("off: stop") << SoundLevel::off << false << "stop" << true;
        QTest::newRow("off: error") << SoundLevel::off << false << "error" << false;
        QTest::newRow("off: pen") << SoundLevel::off << false << "pen" << false;
        QTest::newRow("essential: pen") << SoundLevel::essential << false << "pen" << true;
        QTest::newRow("essential: send") << SoundLevel::essential << false << "send" << false;
        QTest::newRow("essential: meetingStop") << SoundLevel::essential << false << "meetingStop" << true;
        QTest::newRow("all: send") << SoundLevel::all << false << "send" << true;
        // Quiet is a second filter on top of the level: pen passes at essential but not when
        // quiet, while error, start and meetingStart pass both.
        QTest::newRow("quiet: error") << SoundLevel::all << true << "error" << true;
        QTest::newRow("quiet: meetingStart") << SoundLevel::all << true << "meetingStart" << true;
        QTest::newRow("quiet: pop") << SoundLevel::all << true << "pop" << false;
        QTest::newRow("quiet: pen") << SoundLevel::essential << true << "pen" << false;
        QTest::newRow("quiet off: start") << SoundLevel::off << true << "start" << true;
    }
    void rules()
    {
        QFETCH(SoundLevel, level);
        QFETCH(bool, quiet);
        QFETCH(QString, cue);
        QFETCH(bool, plays);
        Fixture f;
        f.level = level;
        f.quiet = quiet;
        QCOMPARE(f.cues->shouldPlay(*SoundCues::cue(cue)), plays);
        f.cues->play(*SoundCues::cue(cue), 1.0);
        // play() has to follow the same rules as shouldPlay(). The player is new, so an accepted
        // cue is in slot 0 and a refused one leaves that slot empty.
        QCOMPARE(f.cues->mixer().isPlaying(0), plays);
    }

    void throttle_data()
    {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<double>("apart");
        QTest::addColumn<bool>("secondPlays");
        // The shortest allowed distance depends on the cue: 0.05 s is enough for tick but too soon
        // for build.
        QTest::newRow("tick 0.03 s") << "tick" << 0.03 << false;
        QTest::newRow("tick 0.05 s") << "tick" << 0.05 << true;
        QTest::newRow("build 0.05 s") << "build" << 0.05 << false;
        QTest::newRow("build 0.08 s") << "build" << 0.08 << true;
    }
    void throttle()
    {
        QFETCH(QString, cue);
        QFETCH(double, apart);
        QFETCH(bool, secondPlays);
        Fixture f;
        f.cues->play(*SoundCues::cue(cue), 1.0);
        f.clock.advance(apart);
        f.cues->play(*SoundCues::cue(cue), 1.0);
        // Each accepted cue moves nextSlot on by one from 0, so 2 means both played and 1 means
        // the second was dropped.
        QCOMPARE(f.cues->nextSlot(), secondPlays ? 2 : 1);
    }

    void sevenCuesCutTheFirst()
    {
        Fixture f;
        // All different, so the throttle on repeats does not get in the way although the clock
        // stands still.
        const QList<Cue> seven{Cue::pen, Cue::pop, Cue::tick, Cue::ding, Cue::tada, Cue::sparkle, Cue::notice};
        for (int i = 0; i < 6; ++i)
            f.cues->play(seven[i], 1.0);
        for (int slot = 0; slot < 6; ++slot)
            QVERIFY(f.cues->mixer().isPlaying(slot));
        QCOMPARE(f.cues->mixer().volume(0), CueRecipes::gain(Cue::pen));
        f.cues->play(seven[6], 0.5);
        QCOMPARE(f.lastSlot(), 0);
        QCOMPARE(f.cues->mixer().volume(0), 0.5f * CueRecipes::gain(Cue::notice));
        // Slot 0 now starts the notice from its first sample.
        const std::vector<float> out = f.output.pull(1);
        // The mix is the plain sum of the sounding slots, each with its volume times its gain. pen
        // is left out because the notice took its slot. QCOMPARE allows for float rounding, so the
        // order of adding does not matter.
        float expected = 0;
        for (const Cue c : seven.mid(1))
            expected += (c == Cue::notice ? 0.5f : 1.0f) * CueRecipes::gain(c) * CueRecipes::synthesize(c)[0];
        QCOMPARE(out[0], expected);
    }

    void volumeTimesGain()
    {
        Fixture f;
        f.cues->play(Cue::tick, 0.5);
        QCOMPARE(f.cues->mixer().volume(0), 0.5f * 0.32f);
        QCOMPARE(f.output.sampleRate(), 44'100);
        QCOMPARE(f.output.channelCount(), 1);
        const std::vector<float> tick = CueRecipes::synthesize(Cue::tick);
        // More than tick's 2,205 frames, so frame 2,500 lies past its end: it must be silent and
        // the slot free again. The factor in the loop is 0.5 * 0.32 = 0.16.
        const std::vector<float> out = f.output.pull(3000);
        for (size_t i = 0; i < tick.size(); i += 100)
            QCOMPARE(out[i], tick[i] * 0.16f);
        QCOMPARE(out[2500], 0.0f);
        QVERIFY(!f.cues->mixer().isPlaying(0));
    }

    void outputThatCannotStartIsSilentAndRetried()
    {
        Fixture f;
        f.output.failStart = true;
        f.cues->play(Cue::start, 1.0);
        // A cue the output could not start for uses up no slot.
        QCOMPARE(f.cues->nextSlot(), 0);
        f.output.failStart = false;
        f.clock.advance(1);
        f.cues->play(Cue::start, 1.0);
        QCOMPARE(f.cues->nextSlot(), 1);
        // Both attempts count: the failed one and the one after it. A failure must not keep the
        // player from trying again.
        QCOMPARE(f.output.starts, 2);
    }

    void recipeLengths_data()
    {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<int>("frames");
        const char* table =
            "pen=9702 pop=5292 build=6174 whoosh=17640 notice=30869 done=26460 tick=2205 send=7056 receive=8820 "
            "highlighter=13230 ping=15434 stamp=7938 tada=39690 sparkle=22050 nope=12348 ding=19845 clear=11025 "
            "photo=7056 paper=9702 sticky=5292 typeKeys=14112 slide=8820 open=4410 close=4410 eraser=15434 "
            "boing=17640 question=13230 launch=22050 needsYou=26460 start=4410 stop=4410 error=12348 "
            "nothingHeard=4410 meetingStart=15434 meetingStop=4410";
        // Frames are seconds times 44,100, so tick=2205 is 0.05 s and pop=5292 is 0.12 s. A new
        // cue needs an entry here to be covered.
        for (const QString& entry : QString::fromLatin1(table).split(u' ')) {
            const QStringList kv = entry.split(u'=');
            QTest::newRow(qPrintable(kv[0])) << kv[0] << kv[1].toInt();
        }
    }
    void recipeLengths()
    {
        QFETCH(QString, cue);
        QFETCH(int, frames);
        const std::vector<float> samples = CueRecipes::synthesize(*SoundCues::cue(cue));
        QCOMPARE(int(samples.size()), frames);
        // Ends at exactly zero because of the fade, so a cue does not end in a click.
        QCOMPARE(samples.back(), 0.0f);
        for (float s : samples)
            QVERIFY(s >= -1.0f && s <= 1.0f);
    }

    // A few samples against the formulas, written out independently.
    void recipeSamples_data()
    {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        const auto t = [](int i) { return double(i) / 44'100; };
        // The first two values of the recipes' noise. The rows that use them hold only while the
        // noise is the same on every run and starts afresh for each cue.
        const double n0 = -0.7011, n1 = 0.9574;
        QTest::newRow("tick 100") << "tick" << 100 << std::sin(2 * pi * 2400 * t(100)) * std::exp(-120 * t(100));
        // The pitch factor falls along the cue: sample 1,000 is at 0.0227 s, which gives 900 - 500
        // * 0.0227 / 0.12, about 806.
        QTest::newRow("pop 1000") << "pop" << 1000
                                  << std::sin(2 * pi * t(1000) * (900 - 500 * t(1000) / 0.12)) * std::exp(-38 * t(1000));
        // Samples 5,000 and 6,000 are at 0.113 s and 0.136 s, one on each side of the change from
        // 330 to 262 Hz.
        QTest::newRow("nope before the switch")
            << "nope" << 5000 << 0.6 * std::exp(-9 * t(5000)) * std::sin(2 * pi * 330 * t(5000));
        QTest::newRow("nope after the switch")
            << "nope" << 6000 << 0.6 * std::exp(-9 * t(6000)) * std::sin(2 * pi * 262 * t(6000));
        QTest::newRow("error sounds as nope")
            << "error" << 6000 << 0.6 * std::exp(-9 * t(6000)) * std::sin(2 * pi * 262 * t(6000));
        QTest::newRow("question after the switch")
            << "question" << 9000 << 0.5 * std::exp(-8 * t(9000)) * std::sin(2 * pi * 880 * t(9000));
        QTest::newRow("boing 3000") << "boing" << 3000
                                    << 0.6 * std::exp(-7 * t(3000))
                                           * std::sin(2 * pi * t(3000) * (220 + 160 * std::sin(40 * t(3000))));
        // The second note enters at 0.14 s, sample 6,174. At sample 8,000 both sound, each with a
        // decay counted from its own start.
        QTest::newRow("notice second note")
            << "notice" << 8000
            << 0.45 * std::sin(2 * pi * 784 * t(8000)) * std::exp(-6 * t(8000))
                   + 0.45 * std::sin(2 * pi * 1175 * (t(8000) - 0.14)) * std::exp(-6 * (t(8000) - 0.14));
        QTest::newRow("start sweeps as open")
            << "start" << 200 << std::sin(2 * pi * t(200) * (700 + 9000 * t(200))) * std::exp(-30 * t(200));
        QTest::newRow("photo noise 0") << "photo" << 0 << 0.5 * n0;
        QTest::newRow("photo noise 1") << "photo" << 1
                                       << std::exp(-26 * t(1)) * (std::sin(2 * pi * 180 * t(1)) + 0.5 * n1);
        QTest::newRow("typeKeys click") << "typeKeys" << 1 << 0.8 * n1;
        QTest::newRow("typeKeys gap") << "typeKeys" << 1000 << 0.0;
        // The noise is smoothed by moving 0.18 of the way to each new value: first 0.18 * -0.7011
        // = -0.1262, then -0.1262 + 0.18 * (0.9574 + 0.1262) = 0.0688. The sine before it is the
        // swell over pen's 0.22 s.
        QTest::newRow("pen smoothed") << "pen" << 1
                                      << 0.9 * std::sin(pi * t(1) / 0.22)
                                             * (0.18 * n0 + 0.18 * (n1 - 0.18 * n0));
        QTest::newRow("inside the fade") << "tick" << 2205 - 110 << 0.0; // value times 109/220
    }
    void recipeSamples()
    {
        QFETCH(QString, cue);
        QFETCH(int, index);
        QFETCH(double, value);
        const std::vector<float> samples = CueRecipes::synthesize(*SoundCues::cue(cue));
        // The last 220 samples are scaled by (size - 1 - index) / 220. For index 2,095 of 2,205
        // that is 109 / 220, and for the last sample 0.
        if (QByteArray(QTest::currentDataTag()) == "inside the fade") {
            const double t = double(index) / 44'100;
            value = std::sin(2 * pi * 2400 * t) * std::exp(-120 * t) * 109.0 / 220.0;
        }
        // An absolute bound, as some expected values are zero or close to it, where a relative one
        // would allow almost nothing.
        QVERIFY2(std::abs(samples[size_t(index)] - float(value)) < 1e-6,
                 qPrintable(QStringLiteral("%1 vs %2").arg(samples[size_t(index)]).arg(value)));
    }

    void cueFiles()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("sox is missing");
        QTemporaryDir dir;
        // Writes a 440 Hz sine as a 16-bit WAV file named after a cue, the name by which the
        // player finds it.
        const auto tone = [&](const QString& name, const QString& rate, const QString& channels,
                              const QString& seconds) {
            QVERIFY(test::Mp3Fixtures::run(QStringLiteral("sox"),
                                           {QStringLiteral("-n"), QStringLiteral("-r"), rate, QStringLiteral("-c"),
                                            channels, QStringLiteral("-b"), QStringLiteral("16"),
                                            dir.filePath(name + QStringLiteral(".wav")), QStringLiteral("synth"),
                                            seconds, QStringLiteral("sine"), QStringLiteral("440")}));
        };
        // Each file but pop's breaks one condition: pen the sample rate, tick the channel count,
        // ding the length and, below, done the format itself.
        tone(QStringLiteral("pen"), QStringLiteral("48000"), QStringLiteral("1"), QStringLiteral("1"));
        tone(QStringLiteral("pop"), QStringLiteral("44100"), QStringLiteral("1"), QStringLiteral("1"));
        tone(QStringLiteral("tick"), QStringLiteral("44100"), QStringLiteral("2"), QStringLiteral("1"));
        tone(QStringLiteral("ding"), QStringLiteral("44100"), QStringLiteral("1"), QStringLiteral("5"));
        QFile junk(dir.filePath(QStringLiteral("done.wav")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("RIFF not really");
        junk.close();

        Fixture f;
        f.folder = dir.path();
        // The constructor made a player before folder was set, so it is built again here.
        f.make();
        f.cues->play(Cue::pen, 1.0);
        QVERIFY(!f.cues->isFromFile(Cue::pen)); // 48 kHz: the recipe
        // The gain depends on the source as well: pen has 0.22 as a recipe and 0.4 from a file.
        QCOMPARE(f.cues->gain(Cue::pen), 0.22f);
        QVERIFY(f.cues->isFromFile(Cue::pop));
        QCOMPARE(f.cues->gain(Cue::pop), 0.5f);
        QVERIFY(!f.cues->isFromFile(Cue::tick)); // stereo
        QVERIFY(!f.cues->isFromFile(Cue::ding)); // 5 s is too long
        QVERIFY(!f.cues->isFromFile(Cue::done)); // unreadable

        tone(QStringLiteral("pen"), QStringLiteral("44100"), QStringLiteral("1"), QStringLiteral("1"));
        // A second fixture, so that a player which has loaded nothing yet meets the rewritten pen
        // file.
        Fixture g;
        g.folder = dir.path();
        g.make();
        g.cues->play(Cue::pen, 1.0);
        QVERIFY(g.cues->isFromFile(Cue::pen));
        QCOMPARE(g.cues->gain(Cue::pen), 0.4f);
        QCOMPARE(g.cues->mixer().volume(0), 0.4f);
        const std::vector<float> out = g.output.pull(44'100);
        // The file holds 16-bit samples, so the match with the computed sine cannot be exact; the
        // bound leaves room for rounding.
        QVERIFY(std::abs(out[100] - 0.4f * float(std::sin(2 * pi * 440 * 100 / 44'100.0))) < 2e-3);
    }
};

QTEST_GUILESS_MAIN(TestSoundCues)
#include "tst_soundcues.moc"
