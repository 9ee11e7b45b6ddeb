/*
 * Drives a real TalkAssistant whose voice, cursor, clock, caption bar and turn handling are fakes,
 * and checks where spoken lines are shown and how hands-free events, dropped files and routine
 * results change its state. The fakes append what they are told to lists in World, and the tests
 * compare those lists with exact strings. Nothing happens by itself: a test calls the assistant,
 * then moves the voice with start, reach and finish, and time with clock.advance. Every test gets
 * a new World and a new assistant.
 */
#include "FakeClock.h"
#include "FakeSpeechSynthesizer.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include "store/Preferences.h"
#include "talk/TalkAssistant.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = AssistantController::State::Kind;
using State = AssistantController::State;
using Event = ConversationListener::Event;

namespace {

// Writes calls of different methods into one list, so a test can check their order as well as
// their arguments. The overrides with empty bodies leave no trace; a call to them can't make a
// comparison fail. Flags are written as 0 or 1.
class RecordingCursor final : public CompanionCursor {
public:
    void setEnabled(bool on) override { isOn = on; }
    void setMode(Mode) override {}
    bool enabled() const override { return isOn; }
    void showBubble(const QString& text, bool readingTime) override
    {
        calls << QStringLiteral("bubble %1 %2").arg(text).arg(readingTime);
    }
    void showSpokenCaption(const QUuid&, const QString& text) override { calls << QStringLiteral("caption ") + text; }
    void layoutBubble(const QString& text, int revealed) override
    {
        calls << QStringLiteral("layout %1 %2").arg(text).arg(revealed);
    }
    void endSpokenCaption(const QUuid&) override { calls << QStringLiteral("end"); }
    void goHome(double after) override { calls << QStringLiteral("home %1").arg(after); }
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>&) override {}
    void fly(const QRectF&, const std::optional<QString>&) override {}
    void present(Drawing) override {}
    void dropDrawings() override {}

    bool isOn = false;
    QStringList calls;
};

// Holds the state behind the assistant's services. Members are built in declaration order, and
// preferences asks folder for its path, so folder has to stay above it.
struct World {
    TempDataFolder folder;
    Preferences preferences{folder.file(QStringLiteral("preferences.conf"))};
    Settings settings;
    FakeClock clock;
    FakeSpeechSynthesizer voice;
    RecordingCursor cursor;
    QStringList bar, turns, typedPanels, cues;
    QList<QList<QUrl>> attachments;
    int prefetches = 0;
    bool streaming = false;
    std::shared_ptr<Latch> never = std::make_shared<Latch>();

    TalkAssistant::Services services()
    {
        settings.showCaptions = true;
        TalkAssistant::Services s;
        // The settings are fetched through a call instead of being handed over once, so a test can
        // still change them after the assistant is built, as routineResults does with
        // showCaptions. The lambdas here capture this, so the World must stay at its address and
        // outlive the assistant.
        s.settings = [this] { return settings; };
        s.preferences = &preferences;
        s.ears.makeListener = [] { return std::make_unique<ConversationListener>(ConversationListener::Services{}); };
        // The language never arrives, so the listener never starts.
        s.ears.cloudLanguage = [this](QString) -> QCoro::Task<std::optional<QString>> {
            co_await never->wait();
            co_return std::nullopt;
        };
        s.output.systemVoice = &voice;
        s.output.cursor = &cursor;
        s.output.playCue = [this](SoundCues::Cue cue) { cues << QString::number(int(cue)); };
        s.output.captionBar.show = [this](QString text) { bar << QStringLiteral("show ") + text; };
        s.output.captionBar.reveal = [this](int count) { bar << QStringLiteral("reveal %1").arg(count); };
        s.output.captionBar.finish = [this](double after) { bar << QStringLiteral("finish %1").arg(after); };
        s.output.captionBar.showWhole = [this](QString text) { bar << QStringLiteral("whole ") + text; };
        s.turns.performTurn = [this](const QString& q) { turns << q; };
        s.turns.replyStreaming = [this] { return streaming; };
        s.turns.prefetchContext = [this](int, bool) { ++prefetches; };
        s.turns.setAttachments = [this](QList<QUrl> files) { attachments << files; };
        s.turns.showTypedQuestion = [this] { typedPanels << QStringLiteral("shown"); };
        s.turns.frontAppID = [] { return QStringLiteral("firefox"); };
        // Sleeping, steady time, wall time and delayed work all run off the one fake clock, so a
        // single advance moves them together. The wall time adds the fake seconds as milliseconds:
        // 1.5 becomes 1500.
        s.clock.sleep = [this](double seconds) { return clock.sleep(seconds); };
        s.clock.steady = [this] { return clock.now(); };
        s.clock.now = [this] { return QDateTime(QDate(2026, 12, 19), QTime(6, 0)).addMSecs(qint64(clock.now() * 1000)); };
        s.clock.after = [this](double seconds, std::function<void()> work) { clock.after(seconds, std::move(work)); };
        return s;
    }
};

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT

    TempDataFolder m_logFolder;
    std::unique_ptr<World> w;
    std::unique_ptr<TalkAssistant> a;

    void bottom(bool on) { w->preferences.setBool(QStringLiteral("captionsAtBottom"), on); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logFolder.path())); }

    void init()
    {
        w = std::make_unique<World>();
        a = std::make_unique<TalkAssistant>(w->services());
    }

    void cleanup()
    {
        // The assistant goes first because it holds pointers to World's preferences, voice and
        // cursor, and callbacks into World.
        a.reset();
        w.reset();
    }

    // Each destination gets the line at its start, the spoken count as the
    // voice goes on, and its end.
    void destinations_data()
    {
        QTest::addColumn<bool>("atBottom");
        QTest::addColumn<bool>("cursorOn");
        QTest::addColumn<QStringList>("bar");
        QTest::addColumn<QStringList>("cursor");
        QTest::addColumn<QStringList>("messages");
        // The bar wins when captionsAtBottom is set, even with the cursor on; otherwise the cursor
        // shows the line if it is on, and the assistant's message state does if it isn't. The
        // cursor is told "end" in all three rows, even where it never showed a caption.
        QTest::newRow("caption bar") << true << true
                                     << QStringList{"show Open the tab", "reveal 8", "reveal 12", "finish 0.8"}
                                     << QStringList{"end"} << QStringList{};
        QTest::newRow("cursor")
            << false << true << QStringList{}
            << QStringList{"caption Open the tab", "layout Open the tab 8", "layout Open the tab 12", "end"}
            << QStringList{};
        QTest::newRow("message") << false << false << QStringList{} << QStringList{"end"}
                                 << QStringList{"", "Open the", "Open the tab"};
    }

    void destinations()
    {
        QFETCH(bool, atBottom);
        QFETCH(bool, cursorOn);
        QFETCH(QStringList, bar);
        QFETCH(QStringList, cursor);
        QFETCH(QStringList, messages);
        bottom(atBottom);
        w->cursor.isOn = cursorOn;
        QStringList seen;
        connect(a.get(), &AssistantController::stateChanged, this, [&] {
            if (a->state().kind == Kind::message)
                seen << a->state().text;
        });
        // The voice numbers its lines from 1 in the order they were spoken. reach(1, 5, 3) reports
        // the word at offset 5 with length 3, so 5 + 3 = 8 characters are revealed: "Open the".
        // Finishing reveals all 12.
        a->speakLine(QStringLiteral("Open the tab"), {});
        w->voice.start(1);
        w->voice.reach(1, 5, 3);
        w->voice.finish(1);
        QCOMPARE(w->bar, bar);
        // Just the leading calls are compared, because more can follow once the voice goes idle,
        // such as the cursor's trip home.
        QCOMPARE(w->cursor.calls.mid(0, cursor.size()), cursor);
        QCOMPARE(seen, messages);
    }

    void aReplacedCaptionIgnoresTheOldLine()
    {
        bottom(true);
        a->speakLine(QStringLiteral("First line"), {});
        a->speakLine(QStringLiteral("Second line"), {});
        w->voice.start(1);
        w->voice.start(2); // the newer line owns the caption now
        w->voice.reach(1, 0, 5);
        w->voice.finish(1);
        QCOMPARE(w->bar, (QStringList{"show First line", "show Second line"}));
    }

    void aGuideCardKeepsItsState()
    {
        // With neither the bar nor the cursor switched on by this test, a caption would otherwise
        // be a candidate for the message state. That would replace the walkthrough, so both spoken
        // and unspoken captions have to leave the state alone.
        a->setState(State::of(Kind::walkthrough));
        a->speakLine(QStringLiteral("Next, press Save"), {});
        w->voice.start(1);
        w->voice.reach(1, 0, 4);
        QCOMPARE(a->state().kind, Kind::walkthrough);
        a->showCaption(QStringLiteral("I couldn't find it."));
        QCOMPARE(a->state().kind, Kind::walkthrough);
        bottom(true);
        a->showCaption(QStringLiteral("Shown whole."));
        QCOMPARE(w->bar.last(), QStringLiteral("whole Shown whole."));
        QCOMPARE(a->state().kind, Kind::walkthrough);
    }

    void goingIdle()
    {
        LogTail log;
        // A silent voice doesn't mean the answer is over while the reply still streams, so the
        // cursor must not be sent home yet. Once streaming has ended, the same idle report sends
        // it home, and the answer stays for about 4 seconds: still there at 3.9, gone at 4.1.
        w->streaming = true;
        a->speakLine(QStringLiteral("Part one."), {});
        w->voice.finish(1);
        QVERIFY(log.lines().contains(QStringLiteral("talk: voice idle while the answer is still coming, waiting for the rest")));
        QVERIFY(!w->cursor.calls.contains(QStringLiteral("home 1.2")));
        w->streaming = false;
        a->setState(State::of(Kind::answer, QStringLiteral("Part one.")));
        a->speechWentIdle();
        QVERIFY(w->cursor.calls.contains(QStringLiteral("home 1.2")));
        w->clock.advance(3.9);
        QCOMPARE(a->state().kind, Kind::answer);
        w->clock.advance(0.2);
        QCOMPARE(a->state().kind, Kind::idle);
    }

    void handsFreeStarts()
    {
        a->toggleHandsFree();
        QVERIFY(a->isHandsFree());
        // Speech heard while a question is being worked on must not disturb that turn, so the
        // state stays and no context is fetched. Over a finished answer the same event switches to
        // listening and prefetches once.
        a->setState(State::of(Kind::thinking, QStringLiteral("…")));
        a->handleHandsFreeEvent(Event::started());
        QCOMPARE(a->state().kind, Kind::thinking);
        QCOMPARE(w->prefetches, 0);
        a->setState(State::of(Kind::answer, QStringLiteral("Earlier.")));
        a->handleHandsFreeEvent(Event::started());
        QCOMPARE(a->state().kind, Kind::listening);
        QCOMPARE(w->prefetches, 1);
    }

    void handsFreeLevelsKeepTheirLength()
    {
        const qsizetype length = a->levels().size();
        a->handleHandsFreeEvent(Event::levelEvent(0.7f));
        // A new level goes in at the end while the length stays the same, so an old one has to
        // make room.
        QCOMPARE(a->levels().size(), length);
        QCOMPARE(a->levels().last(), 0.7f);
    }

    void handsFreeUtterancesAreAsked()
    {
        LogTail log;
        a->handleHandsFreeEvent(Event::utterance(QStringLiteral("what is this")));
        QCOMPARE(a->state(), State::of(Kind::thinking, QStringLiteral("Looking at your screen\u2026")));
        // The thinking state is set at once, but the turn is checked after the clock has moved.
        // The log line gives the length of the utterance, 12, and not its words.
        w->clock.advance(0.1);
        QCOMPARE(w->turns, QStringList{QStringLiteral("what is this")});
        QVERIFY(log.lines().contains(QStringLiteral("hands-free: heard 12 characters")));
    }

    void bargeInStopsTheVoice()
    {
        LogTail log;
        int finished = 0, held = 0;
        // The first line is playing and the second is held back. Interrupting must run the finish
        // callback of the first exactly once, so whoever waits for it goes on, and drop the second
        // without running either of its callbacks, both of which count into held.
        a->speech().speak(SpeechQueue::Line{QStringLiteral("Long answer"), QUuid::createUuid(), {}, {},
                                            [&finished] { ++finished; }});
        a->speech().hold();
        a->speech().speak(SpeechQueue::Line{QStringLiteral("Held"), QUuid::createUuid(), [&held] { ++held; }, {},
                                            [&held] { ++held; }});
        w->voice.start(1);
        a->handleHandsFreeEvent(Event::bargeIn());
        QCOMPARE(finished, 1);
        QCOMPARE(held, 0);
        QVERIFY(w->voice.stops >= 1);
        QVERIFY(!a->speech().isSpeaking());
        QVERIFY(log.lines().contains(QStringLiteral("hands-free: interrupted")));
    }

    void aFailedListenerEndsHandsFree()
    {
        a->toggleHandsFree();
        a->handleHandsFreeEvent(Event::failed(QStringLiteral("The microphone went away.")));
        QVERIFY(!a->isHandsFree());
        QCOMPARE(a->state(), State::of(Kind::message, QStringLiteral("The microphone went away.")));
        // One cue in total, counting both switching hands-free on and the failure.
        QCOMPARE(w->cues.size(), 1);
        QTest::qWait(0); // the listener is released once its report returns
    }

    void fiveDropsKeepThree()
    {
        LogTail log;
        QList<QUrl> files;
        for (const char* name : {"a.txt", "b.pdf", "c.md", "d.txt", "e.txt"})
            files << QUrl::fromLocalFile(QStringLiteral("/tmp/") + QLatin1String(name));
        w->cursor.isOn = true;
        a->filesDropped(files);
        // The first three files are kept in the order they were dropped, and the bubble names just
        // those. The 0 at its end is the readingTime flag, false.
        QCOMPARE(w->attachments.last(), files.mid(0, 3));
        QCOMPARE(w->cursor.calls, QStringList{QStringLiteral("bubble Got a.txt, b.pdf, c.md. Ask me about it. 0")});
        QCOMPARE(w->typedPanels.size(), 1);
        QVERIFY(log.lines().contains(QStringLiteral("talk: 3 file(s) dropped on the notch")));

        // Web addresses only: the earlier files are cleared, nothing shows.
        a->filesDropped({QUrl(QStringLiteral("https://example.org/a.pdf"))});
        QVERIFY(w->attachments.last().isEmpty());
        QCOMPARE(w->typedPanels.size(), 1);
    }

    void routineResults_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<double>("seconds");
        // Both rows come to 14 characters a second: 140 / 14 = 10 and 700 / 14 = 50.
        QTest::newRow("140") << 140 << 10.0;
        QTest::newRow("700") << 700 << 50.0;
    }

    void routineResults()
    {
        QFETCH(int, characters);
        QFETCH(double, seconds);
        const QString text(characters, u'x');
        w->settings.showCaptions = false;
        a->showRoutineMessage(QStringLiteral("Morning news"), text);
        // The title is put before the text on screen, but the spoken line and the remembered
        // answer hold the text alone.
        QCOMPARE(a->state(), State::of(Kind::answer, QStringLiteral("Morning news: ") + text));
        QCOMPARE(a->lastAnswer(), text);
        QCOMPARE(w->voice.spoken.size(), 1);
        QCOMPARE(w->voice.spoken[0].text, text);
        w->voice.finish(1);
        // The checks sit half a second before the limit and a tenth after it: for 10 seconds, at
        // 9.5 and 10.1.
        w->clock.advance(seconds - 0.5);
        QCOMPARE(a->state().kind, Kind::answer);
        w->clock.advance(0.6);
        QCOMPARE(a->state().kind, Kind::idle);
    }
};

QTEST_GUILESS_MAIN(CaptionsTest)
#include "tst_captions.moc"
