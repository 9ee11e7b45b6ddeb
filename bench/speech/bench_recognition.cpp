// On-device recognition of the LibriVox clips of pocketsphinx-testdata joined
// into one file: our pipeline (1024-frame buffers through the tap's stream
// converter into a PocketSphinx task, live guesses on, as a dictation take
// runs) beside pocketsphinx_continuous on the same file. Prints the real-time
// factors, their ratio (target <= 1.10) and the peak memory of both.
//
// "cold" runs load the model like the command does; "warm" runs reuse the
// decoder a take keeps for the life of the process. The "48 kHz float" run
// feeds the same audio the way the microphone tap hands it over.

#include "SpeechClips.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "platform/SpeechRecognizer.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioConverter.h"
#include "speech/EngineAudio.h"
#include "speech/PCMRecorder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

using namespace vimsel;

namespace {

// join() fills this once and main keeps it in its own frame until the end. The folder is deleted
// together with this object, so the object must outlive every run that opens wavPath.
struct Joined {
    QTemporaryDir dir;
    QString wavPath;
    QStringList transcripts;
    AudioBuffer file;       // 16 kHz mono 16-bit, as stored
    AudioBuffer microphone; // 48 kHz mono float, as the tap delivers it
    double seconds = 0;
};

// Not owned. main sets it after join() succeeds and before the benchmarks run; they dereference it
// without a check.
Joined* g_audio = nullptr;

// One entry in seconds per timed run, while text is overwritten and keeps only the latest run's
// words.
struct Times {
    std::vector<double> seconds;
    QString text;
    double median() const
    {
        // Sorts a copy, so seconds stays in run order. An even count takes the upper middle: 1, 2,
        // 3, 4 gives index 2, so 3. With no runs the median is 0, so test seconds for emptiness
        // before dividing by it.
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

Times g_cold;
Times g_warm;
Times g_microphone;
Times g_reference;

// Fills the WAV file and both buffers from the same samples, so every engine hears identical
// audio. A length of -1 makes mid() take all clips. On false the object may be half filled, and
// main stops.
bool join(Joined& joined)
{
    // The check hears two of them.
    const QList<test::SpeechClip> clips = test::libriVoxClips().mid(0, bench::checking() ? 2 : -1);
    if (clips.isEmpty() || !joined.dir.isValid())
        return false;
    QByteArray samples;
    for (const test::SpeechClip& clip : clips) {
        const test::WavSamples wav = test::readWav(clip.wavPath);
        // The clips are appended sample by sample without resampling, so a clip at another rate
        // would play at the wrong speed in the joined file.
        if (wav.sampleRate != 16000)
            return false;
        // Two bytes per 16-bit sample: one second, 16000 samples, adds 32000 bytes.
        samples.append(reinterpret_cast<const char*>(wav.samples.data()), qsizetype(wav.samples.size() * 2));
        joined.transcripts.append(clip.transcript);
    }
    joined.wavPath = joined.dir.filePath(QStringLiteral("librivox.wav"));
    QFile file(joined.wavPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(PCMRecorder::wavFile(samples)) < 0)
        return false;
    // Flushes what QFile still buffers, since another process later opens the file by its path.
    file.close();

    joined.file = AudioBuffer::fromInterleaved(PCMRecorder::format(), samples);
    // The divisor of every real-time factor: 5 s of work on 50 s of audio is 0.1.
    joined.seconds = joined.file.duration();
    const std::unique_ptr<AudioConverter> up =
        AudioConverter::create(PCMRecorder::format(), AudioFormat::standardMono(48000));
    const std::optional<qsizetype> capacity = conversionCapacity(16000, 48000, joined.file.frameLength());
    if (!up || !capacity)
        return false;
    joined.microphone = AudioBuffer(AudioFormat::standardMono(48000), *capacity);
    return up->convert(joined.file, joined.microphone);
}

// The audio in 1024-frame buffers through a stream converter into one task;
// seconds until the final result.
double recognize(platform::SpeechRecognizer& recognizer, const AudioBuffer& audio, QString* text)
{
    // Guards heard and finished, which the callback writes and the wait at the end reads. These
    // locals are declared before the task, so they are destroyed after it and its callback's
    // references stay valid that long.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString heard;
    QElapsedTimer timer;
    // Started before the converter and the task are made, so their setup counts in the result.
    timer.start();
    const std::unique_ptr<AudioConverter> converter =
        AudioConverter::create(audio.format(), engineAudioFormat(recognizer.sampleRate()));
    std::unique_ptr<platform::SpeechRecognitionTask> task =
        recognizer.startTask({true, {}}, [&](const platform::SpeechTaskUpdate& update) {
            // Live guesses arrive through the same callback and are dropped here; only an error or
            // a final result ends the run. An error without a result leaves the text empty.
            if (!update.error && !(update.result && update.result->isFinal))
                return;
            std::lock_guard lock(mutex);
            heard = update.result ? update.result->text() : QString();
            finished = true;
            // Notified with the lock held: the waiter cannot leave wait(), and so cannot destroy
            // the condition variable, until this callback releases the mutex.
            done.notify_all();
        });
    // Both inputs are mono, so plane 0 holds all the audio: 2 bytes a frame for the 16-bit buffer,
    // 4 for the float one.
    const int bytesPerFrame = audio.format().bytesPerPlaneFrame();
    const QByteArray bytes = audio.planeBytes(0);
    for (qsizetype at = 0; at < audio.frameLength(); at += 1024) {
        // The last buffer may be short: 2500 frames go out as 1024, 1024 and 452.
        const qsizetype frames = std::min<qsizetype>(1024, audio.frameLength() - at);
        const AudioBuffer buffer =
            AudioBuffer::fromInterleaved(audio.format(), bytes.mid(at * bytesPerFrame, frames * bytesPerFrame));
        // The same converter serves every buffer, so the stream continues across their borders. A
        // buffer that yields no output is passed over.
        if (const std::optional<AudioBuffer> converted = convertStreaming(buffer, *converter))
            appendToTask(*task, *converted);
    }
    task->endAudio();
    std::unique_lock lock(mutex);
    // The predicate also covers a callback that came before the wait began. There is no time
    // limit: only an error or a final result ends it.
    done.wait(lock, [&] { return finished; });
    if (text)
        *text = heard;
    return double(timer.nsecsElapsed()) / 1e9;
}

// First, while this process is still small: a child's peak counts what it
// shared with us before it started the command.
void BM_PocketsphinxContinuous(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QStringLiteral("pocketsphinx_continuous"),
                      {QStringLiteral("-infile"), g_audio->wavPath, QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
        // The limit is 300,000 ms, five minutes. waitForFinished() also returns false when the
        // program could not be started.
        if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("pocketsphinx_continuous did not run");
            return;
        }
        g_reference.seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        // Turns line breaks and runs of spaces into single spaces, matching the transcripts that
        // main joins with one space.
        g_reference.text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }
    state.counters["rtf"] = g_reference.median() / g_audio->seconds;
}
// Benchmarks run in the order they are registered, so this line must stay ahead of the others for
// the child to start first. Real time is used because the work happens in another process, outside
// this one's CPU time.
BENCHMARK(BM_PocketsphinxContinuous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_PipelineCold(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Made inside the loop and after the timer starts, so each iteration pays for a new
        // service and recognizer.
        platform::PocketSphinxRecognitionService service;
        const auto recognizer = service.recognizer(QStringLiteral("en-US"));
        if (!recognizer) {
            state.SkipWithError("no en-US model");
            return;
        }
        // The returned seconds are ignored because they leave out the setup above; the outer timer
        // covers both.
        recognize(*recognizer, g_audio->file, &g_cold.text);
        g_cold.seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["rtf"] = g_cold.median() / g_audio->seconds;
}
BENCHMARK(BM_PipelineCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_PipelineWarm(benchmark::State& state)
{
    platform::PocketSphinxRecognitionService service;
    const auto recognizer = service.recognizer(QStringLiteral("en-US"));
    if (!recognizer) {
        state.SkipWithError("no en-US model");
        return;
    }
    // 1600 frames at 16 kHz are 0.1 s of audio. This run is outside the loop, and its time and
    // text are discarded.
    recognize(*recognizer, AudioBuffer(PCMRecorder::format(), 1600), nullptr); // loads the decoder
    for (auto _ : state)
        g_warm.seconds.push_back(recognize(*recognizer, g_audio->file, &g_warm.text));
    state.counters["rtf"] = g_warm.median() / g_audio->seconds;
}
BENCHMARK(BM_PipelineWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_PipelineWarm48kFloat(benchmark::State& state)
{
    platform::PocketSphinxRecognitionService service;
    const auto recognizer = service.recognizer(QStringLiteral("en-US"));
    if (!recognizer) {
        state.SkipWithError("no en-US model");
        return;
    }
    // Only the decoder is warmed, so the 16-bit format will do; recognize() makes a new 48 kHz
    // converter inside each timed run.
    recognize(*recognizer, AudioBuffer(PCMRecorder::format(), 1600), nullptr);
    for (auto _ : state)
        g_microphone.seconds.push_back(recognize(*recognizer, g_audio->microphone, &g_microphone.text));
    state.counters["rtf"] = g_microphone.median() / g_audio->seconds;
}
BENCHMARK(BM_PipelineWarm48kFloat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));


double peakMegabytes(int who)
{
    // Zeroed first, so a failed call reads as 0 MB.
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Joined joined;
    if (!join(joined)) {
        std::fprintf(stderr, "the LibriVox clips of pocketsphinx-testdata are missing\n");
        return 1;
    }
    g_audio = &joined;
    // The peak never falls again, so it must be read before the first benchmark. It already
    // includes the joined audio buffers.
    const double baseline = peakMegabytes(RUSAGE_SELF);

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString reference = joined.transcripts.join(QLatin1Char(' '));
    std::printf("audio %.1f s (%lld clips joined)\n", joined.seconds, qlonglong(joined.transcripts.size()));
    const auto line = [&](const char* name, const Times& times) {
        // A benchmark that was filtered out or skipped before its first timing has no line.
        if (times.seconds.empty())
            return;
        std::printf("%-26s %6.2f s  real-time factor %.3f  word error rate %.1f%%\n", name, times.median(),
                    times.median() / joined.seconds, 100 * test::wordErrorRate({reference}, {times.text}));
    };
    line("ours, cold", g_cold);
    line("ours, warm", g_warm);
    line("ours, warm, 48 kHz float", g_microphone);
    line("pocketsphinx_continuous", g_reference);
    // Each run must hear the clips: most of their words.
    constexpr const char* path = "recognition of the joined clips, cold";
    // All four sets must have timings and stay under half the words wrong: 49 errors in 100 words
    // pass, 50 do not.
    for (const Times* times : {&g_cold, &g_warm, &g_microphone, &g_reference})
        bench::checkWork(path, !times->seconds.empty() && test::wordErrorRate({reference}, {times->text}) < 0.5,
                         "a run did not hear the clips");
    // Both medians need at least one run; an empty reference would make the divisor 0.
    if (!g_cold.seconds.empty() && !g_reference.seconds.empty())
        std::printf("real-time factor ratio, ours cold / pocketsphinx_continuous: %.2f (target <= 1.10)\n",
                    g_cold.median() / g_reference.median());
    bench::printResult(path, g_cold.median(), g_reference.median(), bench::Target::ratio(1.1), "s");
    // Children: the largest pocketsphinx_continuous run.
    std::printf("peak memory: ours %.0f MB (whole process, %.0f MB before any model), "
                "pocketsphinx_continuous %.0f MB\n",
                peakMegabytes(RUSAGE_SELF), baseline, peakMegabytes(RUSAGE_CHILDREN));
    return 0;
}
