// Time to the first sample heard on the private sound server's null sink,
// read from its monitor with parec, as ratios beside bare baselines:
// - one natural-voice line, from queueing to the first sample (MP3 from a
//   loopback speech peer, streamed, decoded, played), beside fetching the same
//   MP3, decoding it with bare mpg123 and writing it to a QAudioSink
//   (target <= 1.5);
// - SoundCues::play to the first sample, beside writing the same cue to a
//   QAudioSink that already runs.
// Run by hand: bench_firstsample [rounds]

#include "AccountPeer.h"
#include "ResultLine.h"
#include "FakeCloud.h"
#include "PulseFixture.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "store/NetworkOnDemand.h"
#include "voice/CueRecipes.h"
#include "voice/ElevenVoice.h"
#include "voice/SoundCuePlayer.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vimsel;

namespace {

// Measures how long a sound takes from its request until it can be heard, by listening to the
// sound server's output. Monitor records through a parec process and stamps the first loud block
// with the clock that main also reads at the start of each round, so a plain subtraction gives the
// delay. Each round waits for quiet, arms the monitor, notes the time and only then triggers the
// sound; in another order the end of the previous sound could count as the new one. main runs four
// series one after the other (voice, bare voice, cue, bare cue) and compares their medians.
constexpr int monitorRate = 24'000;

// Watches the sink's monitor and tells when sound first arrives after a
// moment, in monotonic milliseconds: when the block holding it is read. A
// null sink renders whole blocks ahead of the clock, so a sample's place in
// its block says nothing of when it was played.
class Monitor {
public:
    // Keeps a reference to the caller's clock, which must outlive the monitor and be the one the
    // start times are read from.
    explicit Monitor(QElapsedTimer& clock)
        : m_clock(clock)
    {
        // read() runs from this signal, so nothing is noticed unless the main thread processes
        // events.
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=%1.monitor").arg(QLatin1String(test::PulseFixture::speakerName)),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=%1").arg(monitorRate), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=5")});
        m_parec.waitForStarted(10'000);
    }
    // parec records until it is told to stop, so it is ended here and given up to 5 seconds to go.
    ~Monitor()
    {
        m_parec.terminate();
        m_parec.waitForFinished(5'000);
    }

    // Forgets the last sound. -1 means nothing heard yet, and read() fills it only while it is
    // negative, so later blocks leave the first time standing.
    void arm() { m_heardAt = -1; }
    // Milliseconds of the first sound since arm(); -1 on time-out.
    double waitForSound(int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        // Processing events is what lets read() run and set m_heardAt. Sound that came before this
        // call but after arm() ends the wait at once, so it can be called again and again in short
        // slices without arming anew.
        while (m_heardAt < 0 && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A reading of the shared clock, not a duration: with a start at 1200.0 and a return of
        // 1250.5 the delay is 50.5 ms.
        return m_heardAt;
    }
    // Waits until the sink has been quiet for `ms`.
    void waitForQuiet(int ms)
    {
        QElapsedTimer quiet;
        quiet.start();
        // Counting starts from now, so even a silent sink is watched for the full `ms`. Each loud
        // block moves m_lastLoud on and starts the wait over; there is no time-out, so a sound
        // that never ends keeps this waiting.
        m_lastLoud = m_clock.elapsed();
        while (m_clock.elapsed() - m_lastLoud < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    void read()
    {
        const QByteArray bytes = m_parec.readAllStandardOutput();
        const auto* s = reinterpret_cast<const qint16*>(bytes.constData());
        // Two bytes a sample, matching the s16le mono format parec was started with.
        const qsizetype n = bytes.size() / 2;
        // Taken once for the whole block, before the scan, so where the loud sample lies in the
        // block doesn't change the result.
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        for (qsizetype i = 0; i < n; ++i) {
            // Samples run from -32768 to 32767, so 300 is just under 1% of full scale; anything
            // quieter counts as silence.
            if (std::abs(s[i]) > 300) {
                m_lastLoud = m_clock.elapsed();
                if (m_heardAt < 0)
                    m_heardAt = now;
                // One loud sample settles both times for this block, so the rest need no look.
                break;
            }
        }
    }

    QElapsedTimer& m_clock;
    QProcess m_parec;
    double m_heardAt = -1;
    qint64 m_lastLoud = 0;
};

// Decodes a whole MP3 held in memory to PCM. `rate` and `channels` are written only when mpg123
// reports a format, so they keep the caller's values if nothing decodes.
QByteArray decodeWithMpg123(const QByteArray& mp3, long* rate, int* channels)
{
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_open_feed(h);
    mpg123_feed(h, reinterpret_cast<const unsigned char*>(mp3.constData()), size_t(mp3.size()));
    QByteArray out;
    for (;;) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(h, &frame, &audio, &bytes);
        // mpg123 announces the format before the first audio, so this turn brings no samples and
        // the loop goes on.
        if (r == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h, rate, channels, &encoding);
            continue;
        }
        // The end of the fed data also comes back as something other than MPG123_OK, as nothing
        // more is fed, so this is the normal way out as well as the one for errors.
        if (r != MPG123_OK)
            break;
        // The audio lies in the handle's own buffer, which the next frame reuses, so it is copied
        // out now.
        out.append(reinterpret_cast<const char*>(audio), qsizetype(bytes));
    }
    mpg123_delete(h);
    return out;
}

// Takes a copy, so sorting leaves the caller's order alone. Of 5 values it gives the third; of an
// even number the upper middle one, so of 4 also the third. No values give 0, which the printed
// ratios check for before dividing.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least one round: "0" and a word that is no number both give 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(5);
    test::PulseFixture::Options options;
    options.withMicrophone = false;
    test::PulseFixture pulse(options);
    if (!pulse.isRunning()) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(pulse.errorString()));
        return 1;
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("line.wav"));
    const QString mp3Path = dir.filePath(QStringLiteral("line.mp3"));
    // lame needs the WAV, so it runs only when espeak-ng succeeded. The MP3 is made once, before
    // any clock runs, and both voice series fetch these same bytes.
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, QStringLiteral("Hello there.")}) != 0
        || QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                                      QStringLiteral("64"), wav, mp3Path})
               != 0) {
        std::fprintf(stderr, "espeak-ng or lame failed\n");
        return 1;
    }
    QFile file(mp3Path);
    file.open(QIODevice::ReadOnly);
    const QByteArray mp3 = file.readAll();

    test::AccountPeer peer;
    peer.on("POST", QStringLiteral("/v1/speak"), test::AccountPeer::Reply::raw(200, mp3, "audio/mpeg"));
    NetworkOnDemand network;
    QElapsedTimer clock;
    clock.start();
    Monitor monitor(clock);
    // Both series build their request here, so they ask the same peer for the same thing.
    const auto request = [&] {
        CloudRequest r{"POST", QStringLiteral("/v1/speak"), QNetworkRequest(QUrl(peer.baseUrl() + "/v1/speak")), "{}"};
        r.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return r;
    };

    // The natural voice.
    std::vector<double> ours;
    {
        test::FakeCloud cloud;
        cloud.token = QStringLiteral("token");
        cloud.onSpeak.answer([&](const QString&, const double&) { return std::optional(request()); });
        // Declared before the voice, which holds pointers to the output and the cloud, so that the
        // voice is destroyed first. The block ends all three before the bare series starts.
        platform::QtAudioOut output(24'000, 1);
        ElevenVoice voice({&cloud, &network, &output, &platform::Clock::system(), [] { return 1.0; }, nullptr});
        for (int i = 0; i < rounds; ++i) {
            monitor.waitForQuiet(300);
            monitor.arm();
            const double t0 = double(clock.nsecsElapsed()) / 1e6;
            voice.queueLine(QStringLiteral("Hello there."), QUuid::createUuid(), {}, {}, {});
            const double heard = monitor.waitForSound(5'000);
            // A round that timed out is left out, rather than counted as 5 seconds, so the median
            // may rest on fewer rounds.
            if (heard >= 0)
                ours.push_back(heard - t0);
            // Ends the line, so that the next round's wait for quiet need not sit through the rest
            // of it.
            voice.stop();
        }
    }

    // Bare: fetch, mpg123, a QAudioSink in push mode.
    std::vector<double> bare;
    for (int i = 0; i < rounds; ++i) {
        monitor.waitForQuiet(300);
        monitor.arm();
        // The clock starts before the request, so fetching, decoding and opening the sink all
        // count towards the bare time.
        const double t0 = double(clock.nsecsElapsed()) / 1e6;
        const CloudRequest r = request();
        QNetworkReply* reply = network.get().post(r.request, r.body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Returns once the reply has finished, so the whole MP3 is there before decoding starts.
        loop.exec();
        long rate = 0;
        int channels = 0;
        const QByteArray pcm = decodeWithMpg123(reply->readAll(), &rate, &channels);
        reply->deleteLater();
        QAudioFormat format;
        format.setSampleRate(int(rate));
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // Made anew each round, since the format is known only after decoding; opening it is part
        // of what is timed.
        QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
        QIODevice* device = sink.start();
        qsizetype written = 0;
        QElapsedTimer feeding;
        feeding.start();
        double heard = -1;
        while (feeding.elapsed() < 5'000 && heard < 0) {
            // In push mode the device takes only what its buffer has room for, so the rest is
            // offered again each turn, between 5 ms looks at the monitor. Feeding stops at the
            // first sound heard.
            if (written < pcm.size())
                written += device->write(pcm.constData() + written, pcm.size() - written);
            heard = monitor.waitForSound(5);
        }
        if (heard >= 0)
            bare.push_back(heard - t0);
        sink.stop();
    }

    // Cues: a warm SoundCues::play beside a running bare sink.
    std::vector<double> cueTimes;
    std::vector<double> bareCue;
    {
        platform::QtAudioRenderOut out;
        SoundCuePlayer::Dependencies deps{&out, &platform::Clock::system(), [] { return SoundLevel::all; },
                                          [] { return false; }, QString()};
        SoundCuePlayer cues(deps);
        // An untimed cue, so the player has already played once when the first round starts; the
        // wait for quiet keeps it out of the measurement.
        cues.play(SoundCues::Cue::start, 0.01);
        for (int i = 0; i < rounds; ++i) {
            monitor.waitForQuiet(300);
            monitor.arm();
            const double t0 = double(clock.nsecsElapsed()) / 1e6;
            cues.play(SoundCues::Cue::ding, 1.0);
            const double heard = monitor.waitForSound(3'000);
            if (heard >= 0)
                cueTimes.push_back(heard - t0);
        }
    }
    {
        // The same cue the player series plays, synthesized before the clock so that only writing
        // and playing it are timed.
        const std::vector<float> ding = CueRecipes::synthesize(SoundCues::Cue::ding);
        QAudioFormat format;
        format.setSampleRate(44'100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
        // The duration is in microseconds: 60 ms of mono float at 44,100 Hz is 2,646 samples, or
        // 10,584 bytes. It has to be set before start() to take effect.
        sink.setBufferSize(format.bytesForDuration(60'000));
        // Started once for all rounds, so opening the device is not timed here, unlike in the bare
        // voice series.
        QIODevice* device = sink.start();
        for (int i = 0; i < rounds; ++i) {
            monitor.waitForQuiet(300);
            monitor.arm();
            const double t0 = double(clock.nsecsElapsed()) / 1e6;
            device->write(reinterpret_cast<const char*>(ding.data()), qint64(ding.size() * sizeof(float)));
            const double heard = monitor.waitForSound(3'000);
            if (heard >= 0)
                bareCue.push_back(heard - t0);
        }
        sink.stop();
    }

    const double a = median(ours), b = median(bare), c = median(cueTimes), d = median(bareCue);
    std::printf("natural voice, request to first sample: %.1f ms (bare mpg123 + QAudioSink %.1f ms), ratio %.2f "
                "(target <= 1.50)\n",
                a, b, b > 0 ? a / b : 0.0);
    bench::printResult("natural voice, request to first sample", a, b, bench::Target::ratio(1.5));
    // The cue ratio is only printed; no target is attached to it.
    std::printf("sound cue, play to first sample: %.1f ms (bare QAudioSink %.1f ms), ratio %.2f\n", c, d,
                d > 0 ? c / d : 0.0);
    return 0;
}
