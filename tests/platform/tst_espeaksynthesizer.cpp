/*
 * Checks the voice against an output whose playback position the test sets, so word reports, line
 * ends and stops need neither sound nor real time. init() gives each test a new voice, and the
 * voice's factory leaves a plain pointer to the newest output in m_output. A test speaks, waits in
 * the event loop until samples have reached that output, then moves the position with playTo() and
 * looks at the signals that follow. The sample test compares the written bytes with what the
 * espeak-ng command makes of the same text.
 */
#include "Prerequisite.h"

#include "platform/speechsynth/EspeakEngine.h"
#include "platform/speechsynth/EspeakSynthesizer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel::platform;

namespace {

// Playback whose position the test sets.
class ManualOutput final : public PcmOutput {
public:
    void start(int rate) override { sampleRate = rate; }
    void write(const QByteArray& samples) override { written += samples; }
    void endOfStream() override { ended = true; }
    // Never past what was written, at two bytes a sample: after playTo(100) with 120 bytes written
    // it answers 60.
    qint64 playedSamples() const override { return std::min<qint64>(played, written.size() / 2); }
    // A sound server's output reports its last progress and runs events while
    // it stops.
    void stop() override
    {
        // The flag is set before any event runs, so a second stop() from inside processEvents()
        // returns here and does not recurse.
        if (stopped)
            return;
        stopped = true;
        if (busyStop) {
            Q_EMIT progressed();
            QCoreApplication::processEvents();
        }
    }

    void playTo(qint64 sample)
    {
        // Set before the signal, so a listener that asks playedSamples() at once gets the new
        // position.
        played = sample;
        Q_EMIT progressed();
    }

    int sampleRate = 0;
    QByteArray written;
    qint64 played = 0;
    bool stopped = false;
    bool ended = false;
    bool busyStop = false;
};

// One willSpeakRange report; from and length count QString's UTF-16 units, as text.mid() takes
// them.
struct Range {
    quint64 id;
    int from;
    int length;
};

// The same line from the espeak-ng command, as raw 16-bit samples.
QByteArray commandSamples(const QString& text, int wordsPerMinute)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("line.wav"));
    const QString raw = dir.filePath(QStringLiteral("line.raw"));
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"),
                           QString::number(wordsPerMinute), QStringLiteral("-w"), wav, text}) != 0)
        return {};
    // Turns the WAV file into bare signed 16-bit samples, with no header to upset a byte
    // comparison. If either command fails the result is empty, which the caller checks first.
    if (QProcess::execute(QStringLiteral("sox"), {wav, QStringLiteral("-t"), QStringLiteral("raw"),
                                                  QStringLiteral("-e"), QStringLiteral("signed"),
                                                  QStringLiteral("-b"), QStringLiteral("16"), raw}) != 0)
        return {};
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class EspeakSynthesizerTest : public QObject {
    Q_OBJECT

    ManualOutput* m_output = nullptr;
    // Owns the output its factory returns; m_output only looks at it and must not be used once the
    // voice has let it go.
    std::unique_ptr<EspeakSynthesizer> m_voice;

private Q_SLOTS:
    void initTestCase()
    {
        const bool present = EspeakEngine::shared().isAvailable() &&
                             !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() &&
                             !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
        if (!present)
            VIMSEL_MISSING_PREREQUISITE("eSpeak NG or sox is missing");
    }

    void init()
    {
        // The pointer is taken before ownership passes to the voice. Each further call of the
        // factory overwrites m_output, so a test can clear it and wait for the next output.
        m_voice = std::make_unique<EspeakSynthesizer>([this] {
            auto output = std::make_unique<ManualOutput>();
            m_output = output.get();
            return output;
        });
    }

    void cleanup()
    {
        m_voice.reset();
        m_output = nullptr;
    }

    // eSpeak NG carries state from one line to the next, so only the
    // process's first line is compared with a fresh command's.
    void samplesMatchTheCommand()
    {
        const QString text = QStringLiteral("Your files are in the downloads folder.");
        const double rate = 1.3;
        // The command takes words per minute and the voice a rate factor; the voice's own
        // conversion keeps both at the same speed.
        const QByteArray expected = commandSamples(text, EspeakSynthesizer::wordsPerMinute(rate));
        QVERIFY(!expected.isEmpty());
        m_voice->speak({text, {}, rate});
        // Waits for at least the expected size, not for an exact match, so a result that is too
        // long reaches the comparison below and fails there.
        QTRY_VERIFY_WITH_TIMEOUT(m_output && m_output->written.size() >= expected.size(), 20000);
        QCOMPARE(m_output->sampleRate, 22050);
        QCOMPARE(m_output->written, expected);
    }

    void wordsAreReportedWhenPlaybackReachesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "Open the second tab now." << QStringList{"Open", "the", "second", "tab", "now"};
        QTest::newRow("accented") << QString::fromUtf8("Café crème très bien")
                                  << QString::fromUtf8("Café crème très bien").split(' ');
        // The emoji and its skin tone are two code points but four UTF-16 units: "Great " ends at
        // 6, the emoji at 10, and "work" starts at 11. Offsets counted in code points or UTF-8
        // bytes would cut the wrong text.
        QTest::newRow("emoji") << QString::fromUtf8("Great 👍🏽 work today")
                               << QString::fromUtf8("Great 👍🏽 work today").split(' ');
    }

    void wordsAreReportedWhenPlaybackReachesThem()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QSignalSpy started(m_voice.get(), &SpeechSynthesizer::started);
        QSignalSpy finished(m_voice.get(), &SpeechSynthesizer::finished);
        std::vector<Range> ranges;
        connect(m_voice.get(), &SpeechSynthesizer::willSpeakRange, this,
                [&](quint64 id, int from, int length) { ranges.push_back({id, from, length}); });

        const quint64 id = m_voice->speak({text, {}, 1.0});
        // The whole line is synthesized while the position is still 0, so the checks that follow
        // show that reports wait for playback and not for synthesis.
        QTRY_VERIFY_WITH_TIMEOUT(m_output && m_output->ended, 20000);
        const qint64 total = m_output->written.size() / 2;
        QVERIFY(total > 0);
        QVERIFY(ranges.empty());
        QCOMPARE(started.count(), 0);
        QVERIFY(m_voice->isSpeaking());

        // A third of the samples is enough to start the line and pass some words, but not all of
        // them.
        m_output->playTo(total / 3);
        QCOMPARE(started.count(), 1);
        const size_t halfway = ranges.size();
        QVERIFY(halfway > 0);
        QVERIFY(halfway < size_t(words.size()));
        QCOMPARE(finished.count(), 0);

        m_output->playTo(total);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), id);
        // The second argument tells a cancelled line from one played to its end: false here, true
        // after stopSpeaking().
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        QVERIFY(!m_voice->isSpeaking());
        QStringList heard;
        int lastFrom = -1;
        for (const Range& range : ranges) {
            QCOMPARE(range.id, id);
            // Strictly rising starts rule out a word reported twice or out of order.
            QVERIFY(range.from > lastFrom);
            lastFrom = range.from;
            heard << text.mid(range.from, range.length);
        }
        QCOMPARE(heard, words);
    }

    void stopCancelsEveryLineAtOnce()
    {
        QSignalSpy finished(m_voice.get(), &SpeechSynthesizer::finished);
        // Both lines are asked for before the event loop runs, so the stop has to cancel one that
        // is being played and one that still waits.
        const quint64 first = m_voice->speak({QStringLiteral("This is the first of two lines."), {}, 1.0});
        const quint64 second = m_voice->speak({QStringLiteral("And this one never plays."), {}, 1.0});
        QTRY_VERIFY_WITH_TIMEOUT(m_output && !m_output->written.isEmpty(), 20000);
        m_voice->stopSpeaking();
        QVERIFY(m_output->stopped);
        m_output = nullptr; // gone with the stop
        QVERIFY(!m_voice->isSpeaking());
        QVERIFY(finished.isEmpty()); // reported later, never inside the call
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        // Cancelled lines are reported in the order they were spoken.
        QCOMPARE(finished.at(0).at(0).toULongLong(), first);
        QCOMPARE(finished.at(1).at(0).toULongLong(), second);
        QVERIFY(finished.at(0).at(1).toBool());
        QVERIFY(finished.at(1).at(1).toBool());

        // The voice goes on with the next line after a stop.
        QSignalSpy again(m_voice.get(), &SpeechSynthesizer::started);
        m_voice->speak({QStringLiteral("Back again."), {}, 1.0});
        QTRY_VERIFY_WITH_TIMEOUT(m_output && !m_output->written.isEmpty(), 20000);
        // One played sample is enough for started.
        m_output->playTo(1);
        QCOMPARE(again.count(), 1);
    }

    // Finishing or stopping with an output that runs events as it stops: each
    // line ends once and the next one still plays.
    void anOutputThatRunsEventsAsItStops()
    {
        QSignalSpy finished(m_voice.get(), &SpeechSynthesizer::finished);
        const quint64 first = m_voice->speak({QStringLiteral("A line that ends."), {}, 1.0});
        const quint64 second = m_voice->speak({QStringLiteral("And the next one plays."), {}, 1.0});
        QTRY_VERIFY_WITH_TIMEOUT(m_output && m_output->ended, 20000);
        m_output->busyStop = true;
        // Reaching the end stops the output, which emits progressed() again and runs events from
        // within. The line is then already at its end, so a voice that acted on that nested signal
        // would report finished twice.
        m_output->playTo(m_output->written.size() / 2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), first);
        QVERIFY(m_voice->isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(m_output && !m_output->stopped && !m_output->written.isEmpty(), 20000);

        // Chunks of the second line still on their way when it is stopped.
        m_output->busyStop = true;
        m_voice->stopSpeaking();
        QVERIFY(!m_voice->isSpeaking());
        m_output = nullptr;
        // Two in all: the line that ended and the one cancelled, with nothing more from the chunks
        // that were on their way.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(finished.at(1).at(0).toULongLong(), second);
        QVERIFY(finished.at(1).at(1).toBool());
    }

    void voicesNameTheirLanguages()
    {
        const auto voices = m_voice->voices();
        QVERIFY(!voices.isEmpty());
        QVERIFY(std::any_of(voices.begin(), voices.end(), [](const auto& v) { return v.language == "en"; }));
        QVERIFY(std::any_of(voices.begin(), voices.end(), [](const auto& v) { return v.language == "de"; }));
    }
};

QTEST_GUILESS_MAIN(EspeakSynthesizerTest)
#include "tst_espeaksynthesizer.moc"
