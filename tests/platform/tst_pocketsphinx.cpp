/*
 * Tests offline speech recognition with recorded readings and the installed US English model. A
 * typical test starts a task, appends samples, calls endAudio() and waits for an update that is
 * final or an error, which a Collector receives from the engine's thread. On that path rest the
 * checks of accuracy, phrase cutting, word times, partial guesses and cancelling. Others go below
 * it, to the pool of decoders, the dictionary cut to the language model's words and the search for
 * models in a folder. Most tests share one service, and those that need an untouched one build
 * their own.
 */
#include "platform/speechrec/LanguageModelWords.h"
#include "platform/speechrec/PocketSphinxModel.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "platform/SpeechRecognizer.h"

#include "SpeechClips.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>

using namespace vimsel;
using namespace vimsel::platform;

namespace {

// Collects a task's updates from the engine's thread.
struct Collector {
    std::mutex mutex;
    std::condition_variable changed;
    QList<SpeechTaskUpdate> updates;

    // The handler points back at this object, so a Collector has to be declared before the task
    // that uses it and so outlive it.
    SpeechTaskHandler handler()
    {
        return [this](const SpeechTaskUpdate& update) {
            std::lock_guard lock(mutex);
            updates.append(update);
            changed.notify_all();
        };
    }

    // The final result or the error; nullopt after the time limit.
    std::optional<SpeechTaskUpdate> waitForEnd(int seconds = 60)
    {
        std::unique_lock lock(mutex);
        // The condition is checked under the lock before the first wait, so an end that came
        // earlier is not missed. It looks at the last update, because guesses and results that are
        // not final may precede it.
        const bool ended = changed.wait_for(lock, std::chrono::seconds(seconds), [&] {
            return !updates.isEmpty()
                   && (updates.last().error || (updates.last().result && updates.last().result->isFinal));
        });
        if (!ended)
            return std::nullopt;
        return updates.last();
    }

    QList<SpeechTaskUpdate> snapshot()
    {
        std::lock_guard lock(mutex);
        return updates;
    }
};

// The last piece may be shorter: 2500 samples in pieces of 1024 go in as 1024, 1024 and 452. The
// piece must be above zero, or the loop would not advance; no samples means no append at all.
void feed(SpeechRecognitionTask& task, const std::vector<std::int16_t>& samples, std::size_t piece = 1024)
{
    for (std::size_t at = 0; at < samples.size(); at += piece)
        task.append(std::span(samples).subspan(at, std::min(piece, samples.size() - at)));
}

QString recognise(SpeechRecognizer& recognizer, const std::vector<std::int16_t>& samples,
                  bool partials = false, bool quickly = false, std::size_t piece = 1024)
{
    Collector collector;
    auto task = recognizer.startTask({partials, {}, quickly}, collector.handler());
    feed(*task, samples, piece);
    task->endAudio();
    const auto end = collector.waitForEnd();
    // A timeout or an error gets a text of its own, so it cannot pass for a recording in which
    // nothing was said.
    if (!end || !end->result)
        return QStringLiteral("<no result>");
    return end->result->text();
}

} // namespace

class TestPocketSphinx : public QObject {
    Q_OBJECT

private:
    // Shared by the tests, so a decoder loaded for one can serve the next instead of being loaded
    // again.
    PocketSphinxRecognitionService m_service;
    QList<test::SpeechClip> m_clips;

private Q_SLOTS:
    // QTest runs this first and skips the test functions if it fails, so they can use the clips
    // and the recogniser without asking again.
    void initTestCase()
    {
        m_clips = test::libriVoxClips();
        QVERIFY2(!m_clips.isEmpty(), "pocketsphinx-testdata is not installed");
        QVERIFY2(m_service.recognizer(QStringLiteral("en-US")), "pocketsphinx-en-us is not installed");
    }

    void localeLookup_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("found");
        // The analyzer's equivalent locale: another region of the language.
        QTest::addColumn<QString>("equivalent");
        QTest::newRow("exact") << "en-US" << "en-US" << "en-US";
        QTest::newRow("posix form") << "en_US.UTF-8" << "en-US" << "en-US";
        QTest::newRow("bare language") << "en" << "en-US" << "en-US";
        // The two lookups part here: a recogniser is not given for a region without a model, while
        // the analyzer settles for the same language.
        QTest::newRow("other region") << "en-GB" << "" << "en-US";
        QTest::newRow("other language") << "fr-FR" << "" << "";
        QTest::newRow("nonsense") << "??" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void localeLookup()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, found);
        QFETCH(QString, equivalent);
        const auto recognizer = m_service.recognizer(identifier);
        // No recogniser is written as an empty text, so one column holds both the expected locale
        // and the expected refusal.
        QCOMPARE(recognizer ? recognizer->localeId() : QString(), found);
        QCOMPARE(m_service.analyzerLocale(identifier), equivalent);
    }

    void emptyModelRootHasNoLanguages()
    {
        QTemporaryDir empty;
        PocketSphinxRecognitionService service(empty.path());
        QVERIFY(service.supportedLocales().isEmpty());
        QVERIFY(!service.recognizer(QStringLiteral("en-US")));
    }

    // The model root is read at the first question, which may come from
    // several threads at once: each finds the same one model.
    void firstQuestionsFromManyThreads()
    {
        PocketSphinxRecognitionService service;
        // Declared after the service on purpose of lifetime: a future from std::async waits for
        // its thread when destroyed, so even an early return keeps the service alive until the
        // last thread is done.
        std::vector<std::future<QStringList>> asked;
        for (int i = 0; i < 8; ++i)
            asked.push_back(std::async(std::launch::async, [&service, i] {
                // Odd threads ask for the locales and even ones for a recogniser, four of each, so
                // either question may be the one that triggers the reading.
                if (i % 2)
                    return service.supportedLocales();
                const auto recognizer = service.recognizer(QStringLiteral("en-US"));
                return recognizer ? QStringList{recognizer->localeId()} : QStringList();
            }));
        for (auto& answer : asked)
            QCOMPARE(answer.get(), QStringList{QStringLiteral("en-US")});
    }

    // Our decoding loop must hear as well as the engine's own program, and
    // a task that finishes quickly as well as one that runs every pass.
    void wordErrorRateMatchesReferenceDecoder()
    {
        auto recognizer = m_service.recognizer(QStringLiteral("en-US"));
        QStringList references;
        QStringList ours;
        QStringList quick;
        QStringList theirs;
        for (const test::SpeechClip& clip : m_clips) {
            const test::WavSamples wav = test::readWav(clip.wavPath);
            // feed() hands over bare samples without a rate, so a clip at another rate would be
            // decoded at the wrong speed.
            QCOMPARE(wav.sampleRate, 16000);
            references.append(clip.transcript);
            ours.append(recognise(*recognizer, wav.samples));
            quick.append(recognise(*recognizer, wav.samples, true, true));
            const QString reference = test::referenceDecoderText(clip.wavPath);
            // A null text means the program did not run. An empty one is a valid answer, that it
            // heard nothing, and counts as errors in the rate.
            QVERIFY2(!reference.isNull(), "pocketsphinx_continuous could not run");
            theirs.append(reference);
        }
        const double ourRate = test::wordErrorRate(references, ours);
        const double quickRate = test::wordErrorRate(references, quick);
        const double theirRate = test::wordErrorRate(references, theirs);
        qInfo("word error rate: ours %.1f%%, finishing quickly %.1f%%, pocketsphinx_continuous %.1f%%",
              ourRate * 100, quickRate * 100, theirRate * 100);
        // Rates are fractions taken over the clips together, so one poor clip can be made up for
        // by others. The margin is five points: if the reference has 12%, ours may reach 17%.
        // Finishing quickly gets no margin over our full run.
        QVERIFY2(ourRate <= theirRate + 0.05, qPrintable(ours.join(QStringLiteral(" | "))));
        QVERIFY2(quickRate <= ourRate, qPrintable(quick.join(QStringLiteral(" | "))));
    }

    void textDoesNotDependOnHowTheAudioIsCut_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("odd pieces") << 333;
        // One sample more than the engine's block of 2048, so the edges of pieces and blocks drift
        // apart by one with each append.
        QTest::newRow("a block and one") << 2049;
        // Zero stands for the length of the whole recording, which is known only once the clips
        // are joined.
        QTest::newRow("all at once") << 0;
    }

    // Audio is decoded as it comes and the voice detector read at the same
    // places whatever the pieces: the same phrases, cut at the same pauses.
    void textDoesNotDependOnHowTheAudioIsCut()
    {
        QFETCH(int, piece);
        // Two readings with a second of quiet between them.
        std::vector<std::int16_t> joined = test::readWav(m_clips[1].wavPath).samples;
        // 16000 zero samples are one second at this rate, a pause long enough to end a phrase.
        joined.insert(joined.end(), 16000, 0);
        const std::vector<std::int16_t> second = test::readWav(m_clips[4].wavPath).samples;
        joined.insert(joined.end(), second.begin(), second.end());
        // Each on a decoder of its own: one that heard audio before keeps its
        // estimate of the microphone.
        const auto phrases = [&](std::size_t size) {
            PocketSphinxRecognitionService fresh;
            Collector collector;
            auto task = fresh.recognizer(QStringLiteral("en-US"))->startTask({false, {}, true}, collector.handler());
            feed(*task, joined, size);
            task->endAudio();
            const auto end = collector.waitForEnd();
            QStringList texts;
            if (end && end->result)
                for (const RecognizedPhrase& phrase : end->result->phrases)
                    texts.append(phrase.text);
            return texts;
        };
        // The engine's own block size, decoded once for every row.
        static const QStringList blocks = phrases(2048);
        // With a single phrase the comparison would say nothing about where pauses cut the text.
        QVERIFY2(blocks.size() >= 2, qPrintable(blocks.join(QStringLiteral(" | "))));
        QCOMPARE(phrases(piece > 0 ? std::size_t(piece) : joined.size()), blocks);
    }

    // Two clips in one task: two phrases, word times on the task's clock.
    void phrasesCarryWordTimes()
    {
        auto recognizer = m_service.recognizer(QStringLiteral("en-US"));
        const test::WavSamples first = test::readWav(m_clips[1].wavPath);
        const test::WavSamples second = test::readWav(m_clips[4].wavPath);
        // A second of room noise between the two readings.
        std::vector<std::int16_t> joined = first.samples;
        // A fixed seed repeats the same noise from run to run. The samples lie between -30 and 30,
        // faint but not the pure zeros of the test before.
        std::srand(7);
        for (int i = 0; i < 16000; ++i)
            joined.push_back(std::int16_t(std::rand() % 61 - 30));
        // Taken before the second reading is added, so the length so far is its start in seconds:
        // 64000 samples would give 4.0.
        const double secondStarts = double(joined.size()) / 16000;
        joined.insert(joined.end(), second.samples.begin(), second.samples.end());

        Collector collector;
        auto task = recognizer->startTask({false, {}}, collector.handler());
        feed(*task, joined, 4096);
        task->endAudio();
        const auto end = collector.waitForEnd();
        QVERIFY(end && end->result);
        const SpeechTaskResult& result = *end->result;
        QVERIFY2(result.phrases.size() >= 2, qPrintable(result.text()));
        // Kept across phrases, so a clock that started again at each phrase would fail. The start
        // of -1 lets a first word at zero pass.
        double previous = -1;
        for (const RecognizedPhrase& phrase : result.phrases) {
            QStringList words;
            for (const RecognizedWord& word : phrase.words) {
                QVERIFY(word.start >= previous);
                QVERIFY(word.duration > 0);
                previous = word.start;
                words.append(word.text);
            }
            // The words must make up the phrase exactly, so no silence mark or other filler may
            // appear in one and not in the other.
            QCOMPARE(words.join(QLatin1Char(' ')), phrase.text);
        }
        const RecognizedWord last = result.phrases.last().words.last();
        // A time counted from the start of its own phrase or clip could fall short of this. The
        // next check bounds the word's end by the length of the audio, with 0.05 s to spare.
        QVERIFY(last.start > secondStarts);
        QVERIFY(last.start + last.duration <= double(joined.size()) / 16000 + 0.05);
        QVERIFY(result.phrases.first().words.first().start < secondStarts);
    }

    void partialGuessesOnlyWhenAsked()
    {
        auto recognizer = m_service.recognizer(QStringLiteral("en-US"));
        const test::WavSamples wav = test::readWav(m_clips[1].wavPath);
        for (const bool partials : {true, false}) {
            Collector collector;
            auto task = recognizer->startTask({partials, {}}, collector.handler());
            feed(*task, wav.samples);
            task->endAudio();
            QVERIFY(collector.waitForEnd());
            bool sawGuess = false;
            for (const SpeechTaskUpdate& update : collector.snapshot())
                sawGuess = sawGuess || (update.result && !update.result->partial.isEmpty());
            // Works both ways: with guesses asked for at least one must have come, and without
            // them none may.
            QCOMPARE(sawGuess, partials);
            // The final update holds no leftover guess, whichever way the task was started.
            QVERIFY(collector.snapshot().last().result->partial.isEmpty());
        }
    }

    void silenceGivesEmptyFinalText()
    {
        auto recognizer = m_service.recognizer(QStringLiteral("en-US"));
        // A second of zeros and no audio at all must both end in a final result with empty text;
        // an error or a timeout would come back as "<no result>" and fail.
        QCOMPARE(recognise(*recognizer, std::vector<std::int16_t>(16000, 0)), QString());
        QCOMPARE(recognise(*recognizer, {}), QString());
    }

    // After cancel() returns the handler is silent, and the decoder goes back
    // to the pool for the next task.
    void cancelSilencesTheHandler()
    {
        auto recognizer = m_service.recognizer(QStringLiteral("en-US"));
        const test::WavSamples wav = test::readWav(m_clips[0].wavPath);
        for (int round = 0; round < 3; ++round) {
            Collector collector;
            auto task = recognizer->startTask({true, {}}, collector.handler());
            feed(*task, wav.samples);
            // Waits 0, 50 and 100 ms in turn, so that cancel() meets the decoder at different
            // points of its work.
            QThread::msleep(50 * round);
            task->cancel();
            // Counted once cancel() has returned; updates that came before it are allowed.
            // endAudio() on the cancelled task must add none, and the 300 ms leave time for a late
            // one to show.
            const qsizetype seen = collector.snapshot().size();
            task->endAudio();
            QThread::msleep(300);
            QCOMPARE(collector.snapshot().size(), seen);
        }
        // A decoder left in the middle of cancelled audio must hear the next recording properly,
        // so a word of that clip is looked for.
        const QString text = recognise(*recognizer, test::readWav(m_clips[1].wavPath).samples);
        QVERIFY2(test::normalizedWords(text).contains(QStringLiteral("man")), qPrintable(text));
    }

    // A prepared language loads a decoder of the kind a take uses in the
    // background, with nothing leased; the first take leases that one, and
    // preparing again while one is idle loads no other.
    void preparedLanguageLoadsADecoderAhead()
    {
        const auto models = PocketSphinxModel::scan(PocketSphinxRecognitionService::defaultModelRoot());
        QVERIFY(!models.empty());
        const std::shared_ptr<PocketSphinxModel> model = models.front();
        model->warm(true);
        // warm() returns before the decoder is loaded, so the count is polled, for up to a minute.
        QTRY_COMPARE_WITH_TIMEOUT(model->idleDecoders(true), std::size_t(1), 60000);
        // The flag selects one of two separate idle counts, and warming one kind must leave the
        // other alone. A decoder is given back with the flag it was leased with.
        QCOMPARE(model->idleDecoders(false), std::size_t(0));
        ps_decoder_s* leased = model->lease(true);
        QVERIFY(leased);
        QCOMPARE(model->idleDecoders(true), std::size_t(0));
        model->giveBack(leased, true);
        model->warm(true);
        // The same pointer shows that the idle decoder was handed out again, and the count of one
        // at the end that no second one joined it.
        QCOMPARE(model->lease(true), leased);
        model->giveBack(leased, true);
        QCOMPARE(model->idleDecoders(true), std::size_t(1));
    }

    // The decoder's dictionary is cut to the language model's words: every
    // pronunciation of each of them stays, nothing else; a model whose word
    // list cannot be read leaves the dictionary whole.
    void dictionaryKeepsTheModelsWords_data()
    {
        // Zero or more is the number of bytes to keep, a negative number is how many to cut from
        // the end, and -1 is set apart for the installed file, uncut.
        QTest::addColumn<qint64>("keptBytes");
        QTest::addColumn<bool>("readable");
        QTest::newRow("installed model") << qint64(-1) << true;
        QTest::newRow("cut short") << qint64(-4096) << false;
        QTest::newRow("header only") << qint64(24) << false;
        QTest::newRow("empty") << qint64(0) << false;
    }

    void dictionaryKeepsTheModelsWords()
    {
        QFETCH(qint64, keptBytes);
        QFETCH(bool, readable);
        const auto models = PocketSphinxModel::scan(PocketSphinxRecognitionService::defaultModelRoot());
        QVERIFY(!models.empty());
        const PocketSphinxModel::Files& files = models.front()->files();
        QString languageModel = files.languageModel;
        QTemporaryDir dir;
        if (keptBytes != -1) {
            QFile whole(files.languageModel);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const QByteArray bytes = whole.readAll();
            languageModel = dir.filePath(QStringLiteral("cut.lm.bin"));
            QFile cut(languageModel);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // From a file of 1,000,000 bytes, -4096 keeps 995,904 and 24 keeps just the header.
            cut.write(bytes.left(keptBytes < 0 ? bytes.size() + keptBytes : keptBytes));
        }
        const QSet<QByteArray> words = LanguageModelWords::read(languageModel);
        // An empty set is how read() reports a list it could not read, and dictionaryFor() answers
        // an empty set with empty bytes. A partial list must not come back, since it would drop
        // words the model knows.
        QCOMPARE(!words.isEmpty(), readable);
        const QByteArray kept = LanguageModelWords::dictionaryFor(files.dictionary, words);
        QCOMPARE(!kept.isEmpty(), readable);
        if (!readable)
            return;
        // The header's count of single words.
        QFile model(languageModel);
        QVERIFY(model.open(QIODevice::ReadOnly));
        const QByteArray head = model.read(24);
        // The last four bytes of the 24-byte header, lowest byte first. Since the words are a set,
        // equal numbers also mean that none was read twice or lost.
        QCOMPARE(qsizetype(qFromLittleEndian<quint32>(head.constData() + 20)), words.size());
        QVERIFY(words.contains("hello") && words.contains("'bout"));
        QFile dictionary(files.dictionary);
        QVERIFY(dictionary.open(QIODevice::ReadOnly));
        QList<QByteArray> expected;
        const QList<QByteArray> all = dictionary.readAll().split('\n');
        for (const QByteArray& line : all) {
            QByteArray word = line.left(line.indexOf(' '));
            // Further pronunciations carry a number, as in "hello(2)". It is cut off before the
            // lookup, so they stay or go with "hello".
            if (word.endsWith(')'))
                word.truncate(word.lastIndexOf('('));
            if (words.contains(word))
                expected.append(line);
        }
        // The closing line feed is taken off first, or split would add an empty line at the end.
        // The lines are then compared in order, so the dictionary's own order must be kept.
        const QList<QByteArray> lines = kept.chopped(1).split('\n');
        QCOMPARE(lines, expected);
        // More than a third of the lines must have gone, which a dictionary passed through whole
        // would not meet.
        QVERIFY(lines.size() < all.size() * 2 / 3);
        QVERIFY(lines.contains(QByteArray("hello(2) HH EH L OW")));
    }

    // The engine would end the process on these files; they are not offered.
    void filesThatAreNotModelsAreNotOffered()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("en-us/en-us")));
        // The names and folders are those of a model, but each file holds twelve bytes of plain
        // text, so a search that went by names alone would offer it.
        for (const char* name : {"en-us/en-us/mdef", "en-us/en-us/means", "en-us/en-us/variances",
                                 "en-us/en-us/transition_matrices", "en-us/en-us.lm.bin",
                                 "en-us/words.dict"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a model\n");
        }
        // The files are in place before the service is asked anything, as the folder is read at
        // the first question.
        PocketSphinxRecognitionService service(root.path());
        QVERIFY(service.supportedLocales().isEmpty());
        QVERIFY(!service.recognizer(QStringLiteral("en-US")));
    }
};

QTEST_GUILESS_MAIN(TestPocketSphinx)
#include "tst_pocketsphinx.moc"
