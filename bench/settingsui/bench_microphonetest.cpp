// "Test microphone" to a running meter (the microphone opened and started
// as a take does it, each step on its own thread with its time limit),
// beside a bare open and start of a QAudioSource on the same default input,
// on a private PulseAudio with a test microphone.
//
//   build/bench/bench_microphonetest [runs]
//
// Target: at most 1.2 times the bare open and start.

#include "MedianTime.h"
#include "ResultLine.h"
#include "PulseFixture.h"

#include "settingsui/MicMeter.h"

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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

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
    std::printf("Test microphone to running %.2f ms, bare open and start %.2f ms, ratio %.2f (target <= 1.20)\n", ours,
                floor, ours / floor);
    bench::printResult("Test microphone to running", ours, floor, bench::Target::ratio(1.2));
    return 0;
}
