/*
 * Drives a TalkAssistant through key holds, typed questions, agent runs and spoken answers without
 * a microphone, a voice or real time. Each test gets a new World, whose callbacks either feed the
 * assistant from plain fields or record what it asked for. A test sets those fields, calls the
 * assistant, advances the fake clock so that waits and deadlines run out, and compares the
 * records. The callbacks point back into the World, so the assistant has to be destroyed first.
 * Waits are usually checked just before and just after their limit, which pins the limit without
 * real sleeping.
 */
#include "FakeClock.h"
#include "FakeSpeechCapture.h"
#include "FakeSpeechSynthesizer.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include "kit/CopyOf.h"
#include "speech/DescribedError.h"
#include "store/Preferences.h"
#include "talk/TalkAssistant.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = AssistantController::State::Kind;
using Cue = SoundCues::Cue;
using Purpose = TalkAssistant::Purpose;

// Lets a Cue be a test data column, as hearing_data() and hearing() use it.
Q_DECLARE_METATYPE(Cue)

namespace {

// Everything the assistant reaches, recorded.
struct World {
    // Declared ahead of the preferences because members are built in this order and the
    // preferences path comes from this folder; on destruction the folder goes last.
    TempDataFolder folder;
    Preferences preferences{folder.file(QStringLiteral("preferences.conf"))};
    Settings settings;
    FakeClock clock;
    FakeSpeechCapture recognizer;
    FakeSpeechCapture recorder;
    FakeSpeechSynthesizer voice;

    // Without a value there is no cloud language, and the assistant then neither asks for a
    // recording nor calls the cloud.
    std::optional<QString> cloudCode;
    bool onDevice = true;
    std::optional<QString> cloudText; // none: the cloud fails
    int cloudCalls = 0;
    bool silent = false;
    bool quiet = false;
    int strokes = 0;
    bool drawing = false;
    // Empty means the browser has never polled, which is different from an old poll.
    std::optional<QDateTime> lastPoll;
    QString front;
    bool signedIn = true;

    QList<Cue> cues;
    QStringList captions;
    QStringList turns;
    QStringList writes;
    QStringList desktopAgents;
    QStringList browserAgents;
    QStringList jobs;
    QStringList notes;
    int silentTakes = 0;
    int boardClears = 0;
    int prewarms = 0;
    QList<std::pair<int, bool>> prefetches;  // listen generation, early

    // Every callback captures this World, so the World must outlive whoever holds the result. The
    // fields are read at call time, which lets a test change `quiet` or `strokes` after the
    // assistant was built. Tests that need one different service call this again, replace that
    // entry and build a new assistant.
    TalkAssistant::Services services()
    {
        TalkAssistant::Services s;
        s.settings = [this] { return settings; };
        s.preferences = &preferences;
        s.ears.recognizer = &recognizer;
        s.ears.recorder = &recorder;
        s.ears.cloudLanguage = [this](QString) -> QCoro::Task<std::optional<QString>> { co_return copyOf(cloudCode); };
        s.ears.onDeviceAuthorized = [this](QString) -> QCoro::Task<bool> { co_return copyOf(onDevice); };
        s.ears.cloudTranscribe = [this](QByteArray, QString, QString) -> QCoro::Task<QString> {
            ++cloudCalls;
            // An empty string is still a successful reply that heard nothing; just a missing value
            // throws. hearing() relies on the two being distinct.
            if (!cloudText)
                throw DescribedError(QStringLiteral("The cloud is down."));
            co_return copyOf(*cloudText);
        };
        s.ears.inputDeviceUIDs = [] { return QStringList{QStringLiteral("usb-mic")}; };
        s.ears.noteSilentTake = [this] { ++silentTakes; };
        s.output.systemVoice = &voice;
        s.output.outputIsSilent = [this] { return silent; };
        s.output.shouldStayQuiet = [this] { return quiet; };
        s.output.playCue = [this](Cue cue) { cues << cue; };
        s.output.showBubble = [this](const QString& text, std::optional<double>) { captions << text; };
        s.drawing.isDrawing = [this] { return drawing; };
        s.drawing.hasMarks = [] { return false; };
        // penOut and clear change the same flag that isDrawing reads, so the assistant sees the
        // effect of its own calls.
        s.drawing.penOut = [this] { drawing = true; };
        s.drawing.clear = [this] {
            drawing = false;
            ++boardClears;
        };
        s.drawing.meaningfulStrokes = [this] { return strokes; };
        s.turns.performTurn = [this](const QString& q) { turns << q; };
        s.turns.writeFromTalk = [this](const QString& w) { writes << w; };
        s.turns.startBackgroundJob = [this](QString title, QString brief, std::optional<Helper>, QByteArray,
                                            std::optional<QString>) {
            // Title and brief are joined with a bar so that one string checks both; a job without
            // a brief ends in the bar, as in "Morning paper|".
            jobs << title + QLatin1Char('|') + brief;
            return JobStartOutcome::ofStart();
        };
        s.turns.addProfileNote = [this](const QString& note) { notes << note; };
        s.turns.prewarmOffline = [this] { ++prewarms; };
        s.turns.prefetchContext = [this](int generation, bool early) { prefetches.append({generation, early}); };
        s.turns.canUseAgent = [this] { return signedIn; };
        s.turns.browserLastPoll = [this] { return lastPoll; };
        s.turns.frontAppID = [this] { return front; };
        s.turns.runDesktopAgent = [this](const QString& task) { desktopAgents << task; };
        s.turns.runBrowserAgent = [this](const QString& task) { browserAgents << task; };
        s.clock.sleep = [this](double seconds) { return clock.sleep(seconds); };
        s.clock.steady = [this] { return clock.now(); };
        // Wall time is a fixed date plus the fake clock, so it moves in step with the steady time:
        // advancing 10 s makes both 10 s later, whatever the day the tests run.
        s.clock.now = [this] { return QDateTime(QDate(2026, 12, 19), QTime(6, 0)).addMSecs(qint64(clock.now() * 1000)); };
        s.clock.after = [this](double seconds, std::function<void()> work) { clock.after(seconds, std::move(work)); };
        // No notch tour runs here for a hold to end.
        s.stopNotchTour = [] {};
        return s;
    }

    // Captions shown neither at the bottom nor by the cursor: the
    // assistant's message, which the island shows.
    void watchCaptions(TalkAssistant& assistant)
    {
        // The assistant is also the context object, so the connection ends with it and a rebuilt
        // assistant must be watched again. Messages land in the same list as bubbles, so a line
        // shown both ways would count twice.
        QObject::connect(&assistant, &AssistantController::stateChanged, &assistant, [this, &assistant] {
            if (assistant.state().kind == Kind::message && !assistant.state().text.isEmpty())
                captions << assistant.state().text;
        });
    }
};

} // namespace

class AssistantTest : public QObject {
    Q_OBJECT

    TempDataFolder m_logFolder;
    // The World is declared before the assistant so that member destruction also takes the
    // assistant first.
    std::unique_ptr<World> w;
    std::unique_ptr<TalkAssistant> a;

    // Moves time just enough for very short waits to finish while staying far below the limits the
    // tests measure, which run from about half a second to 20 s.
    void settle() { w->clock.advance(0.05); }

    // A hold with these words, released and heard.
    void hold(const QString& words, double seconds = 1.0)
    {
        a->startListening(Purpose::talk);
        settle();
        // The result is put in place before the key-up that asks for it. It carries no recording,
        // so with the default World the words go on as the recognizer heard them, even for a hold
        // longer than 0.5 s.
        w->recognizer.result = {words, seconds, std::nullopt};
        a->stopListening();
        settle();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logFolder.path())); }

    void init()
    {
        // Qt Test runs this before each test function and each data row, so no row sees what
        // another one recorded.
        w = std::make_unique<World>();
        a = std::make_unique<TalkAssistant>(w->services());
        w->watchCaptions(*a);
    }

    void cleanup()
    {
        // The assistant holds callbacks and pointers into the World, so it must go while the World
        // still exists.
        a.reset();
        w.reset();
        // The handler is shared by the whole class and may capture a test's local variable; left
        // set, it would also claim the words of the following tests.
        TalkAssistant::heardTextHandler() = nullptr;
    }

    void freshAssistant()
    {
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(a->caption().isEmpty());
        QCOMPARE(a->levels(), QList<float>(22, 0.0f));
        QCOMPARE(a->purpose(), Purpose::talk);
        QCOMPARE(TalkAssistant::current(), a.get());
    }

    void holdStartsListeningAndKeyUpAsksTheQuestion()
    {
        LogTail log;
        a->startListening(Purpose::talk);
        settle();
        QCOMPARE(a->state().kind, Kind::listening);
        QCOMPARE(w->recognizer.starts, 1);
        QVERIFY(w->recognizer.running);
        QVERIFY(w->recognizer.lastOptions.liveText);
        QCOMPARE(w->cues, QList<Cue>{Cue::start});
        QCOMPARE(w->prewarms, 1);
        w->recognizer.result = {QStringLiteral("what is on my screen"), 1.2, std::nullopt};
        a->stopListening();
        // Compared before the clock moves, so stopListening() itself has to switch to thinking and
        // may not leave it to a later step.
        QCOMPARE(a->state(), AssistantController::State::of(Kind::thinking, QStringLiteral("Looking at your screen…")));
        settle();
        QCOMPARE(w->turns, QStringList{QStringLiteral("what is on my screen")});
        QCOMPARE(w->cues, (QList<Cue>{Cue::start, Cue::stop}));
        const QStringList lines = log.lines();
        QVERIFY(lines.contains(QStringLiteral("talk: listening (talk)")));
        // "what is on my screen" has 20 characters; the log line gives the length of what was
        // heard, not the words.
        QVERIFY(lines.contains(QStringLiteral("assistant heard 20 characters (talk)")));
        QVERIFY(lines.contains(QStringLiteral("talk: speech ready in 0ms")));
    }

    // Strokes drawn during the hold go with the screenshot: the screen is
    // gathered again at key-up; a hold that drew nothing keeps the first.
    void newStrokesGatherTheScreenAgain_data()
    {
        QTest::addColumn<int>("strokesAtKeyUp");
        QTest::addColumn<int>("gatherings");
        QTest::newRow("nothing drawn") << 0 << 1;
        QTest::newRow("drew two strokes") << 2 << 2;
    }

    void newStrokesGatherTheScreenAgain()
    {
        QFETCH(int, strokesAtKeyUp);
        QFETCH(int, gatherings);
        w->drawing = true;
        a->startListening(Purpose::talk);
        settle();
        // Both gatherings have to carry this generation, since key-up still belongs to the same
        // hold. The flag tells them apart: true for the one at key-down, false for the one at
        // key-up.
        const int generation = a->listenGeneration();
        w->strokes = strokesAtKeyUp;
        w->recognizer.result = {QStringLiteral("what is this"), 1.0, std::nullopt};
        a->stopListening();
        settle();
        QCOMPARE(w->prefetches.size(), gatherings);
        QCOMPARE(w->prefetches.first(), std::make_pair(generation, true));
        if (gatherings == 2)
            QCOMPARE(w->prefetches.last(), std::make_pair(generation, false));
    }

    void keyDownWhileBusyIsIgnored()
    {
        // No event turn is set, so this thinking state belongs to the user's own question and the
        // press must leave no trace: same run, same generation, no cue, no log line.
        a->setState(AssistantController::State::of(Kind::thinking, QStringLiteral("Looking at your screen…")));
        const int run = a->talkRun();
        const int generation = a->listenGeneration();
        LogTail log;
        a->startListening(Purpose::talk);
        settle();
        QCOMPARE(a->state().kind, Kind::thinking);
        QCOMPARE(a->talkRun(), run);
        QCOMPARE(a->listenGeneration(), generation);
        QVERIFY(w->cues.isEmpty());
        QCOMPARE(w->recognizer.starts, 0);
        QVERIFY(log.lines().isEmpty());
    }

    void keyDownInterruptsAJobTurn()
    {
        a->setState(AssistantController::State::of(Kind::thinking, QStringLiteral("…")));
        // The event turn is what makes this thinking state interruptible; in
        // keyDownWhileBusyIsIgnored() the same kind of state without it refuses the press. The new
        // hold raises the run by one and clears the mark.
        a->setEventTurn(3);
        const int run = a->talkRun();
        a->startListening(Purpose::talk);
        QCOMPARE(a->state().kind, Kind::listening);
        QCOMPARE(a->talkRun(), run + 1);
        QVERIFY(!a->eventTurn());
    }

    void keyDownAnswersAWaitingAgent()
    {
        // The outer optional tells whether the callback ran, the inner one whether it got words. A
        // single optional could not tell "not called" from "called with no answer".
        std::optional<std::optional<QString>> answer;
        a->setState(AssistantController::State::of(Kind::question, QStringLiteral("Which account?")));
        a->awaitAgentAnswer([&answer](std::optional<QString> words) { answer = words; });
        const int run = a->talkRun();
        hold(QStringLiteral("the work one"));
        // The answer belongs to the work already under way, so the hold neither begins a new run
        // nor sends its words as a question.
        QCOMPARE(a->talkRun(), run);
        QVERIFY(answer);
        QCOMPARE(answer->value_or(QString()), QStringLiteral("the work one"));
        QVERIFY(w->turns.isEmpty());
    }

    void hearing_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("macText");
        QTest::addColumn<QVariant>("cloudText"); // invalid: the cloud fails
        QTest::addColumn<int>("cloudCalls");
        QTest::addColumn<QString>("question"); // empty: a message instead
        QTest::addColumn<QString>("message");
        QTest::addColumn<Cue>("cue");

        // This row and the next enclose the shortest recording worth sending: 0.4 s stays local
        // with no cloud call, while 0.5 s already makes one, so the limit itself is included.
        QTest::newRow("0.4 s keeps the words heard here")
            << 0.4 << true << true << "hello there" << QVariant("cloud words") << 0 << "hello there" << "" << Cue::stop;
        QTest::newRow("0.5 s goes to the cloud")
            << 0.5 << true << true << "hello there" << QVariant("hello, there") << 1 << "hello, there" << "" << Cue::stop;
        // A valid but empty QVariant makes the cloud succeed with no text, and the local words
        // then win. In the next row the invalid QVariant makes it fail, with the same result for
        // the user.
        QTest::newRow("empty cloud text keeps ours")
            << 2.0 << true << true << "hello there" << QVariant("") << 1 << "hello there" << "" << Cue::stop;
        QTest::newRow("cloud failure falls back")
            << 2.0 << true << true << "hello there" << QVariant() << 1 << "hello there" << "" << Cue::stop;
        // With no local words to fall back on, the cloud's own error text becomes the message and
        // the error cue plays.
        QTest::newRow("cloud failure with nothing heard")
            << 2.0 << true << true << "" << QVariant() << 1 << "" << "The cloud is down." << Cue::error;
        // The cloud text is set but must never surface, which the expected count of 0 calls
        // confirms.
        QTest::newRow("not signed in: no cloud")
            << 2.0 << true << false << "hello there" << QVariant("x") << 0 << "hello there" << "" << Cue::stop;
        QTest::newRow("nothing heard")
            << 2.0 << false << false << "" << QVariant() << 0 << "" << "I didn't catch that" << Cue::nothingHeard;
    }

    void hearing()
    {
        QFETCH(double, seconds);
        QFETCH(bool, recorded);
        QFETCH(bool, signedIn);
        QFETCH(QString, macText);
        QFETCH(QVariant, cloudText);
        QFETCH(int, cloudCalls);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QFETCH(Cue, cue);
        // For this table being signed in means having a cloud language. World::signedIn is a
        // separate field that decides about agents and keeps its default here.
        if (signedIn)
            w->cloudCode = QStringLiteral("en");
        if (cloudText.isValid())
            w->cloudText = cloudText.toString();
        LogTail log;
        a->startListening(Purpose::talk);
        settle();
        // Audio is requested at key-down exactly when the cloud could use it, so the choice is
        // made before anyone knows how long the hold will be.
        QCOMPARE(w->recognizer.lastOptions.recordAudio, signedIn);
        w->recognizer.result = {macText, seconds,
                                recorded ? std::optional<QByteArray>(QByteArray("RIFF")) : std::nullopt};
        a->stopListening();
        settle();
        QCOMPARE(w->cloudCalls, cloudCalls);
        QCOMPARE(w->turns, question.isEmpty() ? QStringList{} : QStringList{question});
        if (!message.isEmpty()) {
            QCOMPARE(a->state(), AssistantController::State::of(Kind::message, message));
            // A message clears itself: about 5 s after it appeared the assistant must be idle
            // without further input.
            w->clock.advance(5.1);
            QCOMPARE(a->state().kind, Kind::idle);
        }
        QCOMPARE(w->cues.last(), cue);
        // The log is compared for two rows only, where the visible result alone would not show
        // whether the cloud answered with nothing or failed.
        if (QTest::currentDataTag() == QLatin1String("empty cloud text keeps ours"))
            QVERIFY(log.lines().contains(QStringLiteral("talk: cloud ears heard 0 characters from 2.0s")));
        if (QTest::currentDataTag() == QLatin1String("cloud failure falls back"))
            QVERIFY(log.lines().contains(
                QStringLiteral("talk: cloud ears failed (The cloud is down.); using this computer's words")));
    }

    void hearingDeadline()
    {
        a->startListening(Purpose::talk);
        settle();
        // Keeps the recognizer from delivering its result, so nothing but the deadline can end the
        // thinking state.
        w->recognizer.holdFinish = true;
        const int generation = a->listenGeneration();
        a->stopListening();
        // 19.9 s after key-up the assistant still waits, and at 20.1 s it has given up, which
        // places the deadline at 20 s.
        w->clock.advance(19.9);
        QCOMPARE(a->state().kind, Kind::thinking);
        w->clock.advance(0.2);
        QCOMPARE(a->state(),
                 AssistantController::State::of(Kind::message,
                                                QStringLiteral("I couldn't hear that clearly. Hold the keys and try again.")));
        QCOMPARE(w->cues.last(), Cue::nothingHeard);
        QVERIFY(!w->recognizer.running);
        // The deadline has to close the hold completely: microphone off, generation moved on, take
        // counted as silent, and no question sent.
        QVERIFY(a->listenGeneration() > generation);
        QCOMPARE(w->silentTakes, 1);
        QVERIFY(w->turns.isEmpty());
    }

    void startFailureEndsTheHold()
    {
        w->recognizer.startFailure = QStringLiteral("The microphone is busy.");
        a->startListening(Purpose::talk);
        settle();
        QCOMPARE(a->state(), AssistantController::State::of(Kind::message, QStringLiteral("The microphone is busy.")));
        QCOMPARE(w->cues.last(), Cue::error);
    }

    void stopEverythingClosesTheMicrophone()
    {
        // Starts as true so that the later check can succeed only if the callback ran and said no.
        bool confirmed = true;
        QString outcome;
        a->awaitConfirmation([&confirmed](bool yes) { confirmed = yes; });
        a->runAgent(QStringLiteral("tidy my desktop"), false, [&outcome](bool ok, const QString& why) {
            outcome = (ok ? QStringLiteral("ok: ") : QStringLiteral("failed: ")) + why;
        });
        // Agent work may leave the assistant busy, and a busy assistant ignores the key, so the
        // state is set to idle before the hold.
        a->setState(AssistantController::State::idle());
        a->startListening(Purpose::talk);
        settle();
        QVERIFY(w->recognizer.running);
        a->stopEverything();
        QVERIFY(!w->recognizer.running);
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(!confirmed);
        QCOMPARE(outcome, QStringLiteral("failed: it was stopped"));
        // A late key-up or result of that hold does nothing.
        a->stopListening();
        // Gives leftover timers a second to fire; none of them may bring the ended hold back or
        // send its words.
        w->clock.advance(1);
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(w->turns.isEmpty());
    }

    void stopEverythingWhileHearingDropsTheWords()
    {
        a->startListening(Purpose::talk);
        settle();
        w->recognizer.holdFinish = true;
        a->stopListening();
        a->stopEverything();
        // The result arrives after everything was stopped. It has to be dropped, or a question the
        // user cancelled would still be asked.
        w->recognizer.release();
        w->clock.advance(1);
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(w->turns.isEmpty());
    }

    void circleWithoutAQuestion()
    {
        LogTail log;
        a->startListening(Purpose::talk);
        settle();
        w->strokes = 1;
        // A key-up with strokes but no words does not end the hold. The microphone stays open and
        // the caption asks for the question, all before the clock moves.
        a->stopListening();
        QVERIFY(a->awaitingQuestion());
        QCOMPARE(a->state().kind, Kind::listening);
        QCOMPARE(a->caption(), QStringLiteral("Ask about what you circled"));
        // The wait for a question lasts 10 s: still listening at 9.9 s, idle at 10.1 s. It ends
        // with the ordinary stop cue and no message, as nothing went wrong.
        w->clock.advance(9.9);
        QCOMPARE(a->state().kind, Kind::listening);
        w->clock.advance(0.2);
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(!w->recognizer.running);
        QCOMPARE(w->cues.last(), Cue::stop);
        QVERIFY(log.lines().contains(QStringLiteral("talk: no question for the circle")));
    }

    void circleThenAsk()
    {
        a->startListening(Purpose::talk);
        settle();
        w->strokes = 2;
        a->stopListening();
        w->clock.advance(3);
        // Live text restarts the silence count. The words come 3 s and 4 s after key-up; at 5.3 s
        // the silence is 1.3 s and the assistant still listens, at 5.5 s it is 1.5 s and the
        // question goes out.
        a->takeLiveText(QStringLiteral("what is"));
        w->clock.advance(1);
        a->takeLiveText(QStringLiteral("what is this"));
        w->clock.advance(1.3);
        QCOMPARE(a->state().kind, Kind::listening);
        // Set before the silence runs out, because here a timer finishes the capture and no key-up
        // follows to mark the moment.
        w->recognizer.result = {QStringLiteral("what is this"), 6, std::nullopt};
        QCOMPARE(w->turns.size(), 0);
        w->clock.advance(0.2);
        QVERIFY(!a->awaitingQuestion());
        QCOMPARE(w->turns, QStringList{QStringLiteral("what is this")});
    }

    void circleWaitEndsTwentySecondsAfterSpeechBegan()
    {
        a->startListening(Purpose::talk);
        settle();
        w->strokes = 1;
        a->stopListening();
        w->recognizer.result = {QStringLiteral("and this and this"), 20, std::nullopt};
        // New text every second keeps the silence count from ever running out. After 19 rounds the
        // clock is 19 s past key-up and the assistant is still listening.
        for (int second = 1; second < 20; ++second) {
            w->clock.advance(1.0);
            a->takeLiveText(QStringLiteral("and this").repeated(second));
        }
        QCOMPARE(a->state().kind, Kind::listening);
        // Now 20.05 s past key-up, with the last text only 1.05 s old. Silence cannot have ended
        // the wait yet, so the overall cap did.
        w->clock.advance(1.05);
        QCOMPARE(w->turns, QStringList{QStringLiteral("and this and this")});
    }

    void circleQuestionHeardByLevelsAndCloud()
    {
        // With no on-device recognition but a cloud language, the recorder takes the place of the
        // recognizer. No live text arrives then, so loudness has to show when the user speaks.
        w->onDevice = false;
        w->cloudCode = QStringLiteral("en");
        a->startListening(Purpose::talk);
        settle();
        QCOMPARE(w->recorder.starts, 1); // records for the cloud, levels decide
        w->strokes = 1;
        a->stopListening();
        w->clock.advance(9);
        // The quiet level comes first to give the loud one something to stand out from; speech is
        // judged against the room.
        a->takeLevel(0.05f); // the room
        a->takeLevel(0.9f);  // loud above it: speech
        w->recorder.result = {QStringLiteral(""), 20, QByteArray("RIFF")};
        w->cloudText = QStringLiteral("circled question");
        // This passes the 10 s mark counted from key-up: 9 + 1.3 = 10.3 s. The circle is not
        // dropped, because speech was noticed at 9 s and from then on only silence counts.
        w->clock.advance(1.3);
        QVERIFY(w->turns.isEmpty());
        w->clock.advance(0.2); // 1.4 s of silence after the speech
        QCOMPARE(w->turns, QStringList{QStringLiteral("circled question")});
    }

    void quietMicLevelsNeverCountAsSpeech()
    {
        // With this preference set, even a level of 0.95 does not count as speech, so the 10 s
        // wait runs out as if nobody had spoken.
        w->preferences.setBool(QStringLiteral("devQuietMic"), true);
        w->onDevice = false;
        w->cloudCode = QStringLiteral("en");
        a->startListening(Purpose::talk);
        settle();
        w->strokes = 1;
        a->stopListening();
        a->takeLevel(0.95f);
        w->clock.advance(10.1);
        QCOMPARE(a->state().kind, Kind::idle); // no speech: the circle was dropped
    }

    void pressingAgainWhileACircleWaitsKeepsListening()
    {
        a->startListening(Purpose::talk);
        settle();
        w->strokes = 1;
        a->stopListening();
        // Cleared by hand so that the later check proves the second press put the pen out again.
        w->drawing = false;
        const int generation = a->listenGeneration();
        a->startListening(Purpose::talk);
        QVERIFY(!a->awaitingQuestion());
        // Same generation and a single recognizer start: the press takes over the capture that is
        // already running, so nothing said in between is lost.
        QCOMPARE(a->listenGeneration(), generation);
        QVERIFY(w->drawing);
        QCOMPARE(w->recognizer.starts, 1);
    }

    // The drawing switch as the Shortcuts page stored it, read back after a
    // restart (QSettings then gives the text): a hold puts the pen out
    // only while the switch is on, and it is on until turned off.
    void theDrawingSwitchSurvivesARestart_data()
    {
        QTest::addColumn<int>("stored"); // -1: never set
        QTest::addColumn<bool>("penOut");
        QTest::newRow("turned off") << 0 << false;
        QTest::newRow("turned on") << 1 << true;
        QTest::newRow("never set") << -1 << true;
    }

    void theDrawingSwitchSurvivesARestart()
    {
        QFETCH(int, stored);
        QFETCH(bool, penOut);
        const QString path = w->folder.file(QStringLiteral("restarted.conf"));
        // The temporary ends with this statement, so no object has these settings open when
        // `restarted` reads the same path.
        if (stored >= 0)
            Preferences(path).setBool(QStringLiteral("drawWhileTalking"), stored == 1);
        Preferences restarted(path);
        TalkAssistant::Services services = w->services();
        services.preferences = &restarted;
        // Destroyed before the new one is built; assigning directly would have two assistants
        // alive for a moment, and TalkAssistant::current() can name only one.
        a.reset();
        a = std::make_unique<TalkAssistant>(services);
        a->startListening(Purpose::talk);
        settle();
        QCOMPARE(a->state().kind, Kind::listening);
        QCOMPARE(w->drawing, penOut);
        a->stopListening();
        settle();
    }

    void commands_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("agent") << "agent open my mail" << "mac agent: open my mail";
        // The job's title is made from its brief by capitalising the words: "compare desks"
        // becomes "Compare Desks", while the brief stays as spoken.
        QTest::newRow("job") << "job compare desks" << "job: Compare Desks|compare desks";
        QTest::newRow("remember") << "remember that I like tea" << "note: I like tea";
        QTest::newRow("draft") << "draft an email" << "write: draft an email";
        // A word that matches no command is passed on unchanged as a question.
        QTest::newRow("question") << "next" << "turn: next";
    }

    void commands()
    {
        QFETCH(QString, words);
        QFETCH(QString, outcome);
        hold(words);
        // The records are merged into one list, so words that reached two places, or none, fail
        // the comparison as well as words that reached the wrong one.
        QStringList outcomes;
        for (const QString& t : w->desktopAgents)
            outcomes << QStringLiteral("mac agent: ") + t;
        for (const QString& j : w->jobs)
            outcomes << QStringLiteral("job: ") + j;
        for (const QString& n : w->notes)
            outcomes << QStringLiteral("note: ") + n;
        for (const QString& x : w->writes)
            outcomes << QStringLiteral("write: ") + x;
        for (const QString& t : w->turns)
            outcomes << QStringLiteral("turn: ") + t;
        QCOMPARE(outcomes, QStringList{outcome});
        // The user held the key and said the task, so the agent need not ask before risky steps.
        // handsFreeAgentTasksConfirmRisky() covers the opposite case.
        QVERIFY(!a->agentMustConfirmRisky());
    }

    void commandRepliesAndTheirDismissal()
    {
        // The capital and the full stop do not keep the words from matching the command.
        hold(QStringLiteral("Start over."));
        QCOMPARE(a->state(), AssistantController::State::of(Kind::answer, QStringLiteral("Fresh start. What's next?")));
        QVERIFY(w->preferences.value(QStringLiteral("talkFreshSince")).toDouble() > 0);
        // The reply is still up while its line is unfinished. Once the first spoken line ends, 0.2
        // s more is enough to clear it.
        w->clock.advance(2.9);
        QCOMPARE(a->state().kind, Kind::answer);
        w->voice.finish(1);
        w->clock.advance(0.2);
        QCOMPARE(a->state().kind, Kind::idle);
    }

    void heardTextHandlerClaimsTheWords()
    {
        QStringList claimed;
        // The handler is asked before commands are looked for; otherwise these words would start
        // the desktop agent. Once claimed, they leave the assistant idle.
        TalkAssistant::heardTextHandler() = [&claimed](const QString& words) { claimed << words; };
        hold(QStringLiteral("agent open my mail"));
        QCOMPARE(claimed, QStringList{QStringLiteral("agent open my mail")});
        QVERIFY(w->desktopAgents.isEmpty());
        QCOMPARE(a->state().kind, Kind::idle);
    }

    void typedQuestions()
    {
        // Only white space is left out entirely: no state change and no cue.
        a->askTyped(QStringLiteral("  \n"));
        QCOMPARE(a->state().kind, Kind::idle);
        QVERIFY(w->cues.isEmpty());

        // The text is trimmed and then matches the wording that starts the paper job, which has no
        // brief. Written with a small m further down, the same words are an ordinary question.
        a->askTyped(QStringLiteral("  Make my morning paper\n"));
        QCOMPARE(w->jobs, QStringList{QStringLiteral("Morning paper|")});

        a->askTyped(QStringLiteral("make my morning paper"));
        QCOMPARE(a->state().kind, Kind::thinking);
        QVERIFY(a->typedNext());
        QCOMPARE(w->cues.last(), Cue::send);
        settle();
        QCOMPARE(w->turns, QStringList{QStringLiteral("make my morning paper")});
    }

    void typedTextAnswersAWaitingAgent()
    {
        std::optional<QString> answer;
        a->awaitAgentAnswer([&answer](std::optional<QString> words) { answer = words; });
        // The job wording is looked at before the waiting agent, so it is not mistaken for an
        // answer and the agent's callback stays pending.
        a->askTyped(QStringLiteral("Make my morning paper"));
        QVERIFY(!answer); // the job starts, the agent keeps waiting
        // Other typed text does answer the agent. It arrives trimmed and is not sent as a question
        // as well.
        a->askTyped(QStringLiteral("the blue one "));
        QCOMPARE(answer.value_or(QString()), QStringLiteral("the blue one"));
        settle();
        QVERIFY(w->turns.isEmpty());
    }

    void typedQuestionEndsAJobTurnOnce()
    {
        // Marks the current run as a job's turn. The typed question must end it once, raising the
        // run by exactly one and not by a second step for the question itself.
        a->setEventTurn(a->talkRun());
        const int run = a->talkRun();
        a->askTyped(QStringLiteral("what now"));
        QCOMPARE(a->talkRun(), run + 1);
        QVERIFY(!a->eventTurn());
    }

    void handsFreeAgentTasksConfirmRisky()
    {
        // The last argument marks words heard without a held key. Nobody confirmed them with a
        // press, so risky steps need a yes.
        a->handleHeard(QStringLiteral("agent empty the trash"), Purpose::talk, true);
        QCOMPARE(w->desktopAgents, QStringList{QStringLiteral("empty the trash")});
        QVERIFY(a->agentMustConfirmRisky());
    }

    void holdHint()
    {
        a->showHoldHint();
        QCOMPARE(a->state(), AssistantController::State::of(Kind::message, QStringLiteral("Vimsel is ready")));
        w->clock.advance(3.1);
        QCOMPARE(a->state().kind, Kind::idle);
        // Once there is a last answer, the hint repeats it in place of the ready text.
        a->noteLastAnswer(QStringLiteral("It is 12 degrees."));
        a->showHoldHint();
        QCOMPARE(a->state().text, QStringLiteral("Last: It is 12 degrees."));
        a->startListening(Purpose::talk);
        // During a hold the hint must give way, or it would replace the listening state.
        a->showHoldHint();
        QCOMPARE(a->state().kind, Kind::listening);
    }

    void modelWrittenAgentTasksConfirmRisky()
    {
        a->askTyped(QStringLiteral("agent delete the old files"), AssistantController::AskOrigin::suggestionStrip);
        settle();
        QCOMPARE(w->desktopAgents, QStringList{QStringLiteral("delete the old files")});
        QVERIFY(a->agentMustConfirmRisky());
        // The flag follows the newest task: a suggestion sets it, and a task the user typed clears
        // it again.
        a->askTyped(QStringLiteral("agent rename it"));
        settle();
        QVERIFY(!a->agentMustConfirmRisky());
    }

    void agentChoice_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("pollAge"); // seconds; -1: never polled
        QTest::addColumn<QString>("front");
        QTest::addColumn<bool>("browser");
        QTest::newRow("web task, 10 s") << "book a table for two" << 10 << "" << true;
        // The poll may be up to and including 30 s old; at 31 s the browser counts as gone and the
        // desktop agent takes the same task.
        QTest::newRow("web task, exactly 30 s") << "book a table for two" << 30 << "" << true;
        QTest::newRow("web task, 31 s") << "book a table for two" << 31 << "" << false;
        // The wording alone does not point to the web, as the next row's similar task shows; a
        // browser in front with a fresh poll decides it.
        QTest::newRow("browser in front") << "rename the tab" << 5 << "com.google.Chrome" << true;
        QTest::newRow("desktop task") << "rename the file" << 5 << "org.gnome.Nautilus" << false;
        QTest::newRow("never polled") << "search the web for cats" << -1 << "" << false;
    }

    void agentChoice()
    {
        QFETCH(QString, task);
        QFETCH(int, pollAge);
        QFETCH(QString, front);
        QFETCH(bool, browser);
        w->front = front;
        // The age is counted back from the fake date, since the assistant compares against that
        // clock and not the real one. A negative age leaves the poll time empty.
        if (pollAge >= 0)
            w->lastPoll = w->services().clock.now().addSecs(-pollAge);
        a->runAgent(task, false, {});
        QCOMPARE(w->browserAgents.size(), browser ? 1 : 0);
        QCOMPARE(w->desktopAgents.size(), browser ? 0 : 1);
    }

    void agentRunsReplaceEachOther()
    {
        QStringList outcomes;
        // The outcome is the flag as a digit followed by the reason, so "0replaced by another
        // task" is a failure with that reason.
        a->runAgent(QStringLiteral("one"), false, [&](bool ok, const QString& why) { outcomes << QString::number(ok) + why; });
        a->runAgent(QStringLiteral("two"), false, {});
        QCOMPARE(outcomes, QStringList{QStringLiteral("0replaced by another task")});
        // Without permission to use an agent the third run fails at once. Its completion is still
        // called, so the list grows to 2; the second run passed no completion and adds nothing.
        w->signedIn = false;
        a->runAgent(QStringLiteral("three"), false, [&](bool ok, const QString&) { outcomes << QString::number(ok); });
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(a->state().kind, Kind::message);
        QCOMPARE(w->cues.last(), Cue::error);
    }

    // Each run keeps its own completion: an older run's endings do nothing,
    // and a new run answers the older run's waits.
    void olderRunsEndSilently()
    {
        QStringList outcomes;
        a->runAgent(QStringLiteral("one"), false, [&](bool ok, const QString& why) { outcomes << QString::number(ok) + why; });
        const int first = a->agentRun();
        std::optional<bool> verdict;
        std::optional<std::optional<QString>> answer;
        a->awaitConfirmation([&](bool allow) { verdict = allow; });
        a->awaitAgentAnswer([&](std::optional<QString> words) { answer = words; });
        a->runAgent(QStringLiteral("two"), false, [&](bool ok, const QString& why) { outcomes << QString::number(ok) + why; });
        const int second = a->agentRun();
        QVERIFY(second != first);
        QCOMPARE(verdict, std::optional<bool>(false));
        // The callback ran but got no words: the outer optional is set and the inner one is empty.
        // A caller waiting on the old run is thus released, not left hanging.
        QCOMPARE(answer, std::optional<std::optional<QString>>(std::optional<QString>()));
        QCOMPARE(outcomes, QStringList{QStringLiteral("0replaced by another task")});
        // Endings carry the number of their run. The first run is no longer current, so these
        // calls change neither the outcomes nor the state shown for the second.
        a->finishAgent(first, QStringLiteral("Done."));
        a->agentFailed(first, QStringLiteral("I couldn't read my next step."));
        QCOMPARE(outcomes.size(), 1);
        QVERIFY(a->state().kind != Kind::answer && a->state().kind != Kind::agentFailed);
        a->cancelAgentRun(first);
        QVERIFY(a->agentRunIsLive(second));
        a->finishAgent(second, QStringLiteral("All tidy."));
        QCOMPARE(outcomes.last(), QStringLiteral("1All tidy."));
        QCOMPARE(a->state(), AssistantController::State::of(Kind::answer, QStringLiteral("All tidy.")));
        // A run completes once; a repeated ending for the same run must not call its completion
        // again.
        a->finishAgent(second, QStringLiteral("again"));
        QCOMPARE(outcomes.size(), 2);
    }

    void stopEverythingStopsTheRun()
    {
        QStringList outcomes;
        a->runAgent(QStringLiteral("one"), false, [&](bool ok, const QString& why) { outcomes << QString::number(ok) + why; });
        const int run = a->agentRun();
        a->stopEverything();
        // Live and current are different questions. A stopped run is no longer live, yet it stays
        // current until another run begins.
        QVERIFY(!a->agentRunIsLive(run));
        QVERIFY(a->agentRunIsCurrent(run));
        QCOMPARE(outcomes, QStringList{QStringLiteral("0it was stopped")});
        a->finishAgent(run, QStringLiteral("Okay, I stopped."));
        QCOMPARE(outcomes.size(), 1);
    }

    void speakOrShow_data()
    {
        QTest::addColumn<bool>("speakAnswers");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("readTyped");
        QTest::addColumn<bool>("spoken");
        QTest::addColumn<QStringList>("captions");

        const QString muted = QStringLiteral("This computer is muted, so I'll show my answers here.");
        QTest::newRow("spoken") << true << false << false << false << false << true << QStringList{};
        // When muted, the notice comes first and the answer after it. With answers switched off,
        // the next row shows neither, since nothing would have been spoken anyway.
        QTest::newRow("muted") << true << true << false << false << false << false << QStringList{muted, "The answer."};
        QTest::newRow("muted, answers off") << false << true << false << false << false << false << QStringList{};
        QTest::newRow("on a call") << true << false << true << false << false << false << QStringList{"The answer."};
        // A typed question has its answer neither spoken nor captioned unless reading typed
        // answers aloud is switched on.
        QTest::newRow("typed") << true << false << false << true << false << false << QStringList{};
        QTest::newRow("typed, read aloud") << true << false << false << true << true << true << QStringList{};
        QTest::newRow("answers off") << false << false << false << false << false << false << QStringList{};
    }

    void speakOrShow()
    {
        QFETCH(bool, speakAnswers);
        QFETCH(bool, silent);
        QFETCH(bool, quiet);
        QFETCH(bool, typed);
        QFETCH(bool, readTyped);
        QFETCH(bool, spoken);
        QFETCH(QStringList, captions);
        w->settings.speakAnswers = speakAnswers;
        w->silent = silent;
        w->quiet = quiet;
        a->setAnsweringTyped(typed);
        w->preferences.setBool(QStringLiteral("readTypedAnswers"), readTyped);
        int starts = 0;
        a->speakLine(QStringLiteral("The answer."), [&starts] { ++starts; });
        // A line that is not spoken reports its start inside speakLine(), so whoever waits for it
        // can go on at once. A spoken line waits for the voice.
        QCOMPARE(starts, spoken ? 0 : 1);
        w->clock.advance(0.7);
        QCOMPARE(starts, 1); // spoken lines start by the watchdog at the latest
        QCOMPARE(w->voice.spoken.size(), spoken ? 1 : 0);
        QCOMPARE(w->captions, captions);
        if (spoken) {
            // The voice ends after the watchdog already reported the start; the callback must not
            // run a second time.
            w->voice.finish(1);
            QCOMPARE(starts, 1);
        }
        // The muted notice comes once per run.
        a->speakLine(QStringLiteral("Second."), {});
        w->clock.advance(0.7);
        // The first caption must not be repeated by the second line: the muted notice stays at
        // one. Rows without captions look up an empty string and expect 0.
        QCOMPARE(w->captions.count(captions.value(0)), captions.isEmpty() ? 0 : 1);
    }

    void jobProgressNeverInterrupts()
    {
        QString noisy;
        // Makes 320 raw characters, and still 199 if each gap shrinks to one space, so the text is
        // too long for the 80 allowed either way.
        for (int i = 0; i < 40; ++i)
            noisy += QStringLiteral("step  \n ");
        a->showJobProgress(noisy);
        QCOMPARE(a->state().kind, Kind::message);
        QCOMPARE(a->state().text.size(), 80);
        QVERIFY(w->voice.spoken.isEmpty());
        a->setState(AssistantController::State::of(Kind::answer, QStringLiteral("An answer.")));
        // Progress may replace another message but not an answer the user is reading.
        a->showJobProgress(QStringLiteral("Searching flights"));
        QCOMPARE(a->state().text, QStringLiteral("An answer."));
        a->setState(AssistantController::State::idle());
        a->showJobProgress(QStringLiteral(" \n "));
        QCOMPARE(a->state().kind, Kind::idle);
        w->settings.spokenAgentUpdates = true;
        // Earlier progress messages were recorded as captions too, so the list is emptied before
        // counting this one.
        w->captions.clear();
        a->showJobProgress(QStringLiteral("Searching flights"));
        QCOMPARE(a->state().text, QStringLiteral("Searching flights"));
        settle();
        // Shown once and spoken once.
        QCOMPARE(w->captions, QStringList{QStringLiteral("Searching flights")});
        QCOMPARE(w->voice.spoken.size(), qsizetype(1));
    }

    void quietAnnouncementsAreShown()
    {
        LogTail log;
        w->quiet = true;
        a->announce(QStringLiteral("Your job is done."));
        QCOMPARE(w->captions, QStringList{QStringLiteral("Your job is done.")});
        QVERIFY(w->voice.spoken.isEmpty());
        a->speakLine(QStringLiteral("One."), {});
        a->speakLine(QStringLiteral("Two."), {});
        QVERIFY(w->voice.spoken.isEmpty());
        // Two lines were held back but the reason is logged once, so a long call does not fill the
        // log.
        QCOMPARE(log.lines().count(QStringLiteral("talk: on a call or in Focus, so answers are shown, not spoken")), 1);
    }

    void speakAndWait_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<double>("returnsBy");
        QTest::newRow("2 words shown") << "Hello there" << true << 3.0;
        QTest::newRow("40 words shown") << QString("word ").repeated(40) << true << 12.0;
        QTest::newRow("10 words spoken, voice never ends") << QString("word ").repeated(10) << false << 10.0;
    }

    void speakAndWait()
    {
        QFETCH(QString, line);
        QFETCH(bool, quiet);
        QFETCH(double, returnsBy);
        w->quiet = quiet;
        bool done = false;
        // The lambda captures nothing and takes all it needs as parameters. The closure is gone
        // after this statement, while the parameters are kept with the suspended coroutine until
        // it finishes.
        [](TalkAssistant* assistant, QString text, bool* flag) -> QCoro::Task<> {
            co_await assistant->speakAndWait(text);
            *flag = true;
        }(a.get(), line, &done);
        // The wait must end within 0.2 s either side of the expected time. In the spoken row the
        // fake voice never finishes, so the time limit alone releases the caller.
        w->clock.advance(returnsBy - 0.2);
        QVERIFY(!done);
        w->clock.advance(0.4);
        QVERIFY(done);
        QCOMPARE(w->voice.spoken.size(), quiet ? 0 : 1);
    }

    void revealsWhenShown_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("reveals");
        QTest::addColumn<double>("total");
        // The reveals are running character counts that end on the full length: 3, 6, 9 and then
        // 11, not 12. Short and empty lines still get a closing call, and all three take 2 s.
        QTest::newRow("11 characters") << "Hello world" << QList<int>{3, 6, 9, 11} << 2.0;
        QTest::newRow("2 characters") << "Hi" << QList<int>{2, 2} << 2.0;
        QTest::newRow("empty") << "" << QList<int>{0, 0} << 2.0;
    }

    void revealsWhenShown()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, reveals);
        QFETCH(double, total);
        // Turns speech off, so the reveal is paced by the clock and not by the voice.
        w->settings.speakAnswers = false;
        QList<int> seen;
        QList<double> at;
        bool done = false;
        auto reveal = [&](int n) {
            seen << n;
            at << w->clock.now();
        };
        [](TalkAssistant* assistant, QString text, std::function<void(int)> r, bool* flag) -> QCoro::Task<> {
            co_await assistant->speakWithReveal(text, r);
            *flag = true;
        }(a.get(), line, reveal, &done);
        w->clock.advance(total + 0.1);
        QVERIFY(done);
        QCOMPARE(seen, reveals);
        // Compares with the clock's own reading, so the clock must not be advanced before the line
        // begins.
        QVERIFY(qAbs(at.last() - total) < 0.05);
    }

    void revealsWhileSpoken()
    {
        QList<int> seen;
        bool done = false;
        // Shared between the test and the coroutine, so setting it here is seen inside while the
        // line is still being spoken.
        auto cancelled = std::make_shared<bool>(false);
        [](TalkAssistant* assistant, std::function<void(int)> r, std::shared_ptr<bool> c, bool* flag) -> QCoro::Task<> {
            co_await assistant->speakWithReveal(QStringLiteral("Café au lait"), r, c);
            *flag = true;
        }(a.get(), [&seen](int n) { seen << n; }, cancelled, &done);
        QCOMPARE(w->voice.spoken.size(), 1);
        w->voice.start(1);
        // The voice reaches the word at position 5 with length 2, "au", so the text is revealed up
        // to 5 + 2 = 7.
        w->voice.reach(1, 5, 2);
        QCOMPARE(seen, QList<int>{7});
        *cancelled = true;
        w->clock.advance(0.1);
        QVERIFY(done);
        // Cancelling does not leave the text half shown: the full 12 characters are revealed, the
        // voice is stopped and the wait ends.
        QCOMPARE(seen.last(), 12);
        QVERIFY(w->voice.stops >= 1);
    }

    // With captions on, a spoken line's caption follows the voice: shown at
    // its start, revealed word by word as it is heard, finished at its end.
    void captionsFollowTheVoiceWordByWord()
    {
        // The caption bar is handed over in the services when an assistant is built, so the one
        // from init() has to be replaced.
        a.reset();
        w->settings.showCaptions = true;
        w->settings.speakAnswers = true;
        QStringList events;
        w->preferences.setBool(QStringLiteral("captionsAtBottom"), true);
        TalkAssistant::Services s = w->services();
        s.output.captionBar.show = [&events](QString text) { events << QStringLiteral("start ") + text; };
        s.output.captionBar.reveal = [&events](int n) { events << QStringLiteral("reveal %1").arg(n); };
        s.output.captionBar.finish = [&events](double) { events << QStringLiteral("finish"); };
        a = std::make_unique<TalkAssistant>(s);
        w->watchCaptions(*a);
        a->speakLine(QStringLiteral("Café au lait"), {});
        settle();
        QCOMPARE(w->voice.spoken.size(), 1);
        // The line has been given to the voice but not started, and the caption must not run ahead
        // of it.
        QVERIFY(events.isEmpty());
        w->voice.start(1);
        w->voice.reach(1, 5, 2);
        w->voice.finish(1);
        settle();
        // "reveal 12" comes from the end of the line: the voice reached only position 7, and
        // finishing uncovers the rest before the bar closes.
        QCOMPARE(events, (QStringList{QStringLiteral("start Café au lait"), QStringLiteral("reveal 7"),
                                      QStringLiteral("reveal 12"), QStringLiteral("finish")}));
        QVERIFY(w->captions.isEmpty());
    }

    void tourLines()
    {
        // The return value tells what happened: 1 when the text is shown, 0 when a tour text is
        // already up and stays, 2 when the assistant is busy, here with a hold.
        QCOMPARE(a->showTourIslandText(QStringLiteral("Welcome"), true), 1);
        // Tour text does not count as busy, so it does not block a key press.
        QVERIFY(!a->isBusy());
        QCOMPARE(a->showTourIslandText(QStringLiteral("Next"), true), 0);
        QCOMPARE(a->state().text, QStringLiteral("Welcome"));
        a->clearTourIslandText(true);
        QCOMPARE(a->state().kind, Kind::idle);
        a->startListening(Purpose::talk);
        QCOMPARE(a->showTourIslandText(QStringLiteral("Busy"), true), 2);
    }
};

// Runs the tests without a GUI application object. The include after it is needed because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(AssistantTest)
#include "tst_assistant.moc"
