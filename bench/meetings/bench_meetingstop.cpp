// Stopping a meeting after ten minutes of two-sided read speech (the
// LibriVox clips of pocketsphinx-testdata, looped, fed half again faster
// than real time): from stop() to the stored meeting, beside the
// recogniser finishing the same last chunk alone. Prints both and their
// ratio (target <= 1.20) in the shared result line.

#include "BenchMain.h"
#include "ResultLine.h"
#include "FakeSystemAudioTap.h"
#include "MedianTime.h"
#include "SpeechClips.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioBuffer.h"
#include "speech/RecognizerSegmentStream.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace vimsel;

namespace {

const AudioFormat mono16k{16000, 1, AudioFormat::SampleType::Int16, true};
constexpr double meetingSeconds = 600;
constexpr double speedUp = 1.5;

std::vector<std::int16_t> g_speech;     // the clips, each followed by a second of quiet
// The meeting's end: 20 s of speech and a pause that close every chunk,
// then the last clip, which is all the stop has left to recognise.
std::vector<std::int16_t> g_tail;
std::vector<std::int16_t> g_lastChunk;
std::vector<double> g_stops;
std::vector<double> g_alone;

class Microphone final : public MeetingMicrophone {
public:
    QCoro::Task<AudioFormat> open(QString) override { co_return mono16k; }
    QCoro::Task<void> start(MicrophoneInput::TapBlock tap) override
    {
        block = std::move(tap);
        co_return;
    }
    void stop() override { block = nullptr; }
    static inline MicrophoneInput::TapBlock block;
};

// The meeting's audio from `from`: looped clips, then the tail.
AudioBuffer slice(std::size_t from, std::size_t count, std::size_t total)
{
    const std::size_t loop = total - g_tail.size();
    AudioBuffer buffer(mono16k, qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = from + i;
        buffer.mutableSamples<std::int16_t>(0)[i] = at < loop ? g_speech[at % g_speech.size()] : g_tail[at - loop];
    }
    return buffer;
}

QByteArray stereoFloat(const AudioBuffer& mono)
{
    QByteArray bytes(mono.frameLength() * 2 * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(bytes.data());
    for (qsizetype i = 0; i < mono.frameLength(); ++i)
        out[2 * i] = out[2 * i + 1] = float(mono.samples<std::int16_t>(0)[i]) / 32768.0f;
    return bytes;
}

bool prepare()
{
    for (const test::SpeechClip& clip : test::libriVoxClips()) {
        const test::WavSamples wav = test::readWav(clip.wavPath);
        g_speech.insert(g_speech.end(), wav.samples.begin(), wav.samples.end());
        g_speech.insert(g_speech.end(), 16000, 0);
        g_lastChunk = wav.samples;
    }
    if (g_speech.empty())
        return false;
    for (std::size_t at = 0; g_tail.size() < 20 * 16000; ++at) {
        if (g_speech[at % g_speech.size()] != 0)
            g_tail.push_back(g_speech[at % g_speech.size()]);
    }
    g_tail.insert(g_tail.end(), 2 * 16000, 0);
    g_tail.insert(g_tail.end(), g_lastChunk.begin(), g_lastChunk.end());
    return true;
}

void BM_StopAfterTenMinutes(benchmark::State& state)
{
    for (auto _ : state) {
        test::StoreFixture data;
        auto store = data.open();
        platform::PocketSphinxRecognitionService speech;
        test::FakeSystemAudioTap tap;
        MeetingSnapshots snapshots(data.dataPath);
        LiveMeetingRecorder::Services services{*store, speech, tap, snapshots};
        services.makeMicrophone = [] { return std::make_unique<Microphone>(); };
        LiveMeetingRecorder recorder(services);
        test::runTask(recorder.start(std::nullopt, false));
        // Ten minutes of each side.
        const std::size_t total = std::size_t(meetingSeconds * 16000);
        QElapsedTimer wall;
        wall.start();
        for (std::size_t at = 0; at < total; at += 8000) {
            const AudioBuffer buffer = slice(at, std::min<std::size_t>(8000, total - at), total);
            Microphone::block(buffer);
            tap.play(stereoFloat(buffer), {16000, 2});
            const double fed = double(at + 8000) / 16000;
            while (double(wall.elapsed()) / 1000.0 < fed / speedUp)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Everything but the open chunks is recognised before the stop: on a
        // loaded machine the recogniser falls behind the feed and catches up
        // here, however long that takes.
        int seen = -1;
        while (seen != int(recorder.liveSegments().size())) {
            seen = int(recorder.liveSegments().size());
            std::fprintf(stderr, "waiting for the recogniser to catch up: %d segments so far\n", seen);
            QElapsedTimer quiet;
            quiet.start();
            while (quiet.elapsed() < 8000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QElapsedTimer timer;
        timer.start();
        test::runTask(recorder.stop());
        g_stops.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (store->meetings().isEmpty())
            state.SkipWithError("no meeting was stored");
    }
}
BENCHMARK(BM_StopAfterTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_LastChunkAlone(benchmark::State& state)
{
    platform::PocketSphinxRecognitionService speech;
    for (auto _ : state) {
        RecognizerSegmentStream stream(speech, QStringLiteral("You"), QStringLiteral("en-US"), nullptr);
        for (std::size_t at = 0; at < g_lastChunk.size(); at += 8000) {
            const std::size_t count = std::min<std::size_t>(8000, g_lastChunk.size() - at);
            AudioBuffer buffer(mono16k, qsizetype(count));
            std::copy_n(g_lastChunk.begin() + std::ptrdiff_t(at), count, buffer.mutableSamples<std::int16_t>(0));
            stream.append(buffer);
        }
        QElapsedTimer timer;
        timer.start();
        test::runTask(stream.finish());
        g_alone.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_LastChunkAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!prepare()) {
        std::fprintf(stderr, "the LibriVox clips of pocketsphinx-testdata are missing\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double stop = bench::median(g_stops);
        const double alone = bench::median(g_alone);
        bench::printResult("meeting stop after ten minutes beside the last chunk alone", stop, alone,
                           bench::Target::ratio(1.2));
    });
}
