#include "speech/LiveTranscriber.h"
#include "speech/RecognizerTranscriber.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/PCMRecorder.h"
#include "speech/TranscriberError.h"

#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioDevice.h"
#include "store/DiagnosticLog.h"

#include "FakeSpeechRecognitionService.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "SpeechClips.h"
#include "TaskResult.h"
#include "TempDataFolder.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <QtEndian>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using namespace vimsel;

namespace {

QString failureOf(test::TaskResult<void> result)
{
    return errorDescription(result.error);
}

// The RMS (full scale 1) of the loudest 100 ms of a 16 kHz WAV recording.
double loudestRms(const QByteArray& wav)
{
    const qsizetype samples = (wav.size() - 44) / 2;
    double loudest = 0;
    for (qsizetype start = 0; start + 1600 <= samples; start += 800) {
        double sum = 0;
        for (qsizetype i = start; i < start + 1600; ++i) {
            const double value = qFromLittleEndian<qint16>(wav.constData() + 44 + i * 2) / 32768.0;
            sum += value * value;
        }
        loudest = std::max(loudest, std::sqrt(sum / 1600));
    }
    return loudest;
}

std::unique_ptr<SpeechCapture> makeCapture(bool analyzer, platform::SpeechRecognitionService& service)
{
    if (analyzer)
        return std::make_unique<LiveTranscriber>(service);
    return std::make_unique<RecognizerTranscriber>(service);
}

// What a take's microphone levels tell, from the audio thread: how many
// came, and how many digital silences in a row came last.
struct Heard {
    std::atomic<int> levels = 0;
    std::atomic<int> quiet = 0;
    std::atomic<float> loudest = 0;
    std::atomic<int> liveTexts = 0;

    void level(float value)
    {
        ++levels;
        quiet = value == 0 ? quiet + 1 : 0;
        if (value > loudest)
            loudest = value;
    }
    // The silence behind what was played: it has all arrived.
    bool heardToTheEnd()
    {
        quiet = 0;
        return QTest::qWaitFor([this] { return quiet >= 10; }, 30000);
    }
};

// A steady clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<std::atomic<qint64>> ms = std::make_shared<std::atomic<qint64>>(0);
    std::function<RecognizerTranscriber::Clock::time_point()> function() const
    {
        return [state = ms] { return RecognizerTranscriber::Clock::time_point(std::chrono::milliseconds(state->load())); };
    }
    void advance(qint64 by) { *ms += by; }
};

} // namespace

class TestTranscribers : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<platform::PulseAudioDeviceService> m_devices;

private Q_SLOTS:
    void initTestCase()
    {
        m_data = std::make_unique<test::TempDataFolder>();
        m_pulse = std::make_unique<test::PulseFixture>();
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(qPrintable(QStringLiteral("no sound server: ") + m_pulse->errorString()));
        m_devices = std::make_unique<platform::PulseAudioDeviceService>();
        AudioDevice::install(m_devices.get());
    }

    void cleanupTestCase()
    {
        AudioDevice::install(nullptr);
        m_devices.reset();
    }

    // Read speech played into the test microphone, heard by both kinds of
    // take at once: the live transcriber's and the recogniser transcriber's.
    void transcribeRealSpeech()
    {
        platform::PocketSphinxRecognitionService service;
        struct Take {
            const char* name;
            std::unique_ptr<SpeechCapture> capture;
            std::shared_ptr<Heard> heard;
            QStringList ours;
        };
        // What matters here is what is recognised, not how soon: the final
        // text may take its time on a loaded machine.
        Take takes[] = {{"live transcriber", std::make_unique<LiveTranscriber>(service), std::make_shared<Heard>(), {}},
                        {"recogniser transcriber", std::make_unique<RecognizerTranscriber>(service, nullptr, 120'000),
                         std::make_shared<Heard>(), {}}};
        for (Take& take : takes) {
            take.capture->setOnLevel([heard = take.heard](float level) { heard->level(level); });
            take.capture->setOnLiveText([heard = take.heard](const QString&) { ++heard->liveTexts; });
        }

        QStringList references;
        QStringList theirs;
        const QList<test::SpeechClip> clips = test::libriVoxClips();
        QVERIFY(!clips.isEmpty());
        for (const test::SpeechClip& clip : clips) {
            for (Take& take : takes) {
                const auto started = test::runTask(take.capture->start(QStringLiteral("en-US"), {}, QString(), {true, true, 1.0f}));
                QVERIFY2(!started.error, qPrintable(errorDescription(started.error)));
            }
            QVERIFY(m_pulse->play(clip.wavPath));
            QVERIFY(m_pulse->waitForPlayback());
            // The tail of the clip still travels through the server: each
            // take hears the silence behind it before it ends.
            for (Take& take : takes)
                QVERIFY(take.heard->heardToTheEnd());
            for (Take& take : takes) {
                const auto finished = test::runTask(take.capture->finish());
                QVERIFY2(!finished.error, qPrintable(errorDescription(finished.error)));
                take.ours.append(finished.value->text);
                QVERIFY(finished.value->seconds > 1.0);
                QVERIFY(finished.value->audio && finished.value->audio->size() > 16000);
            }
            references.append(clip.transcript);
            theirs.append(test::referenceDecoderText(clip.wavPath));
        }
        const double theirRate = test::wordErrorRate(references, theirs);
        for (const Take& take : takes) {
            const double ourRate = test::wordErrorRate(references, take.ours);
            qInfo("%s through the microphone: word error rate %.1f%%, pocketsphinx_continuous %.1f%%", take.name,
                  ourRate * 100, theirRate * 100);
            QVERIFY2(ourRate <= theirRate + 0.05, qPrintable(take.ours.join(QStringLiteral(" | "))));
            QVERIFY(take.heard->levels > 100);
            QVERIFY(take.heard->liveTexts > 0);
        }
    }

    // Whisper mode: a quiet tone through the test microphone is recorded and
    // metered four times as loud with a gain of 4.
    void whisperGain_data()
    {
        QTest::addColumn<bool>("analyzer");
        QTest::newRow("live transcriber") << true;
        QTest::newRow("recogniser transcriber") << false;
    }

    void whisperGain()
    {
        QFETCH(bool, analyzer);
        // 1.5 s of 440 Hz at amplitude 0.05 (rms about -29 dBFS).
        QByteArray samples;
        for (int i = 0; i < 24000; ++i) {
            const auto value = qint16(std::lround(0.05 * 32767 * std::sin(2 * M_PI * 440 * i / 16000.0)));
            samples.append(reinterpret_cast<const char*>(&value), 2); // little-endian host
        }
        const QString tone = m_pulse->folder() + QStringLiteral("/tone.wav");
        QFile file(tone);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(PCMRecorder::wavFile(samples)) > 0);
        file.close();

        platform::PocketSphinxRecognitionService service;
        const std::unique_ptr<SpeechCapture> capture = makeCapture(analyzer, service);
        double rms[2] = {};
        float level[2] = {};
        const float gains[2] = {1.0f, 4.0f};
        for (int take = 0; take < 2; ++take) {
            auto heard = std::make_shared<Heard>();
            capture->setOnLevel([heard](float value) { heard->level(value); });
            QVERIFY(!test::runTask(capture->start(QStringLiteral("en-US"), {}, {}, {false, true, gains[take]})).error);
            QVERIFY(m_pulse->play(tone));
            QVERIFY(m_pulse->waitForPlayback());
            QVERIFY(heard->heardToTheEnd());
            const auto finished = test::runTask(capture->finish());
            QVERIFY2(finished.value && finished.value->audio, qPrintable(errorDescription(finished.error)));
            rms[take] = loudestRms(*finished.value->audio);
            level[take] = heard->loudest;
        }
        QVERIFY2(rms[0] > 0.02 && rms[0] < 0.05, qPrintable(QString::number(rms[0])));
        QVERIFY2(std::abs(rms[1] / rms[0] - 4.0) < 0.4, qPrintable(QString::number(rms[1] / rms[0])));
        // The meter is linear in decibels: 4 times is 12 dB, 12/45 of its scale.
        const float expected = level[0] + float(20 * std::log10(4.0) / 45);
        QVERIFY2(std::abs(level[1] - expected) < 0.03f,
                 qPrintable(QStringLiteral("%1 then %2").arg(level[0]).arg(level[1])));
    }

    void finishWithoutTakeFails()
    {
        test::FakeSpeechRecognitionService service;
        LiveTranscriber live(service);
        RecognizerTranscriber recognizer(service);
        QCOMPARE(errorDescription(test::runTask(live.finish()).error), QStringLiteral("Recording was not running."));
        QCOMPARE(errorDescription(test::runTask(recognizer.finish()).error),
                 QStringLiteral("Recording was not running."));
        live.cancel();
        QCOMPARE(live.generation(), 1); // on an idle transcriber cancel only counts
    }

    void unsupportedLanguage()
    {
        test::FakeSpeechRecognitionService service;
        LiveTranscriber live(service);
        QCOMPARE(failureOf(test::runTask(live.start(QStringLiteral("xx-YY"), {}, {}, {}))),
                 QStringLiteral("The on-device transcriber does not support xx-YY."));

        RecognizerTranscriber recognizer(service);
        QCOMPARE(failureOf(test::runTask(recognizer.start(QStringLiteral("xx-YY"), {}, {}, {false, false, 1.0f}))),
                 QStringLiteral("Speech recognition failed: ") + onDeviceModelMissingMessage(QStringLiteral("xx-YY")));
        // With its audio asked for, the take records for the cloud instead.
        QVERIFY(!test::runTask(recognizer.start(QStringLiteral("xx-YY"), {}, {}, {false, true, 1.0f})).error);
        QTest::qWait(300);
        const auto finished = test::runTask(recognizer.finish());
        QVERIFY(finished.value);
        QCOMPARE(finished.value->text, QString());
        QVERIFY(finished.value->audio && finished.value->audio->size() > 44);
        DiagnosticLog::shared().flush();
        const QByteArray log = m_data->readFile(QStringLiteral("diagnostics.log"));
        QCOMPARE(log.count("dictation: no on-device recognizer (Speech recognition failed: The on-device speech model for xx-YY"), 1);
        QVERIFY(log.contains("); recording for Vimsel Cloud"));
    }

    // Rotation: an ended task gives way to a new one with the text so far as
    // prefix, but not when it lasted a second or less.
    void rotation()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        ManualClock clock;
        RecognizerTranscriber transcriber(service, nullptr, 500, clock.function());
        QStringList live;
        transcriber.setOnLiveText([&](const QString& text) { live.append(text); });
        QStringList vocabulary;
        for (int i = 0; i < 150; ++i)
            vocabulary.append(QStringLiteral("term%1").arg(i));
        QVERIFY(!test::runTask(transcriber.start(QStringLiteral("en-US"), vocabulary, {}, {true, false, 1.0f})).error);
        QCOMPARE(service.tasks().size(), 1);
        QCOMPARE(service.lastTask()->options.contextualStrings, vocabulary.mid(0, 100));

        clock.advance(1500);
        service.lastTask()->deliverText({QStringLiteral("hello")}, {}, true);
        QTRY_COMPARE_WITH_TIMEOUT(service.tasks().size(), 2, 20000);
        QCOMPARE(transcriber.rotations(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!service.lastTask()->samples().empty(), 20000);

        // Ends 0.5 s after it started: not rotated, and the log says so.
        clock.advance(500);
        service.lastTask()->deliverText({QStringLiteral("world")}, {}, true);
        QTest::qWait(100);
        QCOMPARE(service.tasks().size(), 2);
        QCOMPARE(live.last(), QStringLiteral("hello world"));
        const auto finished = test::runTask(transcriber.finish());
        QCOMPARE(finished.value->text, QStringLiteral("hello world"));
        DiagnosticLog::shared().flush();
        QVERIFY(m_data->readFile(QStringLiteral("diagnostics.log")).contains("dictation: recognition stopped early"));
    }

    // The audio ends from another thread while the main thread is away:
    // the microphone closes and the task gets the end of its audio there.
    // The task's final result then starts no new task, and finish() hands
    // its text back; a second end does nothing.
    void audioEndsOffTheMainThread()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        ManualClock clock;
        RecognizerTranscriber transcriber(service, nullptr, 2000, clock.function());
        QVERIFY(!test::runTask(transcriber.start(QStringLiteral("en-US"), {}, {}, {})).error);
        QTRY_VERIFY_WITH_TIMEOUT(!service.lastTask()->samples().empty(), 20000);
        QVERIFY(m_pulse->microphoneOpen());
        clock.advance(1500);
        std::thread([&transcriber] { transcriber.endAudio(); }).join();
        QVERIFY(service.lastTask()->ended());
        QTRY_VERIFY_WITH_TIMEOUT(!m_pulse->microphoneOpen(), 20000);
        const std::size_t heard = service.lastTask()->samples().size();
        std::thread([&transcriber] { transcriber.endAudio(); }).join();
        QCOMPARE(service.lastTask()->samples().size(), heard);

        service.lastTask()->deliverText({QStringLiteral("hello")}, {}, true);
        // What the final result posts to the main thread runs first.
        QCoreApplication::processEvents();
        const auto finished = test::runTask(transcriber.finish());
        QCOMPARE(finished.value->text, QStringLiteral("hello"));
        QCOMPARE(finished.value->seconds, 1.5);
        QCOMPARE(service.tasks().size(), 1);
    }

    void finishWaitsBoundedAndCancelWins()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerTranscriber transcriber(service, nullptr, 400);
        QVERIFY(!test::runTask(transcriber.start(QStringLiteral("en-US"), {}, {}, {})).error);
        service.lastTask()->deliverText({}, QStringLiteral("  partial words\n"), false);
        QElapsedTimer timer;
        timer.start();
        const auto finished = test::runTask(transcriber.finish());
        QVERIFY(timer.elapsed() >= 350);
        QCOMPARE(finished.value->text, QStringLiteral("partial words"));

        QVERIFY(!test::runTask(transcriber.start(QStringLiteral("en-US"), {}, {}, {})).error);
        QTimer::singleShot(100, &transcriber, [&] { transcriber.cancel(); });
        QCOMPARE(errorDescription(test::runTask(transcriber.finish()).error),
                 QStringLiteral("The operation was cancelled."));
    }
};

QTEST_GUILESS_MAIN(TestTranscribers)
#include "tst_transcribers.moc"
