// Time from speaking a line to its first sample out, through the assistant's
// speak-line door and the system voice, beside the espeak-ng command's time
// to its first byte for the same line. Target: ours within 1.5 times it.

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "TempDataFolder.h"

#include "platform/speechsynth/EspeakSynthesizer.h"
#include "store/Preferences.h"
#include "talk/TalkAssistant.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <vector>

using namespace vimsel;

namespace {

const QString line = QStringLiteral("Your meeting with the design team starts in ten minutes, in room four.");

// Counts the moment the first samples arrive.
class FirstSample final : public platform::PcmOutput {
public:
    void start(int) override {}
    void write(const QByteArray&) override
    {
        if (!arrived) {
            arrived = true;
            *elapsed = clock->nsecsElapsed();
        }
        written = true;
    }
    void endOfStream() override { ended = true; }
    qint64 playedSamples() const override { return 0; }
    void stop() override {}

    QElapsedTimer* clock = nullptr;
    qint64* elapsed = nullptr;
    bool arrived = false;
    bool written = false;
    bool ended = false;
};

std::vector<double> g_ours;
std::vector<double> g_command;

void BM_SpeakLineToFirstSample(benchmark::State& state)
{
    test::TempDataFolder folder;
    Preferences preferences(folder.file(QStringLiteral("preferences.conf")));
    QElapsedTimer clock;
    qint64 firstAt = -1;
    FirstSample* output = nullptr;
    platform::EspeakSynthesizer voice([&] {
        auto made = std::make_unique<FirstSample>();
        made->clock = &clock;
        made->elapsed = &firstAt;
        output = made.get();
        return made;
    });
    TalkAssistant::Services services;
    services.settings = [] { return Settings(); };
    services.preferences = &preferences;
    services.output.systemVoice = &voice;
    services.output.systemLanguage = [] { return QStringLiteral("en_US"); };
    TalkAssistant assistant(services);
    for (auto _ : state) {
        firstAt = -1;
        output = nullptr;
        clock.start();
        assistant.speakLine(line, {});
        while (firstAt < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double seconds = double(firstAt) / 1e9;
        state.SetIterationTime(seconds);
        g_ours.push_back(seconds);
        while (!(output && output->ended))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        voice.stopSpeaking();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SpeakLineToFirstSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_CommandToFirstByte(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("espeak-ng"), {QStringLiteral("--stdout"), line});
        process.waitForReadyRead(10'000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_command.push_back(seconds);
        process.waitForFinished(10'000);
    }
}
BENCHMARK(BM_CommandToFirstByte)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double command = bench::median(g_command);
        if (ours > 0 && command > 0)
            std::printf("first sample: ours %.1f ms, espeak-ng %.1f ms, ratio %.2f (target 1.5 or less)\n", ours * 1000,
                        command * 1000, ours / command);
        bench::printResult("speak a line to its first sample", ours * 1000, command * 1000, bench::Target::ratio(1.5));
    });
}
