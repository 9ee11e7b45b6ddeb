#include "kit/CopyOf.h"
#include "speech/AnalyzerUtteranceRecognizer.h"
#include "speech/CapturedAudio.h"
#include "speech/CloudUtteranceRecognizer.h"
#include "speech/ListenerFailure.h"
#include "speech/SpeechUtteranceRecognizer.h"

#include "cloud/CloudTranscriber.h"
#include "platform/SpeechRecognizer.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioBuffer.h"
#include "speech/EngineAudio.h"

#include "FakeSpeechRecognitionService.h"
#include "SpeechClips.h"

#include <QCoroTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace vimsel;

namespace {

const AudioFormat mic48k{48000, 1, AudioFormat::SampleType::Float32, true};

AudioBuffer silence(double seconds, const AudioFormat& format = mic48k)
{
    return AudioBuffer(format, qsizetype(std::lround(seconds * format.sampleRate)));
}

// Every outcome a recogniser reported.
struct Outcomes {
    QList<UtteranceResult> results;
    UtteranceCompletion completion()
    {
        return [this](UtteranceResult result) { results.append(std::move(result)); };
    }
    QString text(int index = 0) const { return std::get<QString>(results[index]); }
    QString error(int index = 0) const { return errorDescription(std::get<std::exception_ptr>(results[index])); }
};

// A cloud that answers when the test says so.
class ScriptedCloud final : public CloudTranscriber {
public:
    int calls = 0;
    QByteArray lastWav;
    QString lastLanguage;
    Outcome answer{QStringLiteral("turn on the lights"), {}};
    int delayMs = 0;

    QCoro::Task<Outcome> transcribe(QByteArray wav, QString language, QString prompt) override
    {
        Q_UNUSED(prompt);
        ++calls;
        lastWav = wav;
        lastLanguage = language;
        if (delayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await timer;
        }
        co_return copyOf(answer);
    }
};

std::shared_ptr<platform::SpeechRecognizer> fakeRecognizer(test::FakeSpeechRecognitionService& service)
{
    service.languages.insert(QStringLiteral("en-US"), {});
    return service.recognizer(QStringLiteral("en-US"));
}

} // namespace

class TestUtteranceRecognizers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capturedAudioCopiesAndMeasures()
    {
        AudioBuffer buffer(AudioFormat{16000, 2, AudioFormat::SampleType::Int16, true}, 4);
        std::int16_t* samples = buffer.mutableSamples<std::int16_t>(0);
        for (int i = 0; i < 8; ++i)
            samples[i] = 16384;
        const auto copy = CapturedAudio::make(buffer);
        QVERIFY(copy);
        samples[0] = 0;
        QCOMPARE(copy->buffer().samples<std::int16_t>(0)[0], std::int16_t(16384));
        QCOMPARE(copy->rms(), 0.5f);
        QCOMPARE(copy->duration(), 4.0 / 16000);
        QVERIFY(!CapturedAudio::make(AudioBuffer(mic48k, 0)));
        QCOMPARE(bufferRMS(silence(0.1)), 0.0f);
    }

    void speechRecognizerOutcomes_data()
    {
        // Script: what the task delivers before and after finish.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("final text") << "partial:turn on|final:turn on the lights" << "turn on the lights" << "";
        QTest::newRow("error after some words keeps them") << "partial:turn on|error:gone" << "turn on" << "";
        QTest::newRow("error before any word") << "error:gone" << "" << "Speech recognition failed: gone";
        QTest::newRow("no final within the limit, some words") << "partial:turn" << "turn" << "";
        QTest::newRow("no final within the limit, nothing heard")
            << "" << "" << "The recognizer did not return a transcript.";
        QTest::newRow("final before finish is held") << "final:hello|finish" << "hello" << "";
    }

    void speechRecognizerOutcomes()
    {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QFETCH(QString, error);
        test::FakeSpeechRecognitionService service;
        SpeechUtteranceRecognizer recognizer(fakeRecognizer(service), true, nullptr, 300);
        recognizer.append(silence(0.1));
        QVERIFY(!service.lastTask()->samples().empty());
        Outcomes outcomes;
        bool finished = false;
        for (const QString& step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString kind = step.section(QLatin1Char(':'), 0, 0);
            const QString words = step.section(QLatin1Char(':'), 1);
            if (kind == QLatin1String("partial"))
                service.lastTask()->deliverText({}, words, false);
            else if (kind == QLatin1String("final"))
                service.lastTask()->deliverText({words}, {}, true);
            else if (kind == QLatin1String("error"))
                service.lastTask()->deliverError(words);
            else if (kind == QLatin1String("finish")) {
                QTest::qWait(50);
                QVERIFY(outcomes.results.isEmpty());
                recognizer.finish(outcomes.completion());
                finished = true;
            }
        }
        if (!finished)
            recognizer.finish(outcomes.completion());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 20000);
        QTest::qWait(400);
        QCOMPARE(outcomes.results.size(), 1);
        if (error.isEmpty())
            QCOMPARE(outcomes.text(), text);
        else
            QCOMPARE(outcomes.error(), error);
        QVERIFY(service.lastTask()->ended());
    }

    void speechRecognizerCancelReportsNothing()
    {
        test::FakeSpeechRecognitionService service;
        SpeechUtteranceRecognizer recognizer(fakeRecognizer(service), true, nullptr, 100);
        Outcomes outcomes;
        recognizer.finish(outcomes.completion());
        recognizer.cancel();
        service.lastTask()->deliverText({QStringLiteral("late")}, {}, true);
        QTest::qWait(250);
        QVERIFY(outcomes.results.isEmpty());
        QVERIFY(service.lastTask()->cancelled());
    }

    // Engine states, as the analyzer recogniser reads them.
    void analyzerText_data()
    {
        QTest::addColumn<QList<QStringList>>("states"); // committed phrases..., then the guess
        QTest::addColumn<QString>("text");
        QTest::newRow("guesses only") << QList<QStringList>{{"turn on"}, {"turn on the"}} << "turn on the";
        QTest::newRow("committed, then a guess")
            << QList<QStringList>{{"hello", ""}, {"hello", "there"}} << "hello there";
        QTest::newRow("a guess that becomes final counts once")
            << QList<QStringList>{{"hello"}, {"hello", ""}} << "hello";
        QTest::newRow("nothing heard") << QList<QStringList>{} << "";
    }

    void analyzerText()
    {
        QFETCH(QList<QStringList>, states);
        QFETCH(QString, text);
        test::FakeSpeechRecognitionService service;
        AnalyzerUtteranceRecognizer recognizer(fakeRecognizer(service), mic48k, engineAudioFormat(16000));
        recognizer.append(silence(0.064));
        recognizer.append(AudioBuffer(mic48k, 0));
        // 3072 frames at 48 kHz are about 1024 at 16 kHz, less the resampler's delay.
        const std::size_t fed = service.lastTask()->samples().size();
        QVERIFY2(fed > 900 && fed <= 1024 + 32, qPrintable(QString::number(fed)));
        for (const QStringList& state : states)
            service.lastTask()->deliverText(state.mid(0, state.size() - 1), state.last(), false);
        Outcomes outcomes;
        recognizer.finish(outcomes.completion());
        QVERIFY(service.lastTask()->ended());
        QStringList committed = states.isEmpty() ? QStringList() : states.last().mid(0, states.last().size() - 1);
        if (!states.isEmpty() && !states.last().last().isEmpty())
            committed.append(states.last().last());
        service.lastTask()->deliverText(committed, {}, true);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 20000);
        QCOMPARE(outcomes.text(), text);
    }

    void analyzerCancel()
    {
        test::FakeSpeechRecognitionService service;
        {
            AnalyzerUtteranceRecognizer recognizer(fakeRecognizer(service), mic48k, engineAudioFormat(16000));
            Outcomes outcomes;
            service.lastTask()->deliverText({}, QStringLiteral("turn"), false);
            QTest::qWait(20);
            recognizer.cancel();
            QTest::qWait(50);
            QVERIFY(outcomes.results.isEmpty());
        }
        Outcomes outcomes;
        {
            auto* recognizer = new AnalyzerUtteranceRecognizer(fakeRecognizer(service), mic48k, engineAudioFormat(16000));
            service.lastTask()->deliverText({}, QStringLiteral("turn on"), false);
            QTest::qWait(20);
            recognizer->finish(outcomes.completion());
            recognizer->cancel();
            delete recognizer; // the listener drops it; the completion still comes
        }
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 20000);
        QCOMPARE(outcomes.text(), QStringLiteral("turn on"));
        QVERIFY_THROWS_EXCEPTION(ListenerFailure,
                                 AnalyzerUtteranceRecognizer(fakeRecognizer(service), AudioFormat{},
                                                             engineAudioFormat(16000)));
    }

    // Real speech through the analyzer recogniser at a microphone's 48 kHz.
    void analyzerHearsRealSpeech()
    {
        const QList<test::SpeechClip> clips = test::libriVoxClips();
        QVERIFY(!clips.isEmpty());
        platform::PocketSphinxRecognitionService service;
        auto recognizer = service.recognizer(QStringLiteral("en-US"));
        QTemporaryDir dir;
        const QString resampled = dir.filePath(QStringLiteral("48k.wav"));
        QCOMPARE(QProcess::execute(QStringLiteral("sox"), {clips[0].wavPath, QStringLiteral("-r"),
                                                           QStringLiteral("48000"), resampled}),
                 0);
        const test::WavSamples wav = test::readWav(resampled);
        QCOMPARE(wav.sampleRate, 48000);
        AnalyzerUtteranceRecognizer utterance(recognizer, mic48k, engineAudioFormat(16000));
        for (std::size_t at = 0; at < wav.samples.size(); at += 1024) {
            const std::size_t count = std::min<std::size_t>(1024, wav.samples.size() - at);
            AudioBuffer buffer(mic48k, qsizetype(count));
            float* out = buffer.mutableSamples<float>(0);
            for (std::size_t i = 0; i < count; ++i)
                out[i] = wav.samples[at + i] / 32768.0f;
            utterance.append(buffer);
        }
        Outcomes outcomes;
        utterance.finish(outcomes.completion());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 60000);
        const double rate = test::wordErrorRate({clips[0].transcript}, {outcomes.text()});
        const double reference =
            test::wordErrorRate({clips[0].transcript}, {test::referenceDecoderText(clips[0].wavPath)});
        QVERIFY2(rate <= reference + 0.05, qPrintable(outcomes.text()));
    }

    void cloudRecording_data()
    {
        QTest::addColumn<QList<double>>("buffers");
        QTest::addColumn<double>("recorded");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("0.49 s is no speech") << QList<double>{0.49} << 0.49 << false;
        QTest::newRow("0.5 s is uploaded") << QList<double>{0.25, 0.25} << 0.5 << true;
        // The buffer that crosses 90 s is kept, later ones are not.
        QTest::newRow("capped at 90 s") << QList<double>(181, 0.5).mid(0, 179) + QList<double>{0.7, 0.5} << 90.2 << true;
    }

    void cloudRecording()
    {
        QFETCH(QList<double>, buffers);
        QFETCH(double, recorded);
        QFETCH(bool, uploaded);
        ScriptedCloud cloud;
        CloudUtteranceRecognizer recognizer(cloud, mic48k, QStringLiteral("de"));
        for (double seconds : buffers)
            recognizer.append(silence(seconds));
        QVERIFY(std::abs(recognizer.seconds() - recorded) < 1e-6);
        Outcomes outcomes;
        recognizer.finish(outcomes.completion());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 20000);
        QCOMPARE(cloud.calls, uploaded ? 1 : 0);
        if (!uploaded) {
            QCOMPARE(outcomes.error(), QStringLiteral("no speech"));
            return;
        }
        QCOMPARE(outcomes.text(), QStringLiteral("turn on the lights"));
        QCOMPARE(cloud.lastLanguage, QStringLiteral("de"));
        // All of it, less the resampler's delay of a few milliseconds.
        const qsizetype samples = (cloud.lastWav.size() - 44) / 2;
        QVERIFY(std::abs(samples - qsizetype(std::lround(recorded * 16000))) < 64);
    }

    void cloudFailureAndCancel()
    {
        ScriptedCloud cloud;
        cloud.answer = {std::nullopt, QStringLiteral("The server is busy.")};
        {
            CloudUtteranceRecognizer recognizer(cloud, mic48k, QString());
            recognizer.append(silence(1.0));
            Outcomes outcomes;
            recognizer.finish(outcomes.completion());
            QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 20000);
            QCOMPARE(outcomes.error(), QStringLiteral("Vimsel Cloud couldn't hear that: The server is busy."));
        }
        cloud.answer = {QStringLiteral("late"), {}};
        cloud.delayMs = 100;
        CloudUtteranceRecognizer recognizer(cloud, mic48k, QString());
        recognizer.append(silence(1.0));
        Outcomes outcomes;
        recognizer.finish(outcomes.completion());
        recognizer.cancel();
        QTest::qWait(300);
        QCOMPARE(cloud.calls, 2);
        QVERIFY(outcomes.results.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ListenerFailure, CloudUtteranceRecognizer(cloud, AudioFormat{}, QString()));
    }
};

QTEST_GUILESS_MAIN(TestUtteranceRecognizers)
#include "tst_utterancerecognizers.moc"
