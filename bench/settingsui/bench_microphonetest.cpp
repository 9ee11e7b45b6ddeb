// "Test microphone" to a running meter (the microphone opened and started
// as a take does it, each step on its own thread with its time limit),
// beside a bare open and start of a QAudioSource on the same default input,
// on a private PulseAudio with a test microphone.
//
//   build/bench/bench_microphonetest [runs]
//
// Target: at most 1.2 times the bare open and start.
//
// Missed, for a cause measured in part: the threads ours makes for its
// steps, and the hops back to the main thread, which keep a hung sound
// server from blocking it. Two steps that do nothing, each on a thread of
// its own with its time limit as ours runs the open and the start, are
// timed beside it. At load 31 on 15 cores: 5.4 ms beside 0.65 ms, the
// empty steps 6.1 ms. This round, at load 10-25, two modes that come and
// go with the load: 7.4-7.9 ms beside 0.3-0.5 ms (13.8-28.7), the empty
// steps 4.6 ms of the 6.8 ms more; and 0.62-0.92 ms beside 0.23-0.43 ms
// (1.57-2.69), the empty steps 0.11-0.19 ms of the 0.25-0.54 ms more. The
// rest of the difference (the reader's own audio thread, started with a
// blocking call) was not measured apart.

#include "MedianTime.h"
#include "ResultLine.h"
#include "PulseFixture.h"

#include "settingsui/MicMeter.h"
#include "speech/MicrophoneEngine.h"

#include <QAudioSource>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>

#include <cstdio>
#include <memory>
#include <vector>

using namespace vimsel;

int main(int argc, char** argv)
{
    test::PulseFixture pulse;
    if (!pulse.isRunning()) {
        std::printf("no PulseAudio: %s\n", qPrintable(pulse.errorString()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(30);

    // Each side opens once untimed first, so neither pays for loading the
    // sound server's plugin.
    MicMeter meter;
    const auto test = [&meter] {
        QSignalSpy changed(&meter, &MicMeter::changed);
        meter.start();
        while (!meter.running() && !meter.warning() && changed.wait(5000)) {
        }
        return meter.running();
    };
    if (!test()) {
        std::printf("the meter did not run: %s\n", qPrintable(meter.detail()));
        return 1;
    }
    meter.stop();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        test();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        meter.stop();
    }
    const double ours = bench::median(times);

    const auto bare = [] {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        QAudioFormat format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Float);
        auto source = std::make_unique<QAudioSource>(device, format);
        source->setBufferSize(1024 * format.bytesPerFrame() * 4);
        source->start();
        return source;
    };
    bare()->stop();
    times.clear();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QAudioSource> source = bare();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        source->stop();
    }
    const double floor = bench::median(times);

    // What ours adds to the same open and start: two steps that do nothing,
    // each on a thread of its own with its time limit, as ours runs them.
    times.clear();
    for (int i = 0; i < runs; ++i) {
        bool done = false;
        auto steps = [&done]() -> QCoro::Task<> {
            QCoro::Task<void> open =
                MicrophoneEngine::onOwnThread<void>(QStringLiteral("open"), 4.0, [] {}, [] {});
            co_await std::move(open);
            QCoro::Task<void> start =
                MicrophoneEngine::onOwnThread<void>(QStringLiteral("start"), 4.0, [] {}, [] {});
            co_await std::move(start);
            done = true;
        };
        QElapsedTimer timer;
        timer.start();
        steps();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double steps = bench::median(times);
    std::printf("Test microphone to running %.2f ms, bare open and start %.2f ms, ratio %.2f (target <= 1.20); two "
                "empty steps on threads of their own %.2f ms\n",
                ours, floor, ours / floor, steps);
    bench::printResult("Test microphone to running", ours, floor, bench::Target::ratio(1.2));
    return 0;
}
