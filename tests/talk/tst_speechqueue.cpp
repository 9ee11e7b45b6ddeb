/*
 * Checks SpeechQueue, which passes lines to a voice and reports start, reveal progress and finish
 * for each of them through callbacks. A fake synthesizer and a fake clock replace sound and time:
 * the test itself says when utterance 1 starts, reaches a word or ends, and moves the clock by
 * hand. Optional natural voices are small LineSpeaker classes that either hand lines back or keep
 * them. Through all the paths the tests count callbacks, since a start or finish that is lost or
 * doubled would leave the caller out of step with the speech.
 */
#include "FakeClock.h"
#include "FakeSpeechSynthesizer.h"

#include "talk/RevealScale.h"
#include "talk/SpeechQueue.h"

#include <QTest>

using namespace vimsel;
using vimsel::test::FakeClock;
using vimsel::test::FakeSpeechSynthesizer;

namespace {

// Counts the callbacks of its lines. They capture this, so a Recorder must stay in place and alive
// for as long as its lines can still call back.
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
    // Runs the fallback at once, inside speak. It must have been set before, as calling an empty
    // std::function throws; the queue does that when it is given the voice.
    void speak(Line line) override { m_fallback(std::move(line)); }
    void stop() override {}
    void setFallback(Fallback fallback) override { m_fallback = std::move(fallback); }

private:
    Fallback m_fallback;
};

// A natural voice that keeps every line queued until the test plays it.
class QueueingVoice final : public LineSpeaker {
public:
    bool isAvailable() const override { return true; }
    int queuedLines() const override { return int(lines.size()); }
    void speak(Line line) override { lines << std::move(line); }
    void stop() override
    {
        // The list is emptied before any callback runs. Code called from onFinish therefore sees
        // no queued lines, and a line it adds goes into the new list without disturbing this loop.
        for (Line& line : std::exchange(lines, {}))
            if (line.onFinish)
                line.onFinish();
    }
    // Nothing to keep, because this voice never gives a line back.
    void setFallback(Fallback) override {}

    QList<Line> lines;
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
        // The queue gets its timer as a function, so delayed work runs only when a test advances
        // the fake clock. The utterance keeps the text it is given, which lets tests read the
        // voiced words back.
        m_queue = std::make_unique<SpeechQueue>(
            *m_voice, [](const QString& text) { return platform::SpeechSynthesizer::Utterance{text, {}, 1.0}; },
            [this](double seconds, std::function<void()> work) { m_clock->after(seconds, std::move(work)); });
    }

    void cleanup()
    {
        // The queue goes first, as it holds a reference to the voice and its timer function uses
        // the clock.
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
        // 5 of 20 spoken is a quarter, and a quarter of 10 is 2.5, which becomes 3.
        QTest::newRow("half rounds away from zero") << 5 << 20 << 10 << 3;
        QTest::newRow("start") << 0 << 20 << 10 << 0;
        // 30 of 20 would give 15, but a caption of 10 cannot show more than 10.
        QTest::newRow("past the end") << 30 << 20 << 10 << 10;
        // There is nothing to divide by, so the whole caption is shown.
        QTest::newRow("empty spoken string") << 0 << 0 << 10 << 10;
        // The caption may be longer than the spoken text: half of 41 is 20.5, rounded to 21.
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
        // The accent is a code unit of its own, so the word ends at unit 8 but at character 7.
        QTest::newRow("decomposed accent") << QString::fromUtf8("Cafe\u0301 au lait") << "au" << 7;
        // Thumb and skin tone take four UTF-16 units and are seen as one character. The word ends
        // at unit 15, which is 5 letters, a space, the emoji, a space and 4 letters: 12.
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("Great 👍🏽 work") << "work" << 12;
    }

    void revealsCountCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, revealed);
        Recorder recorder;
        m_queue->speak(recorder.line(text));
        // The voice reports positions in UTF-16 units, as QString counts them; turning them into
        // characters is left to the queue.
        const int from = int(text.indexOf(word));
        m_voice->reach(1, from, int(word.size()));
        // The reveal covers the word being spoken up to its end, not just up to its first letter.
        QCOMPARE(recorder.reveals, QList<int>{revealed});
        m_voice->reach(1, from, 999); // outside the text: ignored
        QCOMPARE(recorder.reveals.size(), 1);
    }

    void startWatchdogOnlyForTheFirstLine()
    {
        Recorder first, second;
        m_queue->speak(first.line(QStringLiteral("One.")));
        m_queue->speak(second.line(QStringLiteral("Two.")));
        // The two steps stand on either side of the limit: nothing at 0.59 seconds, a start made
        // by the queue itself at 0.61.
        m_clock->advance(0.59);
        QCOMPARE(first.starts, 0);
        m_clock->advance(0.02);
        QCOMPARE(first.starts, 1);
        // The second line is waiting behind the first, so time alone must not start it. It starts
        // only on the voice's own report.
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
        // The hand-back happens within this call, so the line is already with the system voice
        // when speak returns, as its first utterance.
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
        // The voice skips its start report. The queue still has to call start, then reveal the
        // full text of 11 characters, then finish, so a caption never stays half shown.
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
        // Stopping is not the same as running out of lines. The callback must be gone before the
        // finishes run, or an interrupted queue would look like one that ended normally.
        m_queue->onIdle = [] { QFAIL("onIdle is cleared by stopAll"); };
        m_queue->speak(first.line(QStringLiteral("One.")));
        m_queue->speak(second.line(QStringLiteral("Two.")));
        m_voice->start(1);
        m_queue->stopAll();
        QCOMPARE(m_voice->stops, 1);
        QCOMPARE(first.starts, 1);
        // The second line had not started when it was stopped. It gets its missing start before
        // its finish, while the first, already started, gets no second one.
        QCOMPARE(second.starts, 1);
        QCOMPARE(first.finishes, 1);
        QCOMPARE(second.finishes, 1);
        QVERIFY(!m_queue->isSpeaking());
        // Lets the event loop deliver reports that the voice has posted. The clock then moves
        // beyond the start limit, so a leftover timer would show up too; the sum must stay at two
        // starts and two finishes.
        QTest::qWait(0); // the voice's cancel reports change nothing
        m_clock->advance(1);
        QCOMPARE(first.starts + second.starts + first.finishes + second.finishes, 4);
    }

    void refusedLinesStillStartAndFinish()
    {
        Recorder recorder;
        for (int i = 0; i < SpeechQueue::limit; ++i)
            m_queue->speak(QStringLiteral("Line"), QUuid::createUuid());
        // The queue is full, so this line never reaches the voice. Both callbacks run all the
        // same, within the call, and a caller waiting for the finish is not stuck.
        m_queue->speak(recorder.line(QStringLiteral("One too many")));
        QCOMPARE(m_voice->spoken.size(), SpeechQueue::limit);
        QCOMPARE(recorder.starts, 1);
        QCOMPARE(recorder.finishes, 1);
    }

    // Product words are respelled as whole, case-sensitive words.
    void pronunciation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("voiced");
        QTest::newRow("rows 5, 7 and 9") << "SaaS on n8n and Vercel" << "sass on n eight n and Ver sell";
        QTest::newRow("other case") << "saas and VERCEL" << "saas and VERCEL";
        // The known words are only parts of longer ones here and must stay as they are.
        QTest::newRow("inside a word") << "Vercelian SaaSy" << "Vercelian SaaSy";
        QTest::newRow("brand") << "Ask Vimsel." << "Ask Vim sel.";
    }

    void pronunciation()
    {
        QFETCH(QString, text);
        QFETCH(QString, voiced);
        QCOMPARE(SpeechQueue::pronounced(text), voiced);
        m_queue->speak(text, QUuid::createUuid());
        // The function was tested directly above; this shows that speak applies it as well before
        // the voice gets the line.
        QCOMPARE(m_voice->spoken.last().text, voiced);
    }

    // Reveals count characters of the caller's text, not of the voiced one.
    void revealsMapToTheCallersText_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("revealed");
        // Position 10 of 20 voiced characters is one half, and half of the caller's 16 is 8.
        QTest::newRow("half way") << 10 << 8;
        QTest::newRow("past the end") << 40 << 16;
        // A position below zero counts as the beginning, so no negative number reaches the caller.
        QTest::newRow("negative") << -3 << 0;
    }

    void revealsMapToTheCallersText()
    {
        QFETCH(int, position);
        QFETCH(int, revealed);
        QueueingVoice natural;
        m_queue->setNaturalVoice(&natural);
        Recorder recorder;
        // The respelling adds two characters to each of the two words, which gives the voiced text
        // a different length from the caption.
        const QString text = QStringLiteral("Vercel, Vercel!!"); // 16 characters, voiced in 20
        m_queue->speak(recorder.line(text));
        QCOMPARE(natural.lines.size(), 1);
        QCOMPARE(natural.lines[0].text, QStringLiteral("Ver sell, Ver sell!!"));
        // The test plays the voice's part here: the line it holds carries the queue's own
        // callback, which converts the position before calling the recorder.
        natural.lines[0].onReveal(position);
        QCOMPARE(recorder.reveals, QList<int>{revealed});
    }

    // The natural voice holds 24 lines; the next is refused at once.
    void theNaturalVoiceQueueIsBounded()
    {
        QueueingVoice natural;
        m_queue->setNaturalVoice(&natural);
        for (int i = 0; i < SpeechQueue::limit; ++i)
            m_queue->speak(QStringLiteral("Line"), QUuid::createUuid());
        Recorder recorder;
        m_queue->speak(recorder.line(QStringLiteral("One too many")));
        QCOMPARE(natural.lines.size(), SpeechQueue::limit);
        QCOMPARE(recorder.starts, 1);
        QCOMPARE(recorder.finishes, 1);
        QVERIFY(recorder.reveals.isEmpty());
        // A full natural queue does not send its overflow to the system voice, as the two would
        // then talk at the same time.
        QVERIFY(m_voice->spoken.isEmpty());
    }

    // Held lines are voiced in order when released, respelled then, and
    // none of their callbacks runs before.
    void heldLinesReleaseInOrder()
    {
        int paced = 0;
        LinePace pace;
        // Counts each line when it is handed on for speaking. The value must stay 0 during the
        // hold and be 3 after the release.
        pace.lineQueued = [&paced] { return ++paced; };
        pace.lineStarted = [](int) {};
        pace.lineFinished = [](int, bool) {};
        m_queue->setPace(pace);
        m_queue->hold();
        Recorder one, two, three;
        m_queue->speak(one.line(QStringLiteral("One on n8n.")));
        m_queue->speak(two.line(QStringLiteral("Two.")));
        m_queue->speak(three.line(QStringLiteral("Three.")));
        // Longer than the start limit of the first line, so it would reveal a start timer set for
        // a line that is only held.
        m_clock->advance(1);
        QCOMPARE(paced, 0);
        QCOMPARE(one.starts + two.starts + three.starts + one.finishes, 0);
        QVERIFY(m_voice->spoken.isEmpty());
        m_queue->releaseHeld();
        QCOMPARE(paced, 3);
        QCOMPARE(m_voice->spoken.size(), 3);
        // The caller gave the unchanged spelling, and the voice gets the respelled one.
        QCOMPARE(m_voice->spoken[0].text, QStringLiteral("One on n eight n."));
        QCOMPARE(m_voice->spoken[2].text, QStringLiteral("Three."));
        m_queue->releaseHeld(); // not holding: nothing
        QCOMPARE(m_voice->spoken.size(), 3);
    }

    void releasingNothingGoesIdleOnce()
    {
        int idles = 0;
        m_queue->onIdle = [&idles] { ++idles; };
        m_queue->hold();
        m_queue->releaseHeld();
        // Nothing was held and nothing is playing, so the release itself has to report idle, or a
        // caller waiting for the end of speech would wait forever. The second release finds no
        // hold and stays silent.
        QCOMPARE(idles, 1);
        m_queue->releaseHeld();
        QCOMPARE(idles, 1);
    }

    // stopAll before the system voice reported a start: the line finishes;
    // held lines get nothing.
    void stopAllBeforeAStart()
    {
        Recorder spoken, held;
        m_queue->speak(spoken.line(QStringLiteral("Spoken.")));
        m_queue->hold();
        m_queue->speak(held.line(QStringLiteral("Held.")));
        m_queue->stopAll();
        QCOMPARE(spoken.finishes, 1);
        QCOMPARE(held.starts + held.finishes, 0);
        // The held line was discarded by stopAll, so a later release must neither speak it nor
        // call it back.
        m_queue->releaseHeld();
        QCOMPARE(held.starts + held.finishes, 0);
        QCOMPARE(m_voice->spoken.size(), 1);
    }

    void heldLines()
    {
        int idles = 0;
        m_queue->onIdle = [&idles] { ++idles; };
        m_queue->hold();
        QVERIFY(!m_queue->isSpeaking()); // holding nothing is not speaking
        m_queue->speak(QStringLiteral("Later"), QUuid::createUuid());
        // A held line counts as speaking even though the voice has been given nothing yet.
        QVERIFY(m_queue->isSpeaking());
        QVERIFY(m_voice->spoken.isEmpty());
        m_queue->releaseHeld();
        QCOMPARE(m_voice->spoken.size(), 1);

        // Dropping held lines while a line still plays does not go idle.
        m_queue->hold();
        m_queue->speak(QStringLiteral("Dropped"), QUuid::createUuid());
        m_queue->dropHeld();
        // Utterance 1 has not finished, so the queue is still busy. Idle is reported once, when
        // that line ends below.
        QCOMPARE(idles, 0);
        QCOMPARE(m_voice->spoken.size(), 1);
        m_voice->finish(1);
        QCOMPARE(idles, 1);

        m_queue->hold();
        // This time no line is playing, so dropping the hold reports idle itself, even though
        // nothing was held.
        m_queue->dropHeld();
        QCOMPARE(idles, 2);
    }
};

QTEST_GUILESS_MAIN(SpeechQueueTest)
#include "tst_speechqueue.moc"
