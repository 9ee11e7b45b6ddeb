// File transcription of the LibriVox clips of pocketsphinx-testdata joined
// into one WAV file: FileTranscriber (half-second buffers read with FFmpeg
// into the recogniser's segment stream, a drain after each closed chunk)
// beside pocketsphinx_continuous on the same file. Prints both real-time
// factors and their ratio (target <= 1.10).

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "SpeechClips.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "recordings/FileTranscriber.h"
#include "speech/PCMRecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

// Times two speech recognisers on one recording and compares their medians. The clips are first
// joined into a WAV in a temporary directory, which has to happen before the benchmarks start
// because both read its path. Every completed run appends its wall time in seconds to its side's
// list, and the closing callback reduces both lists to medians and sets them against the length of
// the audio.
QTemporaryDir g_dir;
QString g_wav;
double g_seconds = 0;
std::vector<double> g_ours;
std::vector<double> g_theirs;

bool join()
{
    QByteArray samples;
    for (const test::SpeechClip& clip : test::libriVoxClips()) {
        const test::WavSamples wav = test::readWav(clip.wavPath);
        samples.append(reinterpret_cast<const char*>(wav.samples.data()), qsizetype(wav.samples.size() * 2));
    }
    // Also keeps g_seconds above zero, which the report divides by.
    if (samples.isEmpty())
        return false;
    // Two bytes a sample at 16,000 samples a second: 320,000 bytes are 10 s.
    g_seconds = double(samples.size()) / 2 / 16000;
    g_wav = g_dir.filePath(QStringLiteral("librivox.wav"));
    QFile file(g_wav);
    return file.open(QIODevice::WriteOnly) && file.write(PCMRecorder::wavFile(samples)) > 0;
}

void BM_PocketsphinxContinuous(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QStringLiteral("pocketsphinx_continuous"),
                      {QStringLiteral("-infile"), g_wav, QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
        // False when the program could not start as well as when it runs past 300 s, so a missing
        // program ends up here too.
        if (!process.waitForFinished(300'000) || process.exitCode() != 0) {
            state.SkipWithError("pocketsphinx_continuous did not run");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
// Real time, because the work happens in a child process whose CPU time is not this thread's.
BENCHMARK(BM_PocketsphinxContinuous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(3));

void BM_FileTranscriber(benchmark::State& state)
{
    platform::FfmpegMediaFiles media;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Made anew inside the timed part, so its set-up counts, just as the other side pays for a
        // fresh process on each run.
        platform::PocketSphinxRecognitionService speech;
        FileTranscriber transcriber({media, speech});
        const auto result = test::runTask(transcriber.transcribeOnDevice(g_wav, QStringLiteral("en-US")));
        if (result.error) {
            state.SkipWithError("transcription failed");
            return;
        }
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FileTranscriber)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(3));

} // namespace

int main(int argc, char** argv)
{
    if (!join()) {
        std::fprintf(stderr, "the LibriVox clips of pocketsphinx-testdata are missing\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double theirs = bench::median(g_theirs);
        // A real-time factor is work time over audio time: 5 s spent on 20 s of audio gives 0.25.
        std::printf("audio %.1f s: ours %.2f s (real-time factor %.3f), pocketsphinx_continuous %.2f s (%.3f)\n",
                    g_seconds, ours, ours / g_seconds, theirs, theirs / g_seconds);
        bench::printResult("file transcription of the joined clips", ours, theirs, bench::Target::ratio(1.1), "s");
        if (theirs > 0)
            std::printf("ratio ours / pocketsphinx_continuous: %.2f (target <= 1.10)\n", ours / theirs);
    });
}
