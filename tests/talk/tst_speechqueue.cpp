#include "FakeClock.h"
#include "FakeSpeechSynthesizer.h"

#include "talk/RevealScale.h"
#include "talk/SpeechQueue.h"

#include <QTest>

using namespace vimsel;
using vimsel::test::FakeClock;
using vimsel::test::FakeSpeechSynthesizer;

namespace {

struct Recorder {
    int starts = 0;
    int finishes = 0;
    QList<int> reveals;

    SpeechQueue::Line line(const QString& text)
    {
        return {text, QUuid::createUuid(), [this] { ++starts; },
                [this](const QUuid&, int n) { reveals << n; }, [this] { ++finishes; }};
    }
};

// A natural voice that can play nothing: it hands every line back.
class HandBackVoice final : public LineSpeaker {
public:
    bool isAvailable() const override { return true; }
    int queuedLines() const override { return 0; }
    void speak(Line line) override { m_fallback(std::move(line)); }
    void stop() override {}
    void setFallback(Fallback fallback) override { m_fallback = std::move(fallback); }

private:
    Fallback m_fallback;
};

} // namespace

class SpeechQueueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeSpeechSynthesizer> m_voice;
    std::unique_ptr<SpeechQueue> m_queue;

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FakeClock>();
        m_voice = std::make_unique<FakeSpeechSynthesizer>();
        m_queue = std::make_unique<SpeechQueue>(
            *m_voice, [](const QString& text) { return platform::SpeechSynthesizer::Utterance{text, {}, 1.0}; },
            [this](double seconds, std::function<void()> work) { m_clock->after(seconds, std::move(work)); });
    }

    void cleanup()
    {
        m_queue.reset();
        m_voice.reset();
        m_clock.reset();
    }

    void scaledReveals_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("spoken");
        QTest::addColumn<int>("caption");
        QTest::addColumn<int>("revealed");
        QTest::newRow("half rounds away from zero") << 5 << 20 << 10 << 3;
        QTest::newRow("start") << 0 << 20 << 10 << 0;
        QTest::newRow("past the end") << 30 << 20 << 10 << 10;
        QTest::newRow("empty spoken string") << 0 << 0 << 10 << 10;
        QTest::newRow("longer caption") << 10 << 20 << 41 << 21;
    }

    void scaledReveals()
    {
        QFETCH(int, position);
        QFETCH(int, spoken);
        QFETCH(int, caption);
        QFETCH(int, revealed);
        QCOMPARE(scaledReveal(position, spoken, caption), revealed);
    }

    // Reveal counts are characters as the user sees them.
    void revealsCountCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("revealed");
        QTest::newRow("plain") << "Open the tab" << "the" << 8;
        QTest::newRow("decomposed accent") << QString::fromUtf8("Cafe\u0301 au lait") << "au" << 7;
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("Great 👍🏽 work") << "work" << 12;
    }

    void revealsCountCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, revealed);
        Recorder recorder;
        m_queue->speak(recorder.line(text));
        const int from = int(text.indexOf(word));
        m_voice->reach(1, from, int(word.size()));
        QCOMPARE(recorder.reveals, QList<int>{revealed});
        m_voice->reach(1, from, 999); // outside the text: ignored
        QCOMPARE(recorder.reveals.size(), 1);
    }

    void startWatchdogOnlyForTheFirstLine()
    {
        Recorder first, second;
        m_queue->speak(first.line(QStringLiteral("One.")));
        m_queue->speak(second.line(QStringLiteral("Two.")));
        m_clock->advance(0.59);
        QCOMPARE(first.starts, 0);
        m_clock->advance(0.02);
        QCOMPARE(first.starts, 1);
        m_clock->advance(2);
        QCOMPARE(second.starts, 0);
        m_voice->start(1); // late start report: already started
        QCOMPARE(first.starts, 1);
        m_voice->start(2);
        QCOMPARE(second.starts, 1);
    }

    // A line the natural voice hands back is spoken by the system voice,
    // with its callbacks.
    void handedBackLinesGoToTheSystemVoice()
    {
        HandBackVoice natural;
        m_queue->setNaturalVoice(&natural);
        Recorder r;
        m_queue->speak(r.line(QStringLiteral("Hello there")));
        QCOMPARE(m_voice->spoken.size(), 1);
        QCOMPARE(m_voice->spoken.first().text, QStringLiteral("Hello there"));
        m_voice->start(1);
        m_voice->finish(1);
        QCOMPARE(r.starts, 1);
        QCOMPARE(r.finishes, 1);
        QVERIFY(!m_queue->isSpeaking());
    }

    void finishWithoutStartRunsStartThenRevealsAll()
    {
        Recorder recorder;
        bool idle = false;
        m_queue->onIdle = [&idle] { idle = true; };
        m_queue->speak(recorder.line(QStringLiteral("Héllo there")));
        m_voice->finish(1);
        QCOMPARE(recorder.starts, 1);
        QCOMPARE(recorder.reveals, QList<int>{11});
        QCOMPARE(recorder.finishes, 1);
        QVERIFY(idle);
        QVERIFY(!m_queue->isSpeaking());
        m_voice->finish(1); // unknown now: nothing
        QCOMPARE(recorder.finishes, 1);
    }

    void stopAllRunsEachStartOnceAndEachFinish()
    {
        Recorder first, second;
        m_queue->onIdle = [] { QFAIL("onIdle is cleared by stopAll"); };
        m_queue->speak(first.line(QStringLiteral("One.")));
        m_queue->speak(second.line(QStringLiteral("Two.")));
        m_voice->start(1);
        m_queue->stopAll();
        QCOMPARE(m_voice->stops, 1);
        QCOMPARE(first.starts, 1);
        QCOMPARE(second.starts, 1);
        QCOMPARE(first.finishes, 1);
        QCOMPARE(second.finishes, 1);
        QVERIFY(!m_queue->isSpeaking());
        QTest::qWait(0); // the voice's cancel reports change nothing
        m_clock->advance(1);
        QCOMPARE(first.starts + second.starts + first.finishes + second.finishes, 4);
    }

    void refusedLinesStillStartAndFinish()
    {
        Recorder recorder;
        for (int i = 0; i < SpeechQueue::limit; ++i)
            m_queue->speak(QStringLiteral("Line"), QUuid::createUuid());
        m_queue->speak(recorder.line(QStringLiteral("One too many")));
        QCOMPARE(m_voice->spoken.size(), SpeechQueue::limit);
        QCOMPARE(recorder.starts, 1);
        QCOMPARE(recorder.finishes, 1);
    }

    void heldLines()
    {
        int idles = 0;
        m_queue->onIdle = [&idles] { ++idles; };
        m_queue->hold();
        QVERIFY(!m_queue->isSpeaking()); // holding nothing is not speaking
        m_queue->speak(QStringLiteral("Later"), QUuid::createUuid());
        QVERIFY(m_queue->isSpeaking());
        QVERIFY(m_voice->spoken.isEmpty());
        m_queue->releaseHeld();
        QCOMPARE(m_voice->spoken.size(), 1);

        // Dropping held lines while a line still plays does not go idle.
        m_queue->hold();
        m_queue->speak(QStringLiteral("Dropped"), QUuid::createUuid());
        m_queue->dropHeld();
        QCOMPARE(idles, 0);
        QCOMPARE(m_voice->spoken.size(), 1);
        m_voice->finish(1);
        QCOMPARE(idles, 1);

        m_queue->hold();
        m_queue->dropHeld();
        QCOMPARE(idles, 2);
    }
};

QTEST_GUILESS_MAIN(SpeechQueueTest)
#include "tst_speechqueue.moc"
