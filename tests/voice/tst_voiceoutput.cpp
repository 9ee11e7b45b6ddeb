/*
 * Plays voice lines and sound cues through a real sound server, records what its outputs get and
 * works out from the tones' frequencies what was heard and when. Lines or cues that have to be
 * told apart get different frequencies, so order, gaps, overlaps and cut-offs can be read from the
 * power in short windows. The waits are real time, and the limits leave room for lost moments of
 * the recording.
 */
#include "FakeCloud.h"
#include "LogTail.h"
#include "Mp3Fixtures.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "SoundRecorder.h"
#include "TempDataFolder.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "store/NetworkOnDemand.h"
#include "voice/ElevenVoice.h"
#include "voice/SoundCuePlayer.h"

#include <QTest>
#include <QTimer>

#include <cmath>
#include <numbers>

using namespace vimsel;
using test::SoundRecorder;

namespace {

// Mono 16-bit samples in the machine's byte order: 0.6 s at 24,000 is 14,400 samples or 28,800
// bytes. The tones used here fill whole cycles, so one runs into the next without a jump.
QByteArray tone(double frequency, double seconds, int rate = 24'000)
{
    QByteArray out;
    const int n = int(seconds * rate);
    out.resize(n * 2);
    auto* s = reinterpret_cast<qint16*>(out.data());
    for (int i = 0; i < n; ++i)
        s[i] = qint16(std::lround(12'000 * std::sin(2 * std::numbers::pi * frequency * i / rate)));
    return out;
}

// Lines whose "stream" hands over raw PCM at once.
class ToneStream final : public VoiceStream {
public:
    ToneStream(QByteArray pcm, Chunk chunk, Done done)
    {
        // Delivery waits for the event loop, so the constructor has returned and the caller can
        // own the stream before the first chunk. m_context ties it to the stream's life: a stream
        // destroyed earlier delivers nothing.
        QTimer::singleShot(0, &m_context, [pcm, chunk, done] {
            for (qsizetype at = 0; at < pcm.size(); at += 9'600)
                chunk(pcm.mid(at, 9'600));
            done(std::nullopt);
        });
    }
    void cancel() override {}
    QString contentType() const override { return {}; }

private:
    QObject m_context;
};

// The dominant of `frequencies` in each 10 ms, or -1 for quiet.
QList<int> tonesOver(const std::vector<std::int16_t>& take, const QList<double>& frequencies, int rate)
{
    QList<int> out;
    const size_t window = size_t(rate / 100);
    for (size_t at = 0; at + window <= take.size(); at += window) {
        int best = -1;
        // The floor for being heard; if no tone exceeds it, the window stays at -1.
        double bestPower = 1e-4;
        for (int f = 0; f < frequencies.size(); ++f) {
            const double p = SoundRecorder::power(take, at, window, frequencies[f], rate);
            if (p > bestPower) {
                bestPower = p;
                best = f;
            }
        }
        out << best;
    }
    return out;
}

} // namespace

class TestVoiceOutput : public QObject {
    Q_OBJECT

    test::TempDataFolder m_data;
    std::unique_ptr<test::PulseFixture> m_pulse;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::LogTail::pinFolder(m_data.path()));
        test::PulseFixture::Options options;
        options.withMicrophone = false;
        m_pulse = std::make_unique<test::PulseFixture>(options);
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(("no sound server: " + m_pulse->errorString()).toUtf8());
        if (const QString tool = test::Mp3Fixtures::missingTool(); !tool.isEmpty())
            VIMSEL_MISSING_PREREQUISITE((tool + QStringLiteral(" is missing")).toUtf8());
    }

    void threeLinesInOrderWithoutGaps()
    {
        platform::QtAudioOut output(24'000, 1);
        test::FakeCloud cloud;
        cloud.token = QStringLiteral("token");
        cloud.onSpeak.answerWith(CloudRequest{"POST", QStringLiteral("/v1/speak"), {}, {}});
        NetworkOnDemand network;
        const QList<double> frequencies{400, 800, 1600};
        int opened = 0;
        ElevenVoice::Dependencies deps{&cloud, &network, &output, &platform::Clock::system(), [] { return 1.0; },
                                       nullptr};
        // Replaces the network: the request is dropped, and each stream opened takes the next
        // frequency. This relies on one stream for each line, as a fourth would reach past the
        // list.
        deps.openStream = [&](const CloudRequest&, VoiceStream::Chunk chunk, VoiceStream::Done done) {
            return std::make_unique<ToneStream>(tone(frequencies[opened++], 0.6), chunk, done);
        };
        ElevenVoice voice(deps);
        // Listens before the first line is queued, so that its beginning is in the take.
        SoundRecorder recorder(QString::fromLatin1(test::PulseFixture::speakerName), 24'000);
        QVERIFY(recorder.started());
        int finished = 0;
        for (const QString& text : {QStringLiteral("One."), QStringLiteral("Two."), QStringLiteral("Three.")})
            voice.queueLine(text, QUuid::createUuid(), {}, {}, [&] { ++finished; });
        QTRY_COMPARE_WITH_TIMEOUT(finished, 3, 15'000);
        // Lets the last samples travel through the server into the recording.
        QTest::qWait(300);
        const QList<int> tones = tonesOver(recorder.stop(), frequencies, 24'000);

        // Only the span from the first window of the first tone to the last of the third counts;
        // silence around it is no gap.
        const qsizetype first = tones.indexOf(0);
        const qsizetype last = tones.lastIndexOf(2);
        QVERIFY2(first >= 0 && last > first, "the lines were not heard");
        QList<int> order;
        int longestQuiet = 0;
        int quiet = 0;
        for (qsizetype i = first; i <= last; ++i) {
            if (tones[i] < 0) {
                longestQuiet = std::max(longestQuiet, ++quiet);
                continue;
            }
            quiet = 0;
            // A run of equal windows becomes one entry, so a tone that came back would show, as in
            // 0, 1, 0, 2.
            if (order.isEmpty() || order.last() != tones[i])
                order << tones[i];
        }
        QCOMPARE(order, (QList<int>{0, 1, 2}));
        // 10 ms windows: at most one falls quiet where two lines meet.
        QVERIFY2(longestQuiet <= 1, qPrintable(QStringLiteral("%1 ms of silence").arg(longestQuiet * 10)));
        // Three lines of 0.6 s fill 180 windows; 170 lets 100 ms go missing, but not a whole line.
        QVERIFY2(last - first >= 170, qPrintable(QStringLiteral("%1 ms heard").arg((last - first) * 10)));
    }

    void newDefaultOutputMidLine()
    {
        // A sink that discards what it plays but can still be recorded, so the test can tell the
        // two outputs apart.
        const int other = m_pulse->loadModule(QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=vimsel_test_other rate=48000 channels=2"));
        QVERIFY(other >= 0);
        platform::PulseAudioDeviceService devices;
        platform::QtAudioOut output(24'000, 1, &devices);
        test::FakeCloud cloud;
        cloud.token = QStringLiteral("token");
        cloud.onSpeak.answerWith(CloudRequest{"POST", QStringLiteral("/v1/speak"), {}, {}});
        NetworkOnDemand network;
        ElevenVoice::Dependencies deps{&cloud, &network, &output, &platform::Clock::system(), [] { return 1.0; },
                                       nullptr};
        deps.openStream = [&](const CloudRequest&, VoiceStream::Chunk chunk, VoiceStream::Done done) {
            return std::make_unique<ToneStream>(tone(500, 3.0), chunk, done);
        };
        ElevenVoice voice(deps);
        SoundRecorder first(QString::fromLatin1(test::PulseFixture::speakerName), 24'000);
        SoundRecorder second(QStringLiteral("vimsel_test_other"), 24'000);
        test::LogTail log;
        bool finished = false;
        voice.queueLine(QStringLiteral("A long line."), QUuid::createUuid(), {}, {}, [&] { finished = true; });
        // About a second of the line goes to the first output before the default changes.
        QTest::qWait(1'000);
        QVERIFY(m_pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("vimsel_test_other")}));
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(QStringLiteral("voice: audio output changed, restarting playback")),
                                 5'000);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 15'000);
        QTest::qWait(200);
        const QList<int> before = tonesOver(first.stop(), {500}, 24'000);
        const QList<int> after = tonesOver(second.stop(), {500}, 24'000);
        // Puts the server back before the counts are checked, as a failing QVERIFY returns at once
        // and the next test needs the usual speaker.
        QVERIFY(m_pulse->pactl({QStringLiteral("set-default-sink"), QString::fromLatin1(test::PulseFixture::speakerName)}));
        m_pulse->unloadModule(other);
        // The line lasts 3 s, or 300 windows, split at about 100: half of the first part and three
        // quarters of the second must be found.
        QVERIFY2(before.count(0) >= 50, qPrintable(QString::number(before.count(0))));
        // The rest of the line, and what was scheduled but unheard, on the new output.
        QVERIFY2(after.count(0) >= 150, qPrintable(QString::number(after.count(0))));
    }

    // Six cues overlap; a seventh takes the first one's slot and cuts it off.
    // A 48 kHz cue file is ignored.
    void overlappingCues()
    {
        QTemporaryDir dir;
        // Each cue gets a frequency of its own, all multiples of 100 Hz, so each fills whole
        // cycles in the 0.1 s windows used below.
        const QList<std::pair<QString, int>> files{{"pen", 300},     {"pop", 500},   {"tick", 700},
                                                   {"ding", 1100},   {"tada", 1300}, {"sparkle", 1700},
                                                   {"notice", 1900}, {"done", 2300}};
        for (const auto& [name, frequency] : files) {
            const QString rate = name == u"done" ? QStringLiteral("48000") : QStringLiteral("44100");
            // Two seconds each, so a cue missing in the checks, which end about 1.2 s in, was cut
            // off and did not just run out.
            QVERIFY(test::Mp3Fixtures::run(
                QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), rate, QStringLiteral("-c"),
                                        QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                        dir.filePath(name + QStringLiteral(".wav")), QStringLiteral("synth"),
                                        QStringLiteral("2"), QStringLiteral("sine"), QString::number(frequency),
                                        QStringLiteral("vol"), QStringLiteral("0.3")}));
        }
        platform::QtAudioRenderOut output;
        SoundCuePlayer::Dependencies deps;
        deps.output = &output;
        deps.clock = &platform::Clock::system();
        deps.soundLevel = [] { return SoundLevel::all; };
        deps.stayQuiet = [] { return false; };
        deps.soundsFolder = dir.path();
        SoundCuePlayer cues(deps);
        SoundRecorder recorder(QString::fromLatin1(test::PulseFixture::speakerName), 44'100);
        QVERIFY(recorder.started());
        using Cue = SoundCues::Cue;
        // The order matters: pen starts first and is the one to lose its slot to the seventh.
        for (const Cue cue : {Cue::pen, Cue::pop, Cue::tick, Cue::ding, Cue::tada, Cue::sparkle})
            cues.play(cue, 1.0);
        QVERIFY2(output.isRunning(), qPrintable(output.errorString()));
        QVERIFY(cues.isFromFile(Cue::pen));
        QVERIFY(!cues.isFromFile(Cue::done));
        QTest::qWait(700);
        cues.play(Cue::notice, 1.0);
        QTest::qWait(700);
        const std::vector<std::int16_t> take = recorder.stop();
        QVERIFY(take.size() > 44'100);
        // Where the cues sound, and where the seventh has cut off the first.
        const auto heardAt = [&](int frequency, size_t from) {
            return SoundRecorder::power(take, from, 4'410, frequency, 44'100) > 1e-4;
        };
        // Most of five windows over a quarter second: a dropped moment of the
        // recording on a busy machine does not decide.
        const auto heard = [&](int frequency, size_t from) {
            int count = 0;
            for (size_t w = 0; w < 5; ++w)
                count += heardAt(frequency, from + w * 2'205) ? 1 : 0;
            return count >= 3;
        };
        // Searched in 10 ms steps for the second cue, as it goes on sounding after the first is
        // cut off.
        size_t start = 0;
        while (start < take.size() && !heardAt(500, start))
            start += 441;
        QVERIFY(start < take.size());
        // 0.2 s further on all six have set in, and the checks from here end at 0.5 s, before the
        // seventh is played at about 0.7 s.
        const size_t together = start + 8'820;
        for (const int f : {300, 500, 700, 1100, 1300, 1700})
            QVERIFY2(heard(f, together), qPrintable(QString::number(f)));
        QVERIFY(!heard(1900, together));
        // The take itself tells when the seventh cue set in; the wait before playing it doesn't
        // say exactly where it lands in the recording.
        size_t cut = together;
        while (cut < take.size() && !heardAt(1900, cut))
            cut += 441;
        QVERIFY(cut < take.size());
        const size_t later = cut + 8'820;
        QVERIFY(heard(1900, later));
        QVERIFY(!heard(300, later));
        for (const int f : {500, 700, 1100, 1300, 1700})
            QVERIFY2(heard(f, later), qPrintable(QString::number(f)));
    }
};

QTEST_GUILESS_MAIN(TestVoiceOutput)
#include "tst_voiceoutput.moc"
