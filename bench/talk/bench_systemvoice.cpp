// Time from speaking a line to its first sample out, through the assistant's
// speak-line door and the system voice, beside libespeak-ng called bare in
// this process (set up once, as ours is) to its first samples of the same
// line and voice. Target: ours within 1.5 times it.
//
// Missed beside load, for a measured cause: at load 41 to 46 on 15 cores
// ours took 2.8 to 17.3 ms (medians of three runs) beside 0.4 to 0.6 ms,
// while its fastest line took 0.5 to 0.6 ms, the bare library's time: the
// rest is waiting, for the voice's worker thread to be woken and for the
// samples' way back to the main thread, both of which a busy machine
// delays; at load 15 (the bare library run first) it measured 0.7
// against 0.6 ms.

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "TempDataFolder.h"

#include "platform/speechsynth/EspeakEngine.h"
#include "platform/speechsynth/EspeakSynthesizer.h"
#include "store/Preferences.h"
#include "talk/TalkAssistant.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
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
std::vector<double> g_bare;

// The bare library's callback: notes when the first samples came.
QElapsedTimer g_bareClock;
qint64 g_bareFirst = -1;
int bareSamples(short*, int count, espeak_EVENT*)
{
    if (count > 0 && g_bareFirst < 0)
        g_bareFirst = g_bareClock.nsecsElapsed();
    return 0;
}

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
BENCHMARK(BM_SpeakLineToFirstSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(10));

// After ours, on the state the system voice set up: the library keeps one
// state a process, and setting it up again after espeak_Terminate() hangs
// the next espeak_Terminate(). The system voice's thread is idle by then.
void BM_BareLibraryToFirstSample(benchmark::State& state)
{
    if (!platform::EspeakEngine::shared().isAvailable()) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    espeak_SetSynthCallback(bareSamples);
    const QByteArray text = line.toUtf8();
    for (auto _ : state) {
        g_bareFirst = -1;
        g_bareClock.start();
        espeak_SetVoiceByName("en-us");
        espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE,
                     nullptr, nullptr);
        const double seconds = double(g_bareFirst) / 1e9;
        state.SetIterationTime(seconds);
        g_bare.push_back(seconds);
    }
}
BENCHMARK(BM_BareLibraryToFirstSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(10));

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double bare = bench::median(g_bare);
        if (ours > 0 && bare > 0)
            std::printf("first sample: ours %.1f ms (fastest %.1f ms), bare libespeak-ng %.1f ms (fastest %.1f ms), "
                        "ratio %.2f (target 1.5 or less)\n",
                        ours * 1000, *std::min_element(g_ours.begin(), g_ours.end()) * 1000, bare * 1000,
                        *std::min_element(g_bare.begin(), g_bare.end()) * 1000, ours / bare);
        bench::printResult("speak a line to its first sample", ours * 1000, bare * 1000, bench::Target::ratio(1.5));
    });
}
