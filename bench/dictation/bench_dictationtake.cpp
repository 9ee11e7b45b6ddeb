// A dictation take from key-up to text in another program's window, with
// the on-device recogniser and clean-up "basic", through the composed
// application on a nested X server (as the end-to-end test runs it), with
// the key let go at the end of the clip's sound, 100 ms after it and 500 ms
// after it. Beside it, on the same clip with the same silence after it, the
// recogniser's finish alone (fed at the speaking pace, timed from the end of
// the audio) and the XTest paste alone of the same text. Prints where the
// time after key-up goes, each part stamped in the take: the key's way to
// the application (its phase turns to processing), the recogniser's finish
// and the clean-up (until the text is on the clipboard), and the paste
// (until the field has the text). Two targets for each key-up: text within
// 150 ms, and within 1.2 x (finish + paste).
//
// From the clip to the text the event loop runs asleep until each event, as
// the application's own does: QTest's waits sleep 10 ms between passes and
// a blocking wait for the clip held the main thread for the whole take, so
// each hop to it cost up to 10 ms (the key's way 10-12 ms, text 45-50 ms).
//
// Four runs at load 5-20, text after key-up (ratio to the floor): at the
// sound's end 22-31 ms (0.89-1.45), 100 ms after it 22-39 ms (0.99-1.33),
// 500 ms after it 18-35 ms (1.18-1.42). The key-up ends the audio on the
// key watch's thread 0.3-1.2 ms after the key and reaches the controller
// 0.4-1.3 ms after it. The recogniser's finish and clean-up take 10-27 ms:
// nearly all of it the decoder's last frames and its final pass (alone
// 10-16 ms while the phrase goes on, 4-10 ms once a pause ended it); the
// final text then reaches the main thread within 0.1 ms and the clipboard
// 1-3 ms later. The paste takes 6-15 ms, as alone. The 1.2 x is missed in
// some runs by a few ms: the decoder shares the machine with the
// application (14-28 % of a core while recording) and the paste varies.
//
// This round, three full runs at load 22-32 on 15 cores: at the sound's
// end 33-43 ms (1.44-1.63), 100 ms after it 27-42 ms (0.94-1.60), 500 ms
// after it 22-33 ms (1.06-1.50), all within 150 ms. In the slowest take at
// the sound's end (43.4 ms beside 27.9 ms) the key's way took 1.1 ms, the
// finish and clean-up 22.8 ms beside the final passes' 12.1 ms alone, and
// the paste 20.2 ms beside 14.7 ms alone: the miss is the decoder's last
// passes and the paste each slower inside the take at that load, while the
// application itself used 21.7 % of a core recording.

#include "AwaitTask.h"
#include "KeyringDaemon.h"
#include "LogTail.h"
#include "LoopWaits.h"
#include "MedianTime.h"
#include "OuterKeyboard.h"
#include "PulseFixture.h"
#include "ResultLine.h"
#include "ScopedEnv.h"
#include "SpeechClips.h"
#include "TempDataFolder.h"
#include "TestPaths.h"
#include "XServer.h"

#include "app/ShellComposition.h"
#include "platform/SpeechRecognizer.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioConverter.h"
#include "speech/EngineAudio.h"
#include "speech/PCMRecorder.h"
#include "store/Store.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_NotchPlugin)

using namespace vimsel;

namespace {

constexpr unsigned controlR = 105;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 processCpuNs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

// Another program's focused line edit that stamps each change of its text.
class Target {
public:
    bool start()
    {
        m_process.start(vimsel::test::builtFile("FIELD_HELPER"), {QString(), QStringLiteral("plain"), QStringLiteral("0"),
                                                       QStringLiteral("0")});
        if (!QTest::qWaitFor([this] { return m_process.canReadLine() && m_process.readLine() == "ready\n"; }, 20000))
            return false;
        m_process.write("watch\n");
        return true;
    }
    // The stamp and text of the first change; none within the wait.
    std::optional<std::pair<qint64, QString>> firstChange(int waitMs)
    {
        std::optional<std::pair<qint64, QString>> change;
        // Asleep until the field's output: the application's main thread
        // shares this loop and answers its events as soon as in its own.
        [[maybe_unused]] const bool seen = bench::waitForEvent(
            [&] {
                while (m_process.canReadLine()) {
                    const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
                    if (!line.startsWith(QLatin1String("changed ")))
                        continue;
                    const QString rest = line.mid(8);
                    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
                    if (blank > 0 && !rest.mid(blank + 1).isEmpty()) {
                        change = std::make_pair(rest.left(blank).toLongLong(), rest.mid(blank + 1));
                        return true;
                    }
                }
                return false;
            },
            waitMs);
        return change;
    }
    ~Target()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Seconds from the end of the audio until the recogniser had decoded all of
// it, and until its final result.
struct Finish {
    double decoded = 0;
    double final = 0;
};

// The clip and `silenceMs` of silence after it, at the speaking pace, into
// a recogniser task.
Finish finishAlone(platform::SpeechRecognizer& recognizer, const QString& wavPath, int silenceMs)
{
    test::WavSamples wav = test::readWav(wavPath);
    wav.samples.resize(wav.samples.size() + std::size_t(wav.sampleRate) * std::size_t(silenceMs) / 1000);
    const QByteArray bytes(reinterpret_cast<const char*>(wav.samples.data()), qsizetype(wav.samples.size() * 2));
    const AudioBuffer audio = AudioBuffer::fromInterleaved(PCMRecorder::format(), bytes);
    const std::unique_ptr<AudioConverter> converter =
        AudioConverter::create(audio.format(), engineAudioFormat(recognizer.sampleRate()));
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::unique_ptr<platform::SpeechRecognitionTask> task =
        recognizer.startTask({true, {}, true}, [&](const platform::SpeechTaskUpdate& update) {
            if (!update.error && !(update.result && update.result->isFinal))
                return;
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        });
    const int bytesPerFrame = audio.format().bytesPerPlaneFrame();
    const QByteArray plane = audio.planeBytes(0);
    qint64 samples = 0;
    const qint64 started = monotonicNs();
    for (qsizetype at = 0; at < audio.frameLength(); at += 1024) {
        const qsizetype frames = std::min<qsizetype>(1024, audio.frameLength() - at);
        const AudioBuffer buffer =
            AudioBuffer::fromInterleaved(audio.format(), plane.mid(at * bytesPerFrame, frames * bytesPerFrame));
        if (const std::optional<AudioBuffer> converted = convertStreaming(buffer, *converter)) {
            appendToTask(*task, *converted);
            samples += converted->frameLength();
        }
        // Each buffer when the speaker has said it.
        const qint64 due = started + (at + frames) * 1'000'000'000 / wav.sampleRate;
        if (const qint64 wait = due - monotonicNs(); wait > 0)
            QThread::usleep(quint64(wait / 1000));
    }
    const qint64 ended = monotonicNs();
    task->endAudio();
    // The task's progress counts one for its decoder, then each sample decoded.
    std::optional<qint64> decoded;
    std::unique_lock lock(mutex);
    while (!done.wait_for(lock, std::chrono::milliseconds(1), [&] { return finished; }))
        if (!decoded && task->progress() > samples)
            decoded = monotonicNs();
    const qint64 final = monotonicNs();
    return {double(decoded.value_or(final) - ended) / 1e9, double(final - ended) / 1e9};
}

// The text on the clipboard, Ctrl+V by XTest; seconds until it is in the field.
std::optional<double> pasteAlone(const QString& text, const QByteArray& display)
{
    Target target;
    if (!target.start())
        return std::nullopt;
    QGuiApplication::clipboard()->setText(text);
    platform::PostedKeys posted;
    platform::XTestKeyPoster keys(posted, display);
    bench::settle(200);
    const qint64 posting = monotonicNs();
    if (!test::awaitTask(keys.postKeystroke(9, 0x40000)))
        return std::nullopt;
    const auto change = target.firstChange(10000);
    if (!change)
        return std::nullopt;
    return double(change->first - posting) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer x;
    if (!(x.start(1280, 800) && x.startNested() && x.startWindowManager())) {
        std::fprintf(stderr, "no nested X server with a window manager: %s\n", qPrintable(x.errorString()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    test::SpeechClip clip;
    for (const test::SpeechClip& each : test::libriVoxClips())
        if (each.id.endsWith(QLatin1String("0890")))
            clip = each;
    if (clip.wavPath.isEmpty()) {
        std::fprintf(stderr, "the LibriVox clips of pocketsphinx-testdata are missing\n");
        return 1;
    }
    QTemporaryDir logFolder;
    test::LogTail::pinFolder(logFolder.path());
    test::TempDataFolder data;
    test::ScopedEnv config("VIMSEL_CONFIG_DIR", data.file(QStringLiteral("config")).toUtf8());
    test::KeyringDaemon keyring;
    test::PulseFixture pulse;
    if (!keyring.start() || !pulse.isRunning()) {
        std::fprintf(stderr, "no keyring or sound server\n");
        return 1;
    }
    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.transcriptionEngine = TranscriptionEngine::apple;
    settings.cleanupEngine = CleanupEngineKind::basic;
    settings.restoreClipboard = true;
    settings.localeID = QStringLiteral("en-US");
    store.setSettings(settings);

    const int runs = bench::runCount(3);
    // The key let go at the end of the clip's sound, and after a pause.
    const std::vector<int> keyUpDelays{0, 100, 500};
    struct Timing {
        // Percent of a core the application spent while the take recorded.
        std::vector<double> recordingCpu;
        std::vector<double> totals, keyWays, audioEnds, finishes, pastes, aloneDecodes, aloneFinishes, alonePastes;
        QString typed;
    };
    std::vector<Timing> timings(keyUpDelays.size());
    // Stamped on the key watch's thread once the key-up ended the take's audio there.
    std::atomic<qint64> audioEnded = 0;
    {
        ShellComposition composition;
        AppServices services = composition.services();
        std::unique_ptr<DictationController> controller = services.dictation.makeController(store);
        std::unique_ptr<HotkeyMonitor> hotkeys = services.dictation.makeHotkeys();
        hotkeys->triggers = {TriggerKey::rightControl};
        hotkeys->handler = [&](const HotkeyMonitor::Event& event) { controller->handle(event); };
        hotkeys->triggerReleased = [&audioEnded, released = hotkeys->triggerReleased] {
            if (released)
                released();
            audioEnded = monotonicNs();
        };
        test::OuterKeyboard keyboard(x.outerDisplay().toLatin1());
        if (!hotkeys->start() || !keyboard.isOpen()) {
            std::fprintf(stderr, "no key watch\n");
            return 1;
        }
        // Stamps of the take's parts, on the application's own thread.
        std::optional<qint64> processing, offered;
        QObject::connect(controller.get(), &DictationController::phaseChanged, [&] {
            if (!processing && controller->phase().kind == DictationController::Phase::Kind::processing)
                processing = monotonicNs();
        });
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] {
            if (processing && !offered && !QGuiApplication::clipboard()->text().isEmpty())
                offered = monotonicNs();
        });
        for (std::size_t timing = 0; timing < keyUpDelays.size(); ++timing) {
            for (int run = 0; run < runs; ++run) {
                Target target;
                test::LogTail log;
                if (!target.start()) {
                    std::fprintf(stderr, "the target field did not say it was ready\n");
                    return 1;
                }
                keyboard.key(controlR, true);
                keyboard.sync();
                if (!QTest::qWaitFor([&] { return log.lines().contains(QStringLiteral("recording started")); },
                                     60000)) {
                    std::fprintf(stderr, "the log did not say \"recording started\"\n");
                    return 1;
                }
                const qint64 recordingAt = monotonicNs();
                const qint64 recordingCpu = processCpuNs();
                if (!pulse.play(clip.wavPath) || !bench::waitForEvent([&] { return !pulse.isPlaying(); }, 30000)
                    || !pulse.waitForPlayback()) {
                    std::fprintf(stderr, "the sound server did not play the clip to its end\n");
                    return 1;
                }
                if (keyUpDelays[timing] > 0)
                    bench::settle(keyUpDelays[timing]);
                processing.reset();
                offered.reset();
                audioEnded = 0;
                const qint64 keyUp = monotonicNs();
                timings[timing].recordingCpu.push_back(double(processCpuNs() - recordingCpu) * 100
                                                       / double(keyUp - recordingAt));
                keyboard.key(controlR, false);
                keyboard.sync();
                const auto change = target.firstChange(60000);
                if (!change || !processing || !offered) {
                    std::fprintf(stderr, "no text arrived in the target field within 60 s of key-up\n");
                    return 1;
                }
                Timing& into = timings[timing];
                into.totals.push_back(double(change->first - keyUp) / 1e6);
                into.keyWays.push_back(double(*processing - keyUp) / 1e6);
                if (const qint64 ended = audioEnded)
                    into.audioEnds.push_back(double(ended - keyUp) / 1e6);
                into.finishes.push_back(double(*offered - *processing) / 1e6);
                into.pastes.push_back(double(change->first - *offered) / 1e6);
                into.typed = change->second;
                // Let the take settle (clipboard back, history written) before the next.
                bench::settle(1500);
            }
        }
        hotkeys->handler = nullptr;
    }

    platform::PocketSphinxRecognitionService service;
    const auto recognizer = service.recognizer(QStringLiteral("en-US"));
    if (!recognizer) {
        std::fprintf(stderr, "no on-device recogniser\n");
        return 1;
    }
    for (std::size_t timing = 0; timing < keyUpDelays.size(); ++timing) {
        Timing& into = timings[timing];
        for (int run = 0; run < runs; ++run) {
            const Finish finish = finishAlone(*recognizer, clip.wavPath, keyUpDelays[timing]);
            into.aloneDecodes.push_back(finish.decoded * 1000);
            into.aloneFinishes.push_back(finish.final * 1000);
            const std::optional<double> paste = pasteAlone(into.typed, x.display().toLatin1());
            if (!paste) {
                std::fprintf(stderr, "the paste alone did not arrive\n");
                return 1;
            }
            into.alonePastes.push_back(*paste * 1000);
        }
    }

    // However soon the key is let go, no word is lost: as many words and the
    // same last one as after the pause (the words between may differ, as the
    // decoder's estimate of the microphone carries over from take to take).
    const QStringList words = test::normalizedWords(timings.back().typed);
    for (std::size_t timing = 0; timing < keyUpDelays.size(); ++timing) {
        const Timing& of = timings[timing];
        const double total = bench::median(of.totals);
        const double aloneDecode = bench::median(of.aloneDecodes);
        const double aloneFinish = bench::median(of.aloneFinishes);
        const double alonePaste = bench::median(of.alonePastes);
        const QByteArray when = keyUpDelays[timing] == 0
                                    ? QByteArrayLiteral("at the sound's end")
                                    : QByteArray::number(keyUpDelays[timing]) + " ms after the sound";
        std::printf("key-up %s, %.1f ms to text: the key's way to the app %.1f ms (the audio ended on the key "
                    "watch's thread after %.1f ms in %zu of %zu takes), the recogniser's finish and clean-up %.1f "
                    "ms, the paste %.1f ms; alone: the audio still queued for the recogniser %.1f ms, its final "
                    "passes %.1f ms, the paste %.1f ms; while recording the application used %.1f %% of a core\n",
                    when.constData(), total, bench::median(of.keyWays),
                    bench::median(of.audioEnds), of.audioEnds.size(), of.totals.size(),
                    bench::median(of.finishes), bench::median(of.pastes), aloneDecode, aloneFinish - aloneDecode,
                    alonePaste, bench::median(of.recordingCpu));
        const QStringList typed = test::normalizedWords(of.typed);
        if (typed.size() != words.size() || typed.value(typed.size() - 1) != words.value(words.size() - 1))
            std::printf("key-up %s lost words: \"%s\" against \"%s\"\n", when.constData(), qPrintable(of.typed),
                        qPrintable(timings.back().typed));
        const QByteArray path = "dictation key-up " + when + " to text, 5 s clip";
        bench::printResult(path.constData(), total, aloneFinish + alonePaste, bench::Target::limit(150));
        const QByteArray beside = "dictation key-up " + when + " to text beside finish + paste";
        bench::printResult(beside.constData(), total, aloneFinish + alonePaste, bench::Target::ratio(1.2));
    }
    return 0;
}
