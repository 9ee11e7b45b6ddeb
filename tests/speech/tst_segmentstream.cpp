#include "speech/RecognizerSegmentStream.h"

#include "kit/SerialQueue.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioBuffer.h"

#include "FakeSpeechRecognitionService.h"
#include "SpeechClips.h"
#include "TaskResult.h"

#include <QTest>
#include <QTimer>

#include <cmath>

using namespace vimsel;
using platform::RecognizedWord;

namespace {

const AudioFormat mono16k{16000, 1, AudioFormat::SampleType::Float32, true};

// A steady tone whose level on the meter scale is about `level` (0 is silence).
AudioBuffer tone(double seconds, float level)
{
    AudioBuffer buffer(mono16k, qsizetype(std::lround(seconds * 16000)));
    if (level <= 0)
        return buffer;
    const double rms = std::pow(10.0, (level * 45.0 - 55.0) / 20.0);
    float* samples = buffer.mutableSamples<float>(0);
    for (qsizetype i = 0; i < buffer.frameLength(); ++i)
        samples[i] = float(rms * std::sqrt(2.0) * std::sin(2 * M_PI * 220 * double(i) / 16000));
    return buffer;
}

AudioBuffer fromSamples(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count)
{
    const AudioFormat format{16000, 1, AudioFormat::SampleType::Int16, true};
    AudioBuffer buffer(format, qsizetype(count));
    std::copy_n(samples.begin() + std::ptrdiff_t(from), count, buffer.mutableSamples<std::int16_t>(0));
    return buffer;
}

platform::SpeechTaskResult wordsResult(const QList<RecognizedWord>& words, bool isFinal)
{
    platform::SpeechTaskResult result;
    QStringList texts;
    for (const RecognizedWord& word : words)
        texts.append(word.text);
    result.phrases.append({texts.join(QLatin1Char(' ')), words});
    result.isFinal = isFinal;
    return result;
}

QList<MeetingSegment> finish(RecognizerSegmentStream& stream)
{
    auto result = test::runTask(stream.finish());
    return result.value.value_or(QList<MeetingSegment>{});
}

} // namespace

class TestSegmentStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: buffers of (seconds, level, muted); the chunks that open
    // (start) and whether the last is still open.
    void chunking_data()
    {
        QTest::addColumn<QList<QList<double>>>("buffers");
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<int>("closed");

        using Rows = QList<QList<double>>;
        QTest::newRow("loud first buffer opens at 0") << Rows{{0.5, 0.5, 0}} << QList<double>{0.0} << 0;
        QTest::newRow("quiet first, then loud at 3 s")
            << Rows{{3.0, 0.0, 0}, {0.5, 0.5, 0}} << QList<double>{3.0} << 0;
        QTest::newRow("just below the threshold opens nothing")
            << Rows{{1.0, 0.07f, 0}} << QList<double>{} << 0;
        // 100 buffers of 0.5 s of speech: cut at 50 s, then again at 100 s.
        QTest::newRow("unbroken speech is cut every 50 s")
            << Rows{{0.5, 0.5, 0, 200}} << QList<double>{0.0, 50.0} << 2;
        QTest::newRow("a pause before 12 s does not close")
            << Rows{{5.0, 0.5, 0}, {1.0, 0.0, 0}, {0.5, 0.5, 0}} << QList<double>{0.0} << 0;
        QTest::newRow("quiet after 12 s closes")
            << Rows{{12.0, 0.5, 0}, {0.3, 0.0, 0}, {0.3, 0.0, 0}, {0.5, 0.5, 0}} << QList<double>{0.0, 12.6} << 1;
        QTest::newRow("a muted side opens nothing") << Rows{{2.0, 0.5, 1}} << QList<double>{} << 0;
        QTest::newRow("muting an open chunk closes it by the quiet rule")
            << Rows{{11.8, 0.5, 0}, {0.2, 0.5, 1}, {0.2, 0.5, 1}, {0.2, 0.5, 1}, {0.2, 0.5, 1}}
            << QList<double>{0.0} << 1;
    }

    void chunking()
    {
        QFETCH(QList<QList<double>>, buffers);
        QFETCH(QList<double>, starts);
        QFETCH(int, closed);
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerSegmentStream stream(service, QStringLiteral("You"), QStringLiteral("en-US"), nullptr);
        QList<double> opened;
        double clock = 0;
        qsizetype tasks = 0;
        for (const QList<double>& row : buffers) {
            const int repeat = row.size() > 3 ? int(row[3]) : 1;
            for (int i = 0; i < repeat; ++i) {
                stream.setMuted(row[2] != 0);
                stream.append(tone(row[0], float(row[1])));
                if (service.tasks().size() > tasks) {
                    tasks = service.tasks().size();
                    opened.append(std::round(clock * 1000) / 1000);
                }
                clock += row[0];
            }
        }
        QCOMPARE(opened, starts);
        QCOMPARE(int(stream.pendingCount()), closed);
        int ended = 0;
        for (const auto& task : service.tasks())
            ended += task->ended() ? 1 : 0;
        QCOMPARE(ended, closed);
    }

    void mutedChunkIsFedSilence()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerSegmentStream stream(service, QStringLiteral("You"), QStringLiteral("en-US"), nullptr);
        stream.append(tone(1.0, 0.5));
        stream.setMuted(true);
        stream.append(tone(1.0, 0.5));
        const std::vector<std::int16_t> fed = service.lastTask()->samples();
        QVERIFY(fed.size() > 30000);
        QVERIFY(std::any_of(fed.begin(), fed.begin() + 15000, [](std::int16_t s) { return s != 0; }));
        QVERIFY(std::all_of(fed.end() - 15000, fed.end(), [](std::int16_t s) { return s == 0; }));
    }

    void wordsBecomeSegments_data()
    {
        QTest::addColumn<QList<RecognizedWord>>("words");
        QTest::addColumn<double>("length");
        QTest::addColumn<QList<MeetingSegment>>("segments");
        const QString you = QStringLiteral("You");
        QTest::newRow("close words join")
            << QList<RecognizedWord>{{"hello", 1.0, 1.0}, {"there", 2.5, 0.5}} << 5.0
            << QList<MeetingSegment>{{you, 11.0, 13.0, "hello there"}};
        QTest::newRow("a gap of 0.7 s splits")
            << QList<RecognizedWord>{{"hello", 1.0, 1.0}, {"there", 2.7, 0.5}} << 5.0
            << QList<MeetingSegment>{{you, 11.0, 12.0, "hello"}, {you, 12.7, 13.2, "there"}};
        QTest::newRow("a lone word without length spans the chunk")
            << QList<RecognizedWord>{{" hi ", 0.5, 0.0}} << 4.0 << QList<MeetingSegment>{{you, 10.5, 14.0, "hi"}};
        QTest::newRow("blank words are skipped")
            << QList<RecognizedWord>{{"  ", 0.5, 0.2}, {"yes", 1.0, 0.5}} << 4.0
            << QList<MeetingSegment>{{you, 11.0, 11.5, "yes"}};
        QTest::newRow("no words") << QList<RecognizedWord>{} << 4.0 << QList<MeetingSegment>{};
    }

    void wordsBecomeSegments()
    {
        QFETCH(QList<RecognizedWord>, words);
        QFETCH(double, length);
        QFETCH(QList<MeetingSegment>, segments);
        QCOMPARE(RecognizerSegmentStream::meetingSegments(words, QStringLiteral("You"), 10.0, length), segments);
    }

    // A chunk whose final result never comes is completed with its latest
    // words when the drain's limit passes; finish sorts by start.
    void drainCompletesSilentChunks()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        QList<MeetingSegment> reported;
        std::mutex reportedMutex;
        RecognizerSegmentStream stream(service, QStringLiteral("Others"), QStringLiteral("en-US"),
                                       [&](const MeetingSegment& segment) {
                                           std::lock_guard lock(reportedMutex);
                                           reported.append(segment);
                                       },
                                       200);
        for (int chunk = 0; chunk < 3; ++chunk) {
            stream.append(tone(12.0, 0.5));
            stream.append(tone(0.6, 0.0));
        }
        QCOMPARE(stream.pendingCount(), 3);
        const auto tasks = service.tasks();
        // The second chunk finishes first; the others only ever guess.
        tasks[1]->deliver({wordsResult({{"second", 0.5, 0.5}}, true), std::nullopt});
        tasks[0]->deliver({wordsResult({{"first", 1.0, 0.5}}, false), std::nullopt});
        tasks[2]->deliverText({}, QStringLiteral("third guess"), false);
        RecognizerSegmentStream::speechQueue().waitUntilIdle();
        QElapsedTimer timer;
        timer.start();
        const QList<MeetingSegment> segments = finish(stream);
        QVERIFY(timer.elapsed() >= 300);
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[0], (MeetingSegment{"Others", 1.0, 1.5, "first"}));
        QCOMPARE(segments[1], (MeetingSegment{"Others", 13.1, 13.6, "second"}));
        QCOMPARE(segments[2].text, QStringLiteral("third guess"));
        QCOMPARE(segments[2].start, 25.2);
        QVERIFY(tasks[0]->cancelled() && tasks[2]->cancelled());
        QCOMPARE(stream.pendingCount(), 0);
        std::lock_guard lock(reportedMutex);
        QCOMPARE(reported.size(), 3);
        QCOMPARE(reported[0].text, QStringLiteral("second"));
    }

    // An engine still working through queued audio (a busy machine) is
    // waited for past the limit; one that stops making progress is not.
    void drainLimitCountsFromTheEngineProgress()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerSegmentStream stream(service, QStringLiteral("You"), QStringLiteral("en-US"), nullptr, 100);
        for (int chunk = 0; chunk < 2; ++chunk) {
            stream.append(tone(12.0, 0.5));
            stream.append(tone(0.6, 0.0));
        }
        const auto tasks = service.tasks();
        QCOMPARE(tasks.size(), 2);
        tasks[0]->stayBusyFor(1'000'000);
        tasks[0]->deliver({wordsResult({{"early", 0.5, 0.5}}, false), std::nullopt});
        tasks[1]->stayBusyFor(2);
        tasks[1]->deliverText({}, QStringLiteral("stalled guess"), false);
        RecognizerSegmentStream::speechQueue().waitUntilIdle();
        // The busy engine answers long after its limit.
        QTimer::singleShot(800, [task = tasks[0]] {
            task->deliver({wordsResult({{"early", 0.5, 0.5}, {"words", 1.0, 0.5}}, true), std::nullopt});
        });
        const QList<MeetingSegment> segments = finish(stream);
        QCOMPARE(segments.size(), 2);
        QCOMPARE(segments[0].text, QStringLiteral("early words"));
        QVERIFY(!tasks[0]->cancelled());
        QCOMPARE(segments[1].text, QStringLiteral("stalled guess"));
        QVERIFY(tasks[1]->cancelled());
    }

    // Audio past the backlog that waits for recognition moves the clock only.
    void backlogIsCapped()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerSegmentStream stream(service, QStringLiteral("Others"), QStringLiteral("en-US"), nullptr, 100, 120);
        for (int i = 0; i < 300; ++i)
            stream.append(tone(0.5, 0.5));
        QCOMPARE(stream.lostSeconds(), 30.0);
        qsizetype queued = 0;
        for (const auto& task : service.tasks())
            queued += qsizetype(task->samples().size());
        QVERIFY(std::abs(double(queued) / 16000 - 120.0) < 1.0);
        // Once the engine caught up, new audio is queued again.
        for (const auto& task : service.tasks())
            task->deliver({wordsResult({{"done", 0.1, 0.2}}, true), std::nullopt});
        RecognizerSegmentStream::speechQueue().waitUntilIdle();
        stream.append(tone(0.5, 0.5));
        QCOMPARE(stream.lostSeconds(), 30.0);
    }

    void languageWithoutRecognizerProducesNothing()
    {
        test::FakeSpeechRecognitionService service;
        RecognizerSegmentStream stream(service, QStringLiteral("You"), QStringLiteral("xx-YY"), nullptr);
        stream.append(tone(5.0, 0.8));
        QVERIFY(!stream.hasRecognizer());
        QVERIFY(service.tasks().isEmpty());
        QVERIFY(finish(stream).isEmpty());
    }

    // An engine error ends a chunk early; the next sound opens a new chunk
    // instead of going unheard.
    void chunkEndedEarlyIsReplaced()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {});
        RecognizerSegmentStream stream(service, QStringLiteral("You"), QStringLiteral("en-US"), nullptr, 200);
        stream.append(tone(1.0, 0.5));
        service.lastTask()->deliverError(QStringLiteral("engine stopped"));
        RecognizerSegmentStream::speechQueue().waitUntilIdle();
        stream.append(tone(1.0, 0.5));
        QCOMPARE(service.tasks().size(), 2);
        QVERIFY(service.tasks()[0]->ended());
        QVERIFY(!service.tasks()[1]->samples().empty());
    }

    // Real read speech, in the half-second buffers of file transcription.
    void transcribesRealSpeech()
    {
        const QList<test::SpeechClip> clips = test::libriVoxClips();
        QVERIFY2(!clips.isEmpty(), "pocketsphinx-testdata is not installed");
        platform::PocketSphinxRecognitionService service;
        QStringList references;
        QStringList ours;
        QStringList theirs;
        for (const test::SpeechClip& clip : clips) {
            const test::WavSamples wav = test::readWav(clip.wavPath);
            RecognizerSegmentStream stream(service, QString(), QStringLiteral("en-US"), nullptr);
            for (std::size_t at = 0; at < wav.samples.size(); at += 8000)
                stream.append(fromSamples(wav.samples, at, std::min<std::size_t>(8000, wav.samples.size() - at)));
            const QList<MeetingSegment> segments = finish(stream);
            QStringList words;
            double previousEnd = 0;
            for (const MeetingSegment& segment : segments) {
                QVERIFY(segment.start >= previousEnd - 0.05);
                QVERIFY(segment.end <= double(wav.samples.size()) / 16000 + 0.05);
                previousEnd = segment.end;
                words.append(segment.text);
            }
            references.append(clip.transcript);
            ours.append(words.join(QLatin1Char(' ')));
            theirs.append(test::referenceDecoderText(clip.wavPath));
        }
        const double ourRate = test::wordErrorRate(references, ours);
        const double theirRate = test::wordErrorRate(references, theirs);
        qInfo("segment stream word error rate %.1f%%, pocketsphinx_continuous %.1f%%", ourRate * 100,
              theirRate * 100);
        QVERIFY2(ourRate <= theirRate + 0.05, qPrintable(ours.join(QStringLiteral(" | "))));
    }
};

QTEST_GUILESS_MAIN(TestSegmentStream)
#include "tst_segmentstream.moc"
