/*
 * Drives an ElevenVoice with a fake clock, cloud, audio output and streams, and checks which
 * callbacks each queued line got and which bytes reached the output. say() queues a line, the
 * voice opens a stream for it through openStream, and the test then acts as the server with send()
 * and end(). Tests let queued buffers be heard with output.play() and move time with
 * clock.advance(), so each one sets its own order of arrival, playback and timeouts. Just the
 * account check needs the real event loop. Audio runs at 48,000 bytes a second, so 24,000 bytes
 * are half a second.
 */
#include "FakeAudioOut.h"
#include "FakeClock.h"
#include "FakeCloud.h"
#include "LogTail.h"
#include "TempDataFolder.h"
#include "voice/ElevenVoice.h"
#include "voice/NaturalLineSpeaker.h"

#include <QTimer>

#include <QCoro/QCoroTimer>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

// One line's stream as the test drives it.
struct Line {
    QString text;
    QString type;
    // The voice's own callbacks, moved here by openStream. They live in this record and not in the
    // stream, so a callback that makes the voice drop its stream does not destroy itself while it
    // runs.
    VoiceStream::Chunk chunk;
    VoiceStream::Done done;
    bool cancelled = false;
    // Cleared by the stream's destructor. send() and end() check it, since a stream that is gone
    // can no longer call back.
    bool alive = true;
};

// Writes cancel() and its own destruction into the shared Line, which outlives it. Cancelling
// delivers no done callback: a test that wants a late end after a cancel has to send one itself.
class FakeStream final : public VoiceStream {
public:
    explicit FakeStream(std::shared_ptr<Line> line) : m_line(std::move(line)) {}
    ~FakeStream() override { m_line->alive = false; }
    void cancel() override { m_line->cancelled = true; }
    QString contentType() const override { return m_line->type; }

private:
    std::shared_ptr<Line> m_line;
};

// What one queued line saw.
struct Seen {
    // Counts, not flags, so that a callback run twice shows up as a failure.
    int starts = 0;
    int finishes = 0;
    QList<int> reveals;
};

// Builds 16-bit samples with the low byte set and the high byte zero. The pattern repeats every
// 194 bytes, which does not divide 24,000, so the blocks at offsets 0, 24,000 and 48,000 differ
// and a test can tell which of them was played again.
QByteArray pcm(qsizetype bytes)
{
    QByteArray out(bytes, '\0');
    for (qsizetype i = 0; i + 1 < bytes; i += 2)
        out[i] = char(i % 97);
    return out;
}

// An account check that answers on the next turn of the event loop.
class SlowRefreshCloud final : public test::FakeCloud {
public:
    // Records the call before it suspends, so a test sees the count rise at once, while
    // refreshesAnswered rises only after the timer has fired. Between the two the check is
    // pending, and it stays so until the test runs the event loop.
    QCoro::Task<CloudResult<void>> refreshAccount() override
    {
        (void)onRefreshAccount();
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(1);
        co_await timer;
        ++refreshesAnswered;
        co_return {};
    }
    int refreshesAnswered = 0;
};

struct Fixture {
    test::FakeClock clock;
    test::FakeAudioOut output;
    SlowRefreshCloud cloud;
    NetworkOnDemand network;
    std::vector<std::shared_ptr<Line>> lines;
    // Held by pointer because say() returns a reference into this list and its callbacks keep the
    // address; both must stay valid while the vector grows.
    std::vector<std::unique_ptr<Seen>> seen;
    QStringList order;
    int idles = 0;
    QStringList fallbackTexts;
    // Callbacks of the latest line handed to the fallback. The next hand-over replaces them, so a
    // test plays the fallback's part for one line before it lets the following line take its turn.
    ElevenVoice::Callback fallbackStart;
    ElevenVoice::Callback fallbackDone;
    // Read by say() when it sets the handlers, so a change counts from the next queued line.
    bool withFallback = true;
    // Declared last and so destroyed first: its dependencies point at the clock, output, cloud and
    // network above, and its callbacks write into the other members.
    std::unique_ptr<ElevenVoice> voice;

    Fixture()
    {
        cloud.token = QStringLiteral("token");
        // Without a token there is no request to send. withoutFallbackALineIsSkipped uses this to
        // make a line fail before a stream is opened.
        cloud.onSpeak.answer([this](const QString&, const double&) -> std::optional<CloudRequest> {
            if (!cloud.token)
                return std::nullopt;
            return CloudRequest{"POST", QStringLiteral("/v1/speak"), {}, {}};
        });
        ElevenVoice::Dependencies deps;
        deps.cloud = &cloud;
        deps.network = &network;
        deps.output = &output;
        deps.clock = &clock;
        deps.speechSpeed = [] { return 1.0; };
        // Streams are numbered by the order in which the voice opens them, and that number is the
        // index send() and end() take. It matches the order of say() only while every line gets a
        // stream.
        deps.openStream = [this](const CloudRequest&, VoiceStream::Chunk chunk, VoiceStream::Done done) {
            auto line = std::make_shared<Line>();
            line->chunk = std::move(chunk);
            line->done = std::move(done);
            lines.push_back(line);
            return std::make_unique<FakeStream>(line);
        };
        voice = std::make_unique<ElevenVoice>(deps);
    }

    // Queues a line the way the speech queue does.
    Seen& say(const QString& text)
    {
        seen.push_back(std::make_unique<Seen>());
        Seen* s = seen.back().get();
        ElevenVoice::Fallback fallback;
        if (withFallback) {
            fallback = [this](const QString& t, const QUuid&, ElevenVoice::Callback start, ElevenVoice::Reveal,
                              ElevenVoice::Callback done) {
                fallbackTexts << t;
                fallbackStart = std::move(start);
                fallbackDone = std::move(done);
            };
        }
        // Set again for each line so that withFallback takes effect. An empty Fallback tells the
        // voice that there is nobody to hand a line to.
        voice->setHandlers([this] { ++idles; }, fallback);
        voice->queueLine(
            text, QUuid::createUuid(),
            [this, s, text] {
                ++s->starts;
                order << QStringLiteral("start ") + text;
            },
            [s](const QUuid&, int count) { s->reveals << count; },
            [this, s, text] {
                ++s->finishes;
                order << QStringLiteral("finish ") + text;
            });
        return *s;
    }

    // Delivers bytes as the network would. The Line is on the heap, so it stays where it is even
    // if the callback makes the voice open another stream and the vector grows.
    void send(size_t line, const QByteArray& bytes)
    {
        if (lines[line]->alive)
            lines[line]->chunk(bytes);
    }
    void end(size_t line, std::optional<StreamError> error = std::nullopt)
    {
        if (lines[line]->alive)
            lines[line]->done(error);
    }
};

} // namespace

class TestElevenVoice : public QObject {
    Q_OBJECT

    test::TempDataFolder m_data;

private Q_SLOTS:
    // Runs before the other tests, as the log folder has to be set before a LogTail reads from it.
    // If this fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_data.path())); }

    void preBufferDoublesPerUnderrun_data()
    {
        QTest::addColumn<int>("underruns");
        QTest::addColumn<qsizetype>("bytes");
        // Starts at 0.35 s of audio and doubles up to a cap of 2 s: 16,800, 33,600, 67,200, and
        // then 96,000 where doubling would give 134,400. The row for 9 checks that the cap holds
        // for larger counts.
        QTest::newRow("0") << 0 << qsizetype(16'800);
        QTest::newRow("1") << 1 << qsizetype(33'600);
        QTest::newRow("2") << 2 << qsizetype(67'200);
        QTest::newRow("3") << 3 << qsizetype(96'000);
        QTest::newRow("9") << 9 << qsizetype(96'000);
    }
    void preBufferDoublesPerUnderrun()
    {
        QFETCH(int, underruns);
        QFETCH(qsizetype, bytes);
        QCOMPARE(ElevenVoice::preBuffer(underruns), bytes);
    }

    // Three lines in order: the window of three is fetched at once, the
    // fourth only once the first has left; each starts and finishes once.
    void linesPlayInOrder()
    {
        Fixture f;
        Seen& a = f.say(QStringLiteral("One two."));
        f.say(QStringLiteral("Two."));
        f.say(QStringLiteral("Three."));
        f.say(QStringLiteral("Four."));
        QCOMPARE(f.lines.size(), size_t(3));
        QCOMPARE(f.voice->queueLength(), 4);

        f.send(0, pcm(10'000));
        QCOMPARE(a.starts, 0); // below the pre-buffer
        // 10,000 + 8,000 = 18,000 bytes, past the 16,800 needed, so the line starts and all of it
        // is queued as one buffer. The first reveal is 3, the length of "One".
        f.send(0, pcm(8'000));
        QCOMPARE(a.starts, 1);
        QCOMPARE(f.output.queuedBytes(), qsizetype(18'000));
        QCOMPARE(a.reveals, QList<int>{3});
        f.send(1, pcm(30'000)); // the second line buffers while the first plays
        f.end(1);
        QCOMPARE(f.output.queuedBytes(), qsizetype(18'000));
        f.end(0);
        // The second line had ended already: once the first is all queued,
        // it is queued behind it (24,000 at most per buffer), not started.
        QCOMPARE(f.output.queuedBytes(), qsizetype(48'000));
        // The buffers are 18,000 for the first line, then 24,000 and 6,000 for the second. Playing
        // one of them therefore ends the first line exactly.
        QCOMPARE(f.output.queuedCount(), size_t(3));
        QCOMPARE(f.seen[1]->starts, 0);
        f.output.play(1);
        QCOMPARE(a.finishes, 1);
        QCOMPARE(a.reveals, (QList<int>{3, 8}));
        QCOMPARE(f.lines.size(), size_t(4)); // the window moved on
        // Heard to its end, the first line hands over to the second.
        QCOMPARE(f.seen[1]->starts, 1);
        QCOMPARE(f.output.queuedBytes(), qsizetype(30'000));
        // Hears the second line to its end, which makes the third the head. A stream that fails
        // before any audio came can then go to the fallback straight away.
        f.output.play();
        f.end(2, StreamError{StreamError::Kind::transport, 0, QStringLiteral("cut")});
        // Line three got nothing: it goes to the fallback.
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("Three.")});
        f.fallbackStart();
        f.fallbackDone();
        f.send(3, pcm(20'000));
        f.end(3);
        f.output.play();
        QCOMPARE(f.order, (QStringList{"start One two.", "finish One two.", "start Two.", "finish Two.", "start Three.",
                                       "finish Three.", "start Four.", "finish Four."}));
        // The idle handler runs once, when the queue is empty, and not between lines.
        QCOMPARE(f.idles, 1);
        QVERIFY(f.voice->isEmpty());
    }

    void underrunsRaiseThePreBuffer()
    {
        Fixture f;
        Seen& a = f.say(QStringLiteral("A longer line that keeps going."));
        // Exactly the first pre-buffer, so the line starts with nothing in reserve and the next
        // play() runs it dry.
        f.send(0, pcm(16'800));
        QCOMPARE(a.starts, 1);
        f.output.play(); // ran dry before the stream ended
        f.send(0, pcm(30'000));
        QCOMPARE(f.output.queuedCount(), size_t(0)); // waits for 33,600
        f.send(0, pcm(3'600));
        QCOMPARE(f.output.queuedBytes(), qsizetype(33'600));
        f.output.play();
        // Two bytes, one sample, short of 67,200. The next send completes it, which shows that the
        // bound is inclusive.
        f.send(0, pcm(67'198));
        QCOMPARE(f.output.queuedCount(), size_t(0));
        f.send(0, pcm(2));
        QCOMPARE(f.output.queuedBytes(), qsizetype(67'200));
        // Waiting again after a gap is a pause within the line, so its start callback does not run
        // a second time.
        QCOMPARE(a.starts, 1);
        test::LogTail log;
        f.end(0);
        f.output.play();
        QCOMPARE(a.finishes, 1);
        QCOMPARE(log.lines().filter(QStringLiteral("voice: line had 2 gap(s), first audio after 0ms")).size(), 1);
    }

    void statisticsLineForSlowFirstAudio_data()
    {
        QTest::addColumn<double>("firstAudioAfter");
        QTest::addColumn<bool>("logged");
        QTest::newRow("1.6 s") << 1.6 << true;
        QTest::newRow("1.2 s") << 1.2 << false;
    }
    void statisticsLineForSlowFirstAudio()
    {
        QFETCH(double, firstAudioAfter);
        QFETCH(bool, logged);
        Fixture f;
        test::LogTail log;
        f.say(QStringLiteral("Slow to come."));
        f.clock.advance(firstAudioAfter);
        // 48,000 bytes are the 1.0 s in the log line. Arrival is timed to the end of the stream:
        // 1.6 + 0.5 = 2.1 s. There are no gaps in either row, so the late first audio alone
        // decides whether the line is logged.
        f.send(0, pcm(48'000));
        f.clock.advance(0.5);
        f.end(0);
        f.output.play();
        const QStringList lines = log.lines().filter(QStringLiteral("voice: line had"));
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QCOMPARE(lines[0], QStringLiteral("voice: line had 0 gap(s), first audio after 1600ms, 1.0s of audio "
                                              "arrived over 2.1s"));
    }

    // The watchdog tick lifts the 3 s wait when no new data comes.
    void watchdogLiftsTheWait()
    {
        Fixture f;
        Seen& a = f.say(QStringLiteral("Slow line."));
        // Far below the 16,800 pre-buffer and never added to, so only time can start this line. At
        // 3.0 s it still waits; by 4.0 s the little that came is played.
        f.send(0, pcm(1'000));
        f.clock.advance(3.0);
        QCOMPARE(a.starts, 0);
        f.clock.advance(1.0);
        QCOMPARE(a.starts, 1);
        QCOMPARE(f.output.queuedBytes(), qsizetype(1'000));
    }

    void noAudioGoesToTheFallbackAfter12s()
    {
        Fixture f;
        test::LogTail log;
        Seen& a = f.say(QStringLiteral("Nothing comes."));
        // At exactly 12 s the line still waits; the hand-over comes within the next second.
        f.clock.advance(12.0);
        QVERIFY(f.fallbackTexts.isEmpty());
        f.clock.advance(1.0);
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("Nothing comes.")});
        QVERIFY(f.lines[0]->cancelled);
        QVERIFY(log.lines().contains(QStringLiteral("voice: no audio after 12s, using the system voice for this line")));
        // The fallback's callbacks lead to the line's own, so its caller sees one start and one
        // finish as if the voice had spoken it.
        f.fallbackStart();
        f.fallbackDone();
        QCOMPARE(a.starts, 1);
        QCOMPARE(a.finishes, 1);
        // Its stream's late end changes nothing.
        f.end(0, StreamError{StreamError::Kind::cancelled, 0, {}});
        QCOMPARE(a.finishes, 1);
    }

    // A head that started but played nothing: the reveal clock stops, the
    // fallback takes the line, and its start does not run the line's start again.
    void startedButUnheardGoesToTheFallbackOnce()
    {
        Fixture f;
        Seen& a = f.say(QStringLiteral("Heard by nobody at all."));
        // Enough to start, but the test never calls play(), so the output takes the buffer and
        // nothing is heard.
        f.send(0, pcm(20'000));
        QCOMPARE(a.starts, 1);
        f.clock.advance(7.0);
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("Heard by nobody at all.")});
        QVERIFY(!f.voice->timing().isRunning());
        // Taken after the hand-over. From here on reveals are up to the fallback, and any further
        // one from the voice's clock would make this list grow.
        const QList<int> reveals = a.reveals;
        f.fallbackStart();
        QCOMPARE(a.starts, 1);
        f.clock.advance(5.0);
        QCOMPARE(a.reveals, reveals); // our clock reveals no more
        f.fallbackDone();
        QCOMPARE(a.finishes, 1);
    }

    void stallAfterAudioMovesOn()
    {
        Fixture f;
        test::LogTail log;
        Seen& a = f.say(QStringLiteral("Stops half-way."));
        Seen& b = f.say(QStringLiteral("Next."));
        // Queued as 24,000 and 16,000 bytes, of which play(1) hears the first. Speaking the whole
        // line again would repeat that part, so the line is finished where it stopped and does not
        // go to the fallback.
        f.send(0, pcm(40'000));
        f.output.play(1); // some of it was heard
        f.clock.advance(7.0);
        QVERIFY(log.lines().contains(QStringLiteral("voice: a line stopped mid-way, moving on")));
        QVERIFY(f.fallbackTexts.isEmpty());
        QCOMPARE(a.finishes, 1);
        QCOMPARE(f.output.stops, 1); // torn down, made again for the next line
        // The next line starts at the base pre-buffer of 16,800 bytes.
        f.send(1, pcm(16'800));
        QCOMPARE(b.starts, 1);
        QVERIFY(f.output.isRunning());
    }

    void stopFinishesEveryLineOnceAndStaysQuiet()
    {
        Fixture f;
        f.say(QStringLiteral("One."));
        f.say(QStringLiteral("Two."));
        f.say(QStringLiteral("Three."));
        f.send(0, pcm(20'000));
        const quint64 epoch = f.voice->epoch();
        f.voice->stop();
        // Lines that never started still get their finish, but no start. The idle handler stays
        // silent, because the caller ended the queue itself.
        QCOMPARE(f.order, (QStringList{"start One.", "finish One.", "finish Two.", "finish Three."}));
        QCOMPARE(f.idles, 0);
        QVERIFY(f.voice->epoch() > epoch);
        for (const auto& line : f.lines)
            QVERIFY(line->cancelled);
        // Late callbacks change nothing.
        f.send(1, pcm(20'000));
        f.end(0, StreamError{StreamError::Kind::cancelled, 0, {}});
        f.output.play();
        QCOMPARE(f.order.size(), 4);
        QCOMPARE(f.idles, 0);
    }

    void outputChangeReplaysWhatWasNotHeard()
    {
        Fixture f;
        test::LogTail log;
        f.say(QStringLiteral("Changing speakers."));
        f.send(0, pcm(72'000)); // 1.5 s in three buffers
        QCOMPARE(f.output.queuedCount(), size_t(3));
        f.output.play(1); // 0.5 s heard
        f.output.changeOutput();
        QVERIFY(log.lines().contains(QStringLiteral("voice: audio output changed, restarting playback")));
        QVERIFY(f.output.isRunning());
        QCOMPARE(f.output.queuedBytes(), qsizetype(48'000));
        // The second and third blocks come back in their old order, and the first, already heard,
        // does not.
        QCOMPARE(f.output.history.last(), pcm(72'000).mid(48'000));
        QCOMPARE(f.output.history.at(f.output.history.size() - 2), pcm(72'000).mid(24'000, 24'000));
    }

    // What was queued behind the line playing is queued again, behind what
    // was not heard of it, on the new output.
    void outputChangeQueuesTheNextLineAgain()
    {
        Fixture f;
        Seen& first = f.say(QStringLiteral("First."));
        Seen& second = f.say(QStringLiteral("Second."));
        // The second line is complete before the first has any audio, so it can be queued as soon
        // as the first has ended: 24,000 + 24,000 + 20,000 = 68,000 bytes.
        f.send(1, pcm(20'000));
        f.end(1);
        f.send(0, pcm(48'000));
        f.end(0);
        QCOMPARE(f.output.queuedBytes(), qsizetype(68'000));
        f.output.play(1);
        f.output.changeOutput();
        // 24,000 bytes left of the first line plus the 20,000 of the second. Queuing the second
        // again must not count as its start.
        QCOMPARE(f.output.queuedBytes(), qsizetype(44'000));
        QCOMPARE(f.output.history.last(), pcm(20'000));
        QCOMPARE(second.starts, 0);
        f.output.play();
        QCOMPARE(first.finishes, 1);
        QCOMPARE(second.starts, 1);
        QCOMPARE(second.finishes, 1);
        QVERIFY(f.voice->isEmpty());
    }

    void queueLimitRefusesThe25th()
    {
        Fixture f;
        for (int i = 0; i < 24; ++i)
            f.say(QString::number(i));
        test::LogTail log;
        Seen& late = f.say(QStringLiteral("too many"));
        // A refused line still gets both callbacks, at once, so a caller waiting for its finish is
        // not left hanging. It does not join the queue, which stays at 24.
        QCOMPARE(late.starts, 1);
        QCOMPARE(late.finishes, 1);
        QCOMPARE(f.voice->queueLength(), 24);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("voice: queue limit reached")});
    }

    void engineThatCannotStartHandsLineOver()
    {
        Fixture f;
        f.output.failStart = true;
        test::LogTail log;
        f.say(QStringLiteral("No speaker."));
        // Already handed over when say() returns, with no audio sent: the voice starts the output
        // before it has any data.
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("No speaker.")});
        QVERIFY(log.lines().contains(QStringLiteral("voice audio: test output refused")));
    }

    // As the Talk speech queue's line speaker, a line the voice cannot play
    // goes back whole to the queue's fallback: text, id and its callbacks.
    void lineSpeakerHandsBackWhatItCannotPlay()
    {
        Fixture f;
        f.output.failStart = true;
        // Takes the voice's handlers for itself, which is why this test calls speak() and not the
        // fixture's say().
        NaturalLineSpeaker speaker(*f.voice);
        QVERIFY(speaker.isAvailable());
        QList<LineSpeaker::Line> handedBack;
        speaker.setFallback([&](LineSpeaker::Line line) { handedBack << line; });
        const QUuid id = QUuid::createUuid();
        int starts = 0;
        int finishes = 0;
        QList<int> reveals;
        speaker.speak({QStringLiteral("No speaker."), id, [&] { ++starts; }, [&](int n) { reveals << n; },
                       [&] { ++finishes; }});
        QCOMPARE(handedBack.size(), 1);
        QCOMPARE(handedBack.first().text, QStringLiteral("No speaker."));
        QCOMPARE(handedBack.first().lineID, id);
        QVERIFY(handedBack.first().onReveal);
        // Called twice on purpose: the line handed back passes only the first start on to the
        // caller.
        handedBack.first().onStart();
        handedBack.first().onStart();
        handedBack.first().onReveal(4);
        handedBack.first().onFinish();
        QCOMPARE(starts, 1);
        QCOMPARE(reveals, QList<int>{4});
        QCOMPARE(finishes, 1);
        QVERIFY(!speaker.hasQueuedLines());
    }

    void withoutFallbackALineIsSkipped()
    {
        Fixture f;
        f.withFallback = false;
        // No token means no request, so the line fails with neither a stream nor a fallback. It
        // still starts and finishes, and the queue then goes idle.
        f.cloud.token.reset();
        Seen& a = f.say(QStringLiteral("Signed out."));
        QCOMPARE(a.starts, 1);
        QCOMPARE(a.finishes, 1);
        QVERIFY(f.lines.empty());
        QCOMPARE(f.idles, 1);
    }

    void contentTypeChoosesTheDecoder()
    {
        Fixture f;
        f.say(QStringLiteral("Not really MP3."));
        // Set before the first bytes, since the type decides how they are decoded.
        f.lines[0]->type = QStringLiteral("audio/mpeg");
        test::LogTail log;
        // Plain text has no byte with the high bit set, so it cannot hold an MP3 frame header.
        // Over 40,000 bytes would be well past the pre-buffer if they were taken for PCM.
        QByteArray junk;
        while (junk.size() < 40'000)
            junk += "not an mp3 frame at all ";
        f.send(0, junk);
        QCOMPARE(f.output.queuedCount(), size_t(0));
        QVERIFY(f.fallbackTexts.isEmpty());
        // Undecodable bytes alone do not give the line up; the end of the stream does, with
        // nothing decoded to play.
        f.end(0);
        QVERIFY(log.lines().contains(
            QStringLiteral("voice: the stream ended badly, using the system voice for this line")));
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("Not really MP3.")});
    }

    // One 401 asks the account once (two lines coalesce) and signs nobody
    // out here; 422 resets the voice choice.
    void refusedAnswers()
    {
        Fixture f;
        f.say(QStringLiteral("One."));
        f.say(QStringLiteral("Two."));
        f.end(0, StreamError{StreamError::Kind::service, 401, QStringLiteral("HTTP 401")});
        // Comes while the first account check is still pending, as the event loop has not run, so
        // no second check is started.
        f.end(1, StreamError{StreamError::Kind::service, 401, QStringLiteral("HTTP 401")});
        QCOMPARE(f.cloud.onRefreshAccount.count(), 1);
        QCOMPARE(f.cloud.sessionClears, 0);
        // The second line has failed too but waits its turn; it is handed over once the fallback
        // is done with the first.
        QCOMPARE(f.fallbackTexts, QStringList{QStringLiteral("One.")});
        f.fallbackDone();
        QCOMPARE(f.fallbackTexts, (QStringList{QStringLiteral("One."), QStringLiteral("Two.")}));
        f.say(QStringLiteral("Three."));
        f.end(2, StreamError{StreamError::Kind::service, 422, QStringLiteral("HTTP 422")});
        QCOMPARE(f.cloud.voiceFallbacks, 1);
        // A later 401, once the first check has answered, asks again.
        QTRY_COMPARE_WITH_TIMEOUT(f.cloud.refreshesAnswered, 1, 20000);
        QCOMPARE(f.cloud.onRefreshAccount.count(), 1);
        f.say(QStringLiteral("Four."));
        f.end(3, StreamError{StreamError::Kind::service, 401, QStringLiteral("HTTP 401")});
        QCOMPARE(f.cloud.onRefreshAccount.count(), 2);
    }

    void callbacksAfterThePlayerIsGone()
    {
        Fixture f;
        Seen& a = f.say(QStringLiteral("Gone."));
        f.send(0, pcm(20'000));
        // Keeps the record at hand to check after the reset that the voice destroyed its stream.
        const auto line = f.lines[0];
        f.voice.reset();
        QVERIFY(!line->alive);
        f.output.play();
        f.clock.advance(30);
        QCOMPARE(a.starts, 1);
        // Destroying the voice drops its lines without a finish, unlike stop(), and leaves no
        // timer waiting on the clock.
        QCOMPARE(a.finishes, 0);
        QCOMPARE(f.clock.pendingCount(), size_t(0));
    }
};

// The tests need an event loop for the account check's timer, but no GUI.
QTEST_GUILESS_MAIN(TestElevenVoice)
#include "tst_elevenvoice.moc"
