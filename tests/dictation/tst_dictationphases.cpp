/*
 * Drives the dictation controller with scripted key events on a hand-advanced clock, then checks
 * what the user would see and what the recogniser was told. The largest part is a table: run()
 * turns each row's steps into fixture calls, and phaseMachine() compares the resulting phase, mode
 * and counts. The other tests cover what surrounds a take: ducking, cues, messages, the level
 * meter and failed starts. A test that needs a controller builds its own TakeFixture, so no take
 * carries over from one row or test to the next.
 */
#include "TakeFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Kind = HotkeyMonitor::Event::Kind;
using PhaseKind = DictationController::Phase::Kind;

namespace {

// Folds the kind and, for a message, its text into one string, so a single table column can expect
// either "processing" or "message Cancelled". The switch has no default, which lets a compiler
// warn when a kind is added.
QString phaseText(const DictationController::Phase& phase)
{
    switch (phase.kind) {
    case PhaseKind::idle:
        return QStringLiteral("idle");
    case PhaseKind::recording:
        return QStringLiteral("recording");
    case PhaseKind::processing:
        return QStringLiteral("processing");
    case PhaseKind::message:
        return QStringLiteral("message ") + phase.text;
    }
    return {};
}

// Steps: "down", "deferred", "command" (trigger presses), "up <held>",
// "wait <seconds>", "cmd", "lock", "other", "cancel", "released" (the key
// watch saw the held trigger go up).
void run(TakeFixture& f, const QStringList& steps)
{
    // A missing number reads as 0, because value(1) yields an empty string when the step has one
    // word. "up" carries its own hold time, so a row states it as well as the wait: "wait 1", "up
    // 1".
    for (const QString& step : steps) {
        const QStringList parts = step.split(u' ');
        const QString verb = parts.first();
        if (verb == QLatin1String("down"))
            f.press();
        else if (verb == QLatin1String("deferred"))
            f.press(true);
        else if (verb == QLatin1String("command"))
            f.press(false, true);
        else if (verb == QLatin1String("up"))
            f.release(parts.value(1).toDouble());
        else if (verb == QLatin1String("wait"))
            f.clock.advance(parts.value(1).toDouble());
        else if (verb == QLatin1String("cmd"))
            f.send(Kind::commandModifierPressed);
        else if (verb == QLatin1String("lock"))
            f.send(Kind::lockHandsFree);
        else if (verb == QLatin1String("other"))
            f.send(Kind::otherKeyWhileHeld);
        else if (verb == QLatin1String("cancel"))
            f.send(Kind::cancel);
        else if (verb == QLatin1String("released"))
            f.keyWatchRelease->fire();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

class DictationPhasesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phaseMachine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("handsFree");
        QTest::addColumn<bool>("command");
        // Starts and cancels are totals over the whole row, not the state of the last take: a tap
        // that began recording adds one to both.
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("cancels");
        // Whether the trigger's next release would end the take's audio on
        // the key watch's thread.
        QTest::addColumn<bool>("releaseEnds");
        QTest::newRow("hold and release") << QStringList{"down", "wait 1", "up 1"} << "processing" << false << false
                                          << 1 << 0 << false;
        // Recording begins at the press, before it is known to be a tap, hence one start and one
        // cancel. 0.29 s still counts as a tap.
        QTest::newRow("short tap cancels silently") << QStringList{"down", "up 0.29"} << "idle" << false << false << 1
                                                    << 1 << false;
        // The first tap gives start 1 and cancel 1. The press 0.3 s later gives start 2, and
        // neither its own release nor a later one-second release ends that take.
        QTest::newRow("double tap: hands-free, its release ignored")
            << QStringList{"down", "up 0.1", "wait 0.3", "down", "up 0.2", "wait 5", "up 1"} << "recording" << true
            << false << 2 << 1 << false;
        // The third press only finishes the running take, so starts stays at 2.
        QTest::newRow("hands-free ends on the next press")
            << QStringList{"down", "up 0.1", "wait 0.3", "down", "up 0.2", "wait 5", "down"} << "processing" << false
            << false << 2 << 1 << false;
        // With a gap of 0.5 s instead of 0.3 s, the second press is an ordinary hold, so its
        // release would end the audio.
        QTest::newRow("too slow for a double tap") << QStringList{"down", "up 0.1", "wait 0.5", "down"} << "recording"
                                                   << false << false << 2 << 1 << true;
        // A deferred press starts nothing until its delay has run. The release at 0.1 s comes
        // first, so there is no start and nothing to cancel.
        QTest::newRow("deferred release never starts") << QStringList{"deferred", "wait 0.1", "up 0.1"} << "idle"
                                                       << false << false << 0 << 0 << false;
        // A tap counts towards a double tap even if it never reached the recogniser: the second
        // press goes hands-free with only one start.
        QTest::newRow("deferred tap arms the double tap")
            << QStringList{"deferred", "wait 0.1", "up 0.1", "wait 0.1", "down"} << "recording" << true << false << 1
            << 0 << false;
        QTest::newRow("deferred hold starts after 0.15 s") << QStringList{"deferred", "wait 0.16"} << "recording"
                                                           << false << false << 1 << 0 << true;
        // The modifier arrives before the take exists, so it has to be remembered and applied when
        // the pending begin fires.
        QTest::newRow("command modifier on a pending begin") << QStringList{"deferred", "cmd", "wait 0.16"}
                                                             << "recording" << false << true << 1 << 0 << true;
        // Waiting a full second shows that the delayed begin was dropped and does not fire later.
        QTest::newRow("other key cancels a pending begin") << QStringList{"deferred", "other", "wait 1"} << "idle"
                                                           << false << false << 0 << 0 << false;
        QTest::newRow("other key ends a hold silently") << QStringList{"down", "wait 1", "other"} << "idle" << false
                                                        << false << 1 << 1 << false;
        QTest::newRow("other key in hands-free does nothing")
            << QStringList{"down", "up 0.1", "wait 0.2", "down", "other"} << "recording" << true << false << 2 << 1
            << false;
        QTest::newRow("lock keeps the take after release") << QStringList{"down", "lock", "up 2"} << "recording"
                                                           << true << false << 1 << 0 << false;
        // The second modifier press leaves command mode on; it is not a toggle.
        QTest::newRow("command modifier switches once") << QStringList{"down", "cmd", "cmd"} << "recording" << false
                                                        << true << 1 << 0 << true;
        QTest::newRow("command modifier ignored hands-free")
            << QStringList{"down", "up 0.1", "wait 0.2", "down", "cmd"} << "recording" << true << false << 2 << 1
            << false;
        QTest::newRow("command press") << QStringList{"command"} << "recording" << false << true << 1 << 0 << true;
        // Each extra trigger press uses up one release. After two presses, "up 1" belongs to the
        // second trigger, so recording goes on and the next release would end the audio. The row
        // with just "down", "down" checks the step before, where the next release is still
        // ignored.
        QTest::newRow("second trigger during a hold") << QStringList{"down", "down", "up 1"} << "recording" << false
                                                      << false << 1 << 0 << true;
        QTest::newRow("press while processing is ignored with its release")
            << QStringList{"down", "wait 1", "up 1", "down", "up 1"} << "processing" << false << false << 1 << 0
            << false;
        // Only an explicit cancel leaves a message; a short tap or another key ends the take with
        // the phase back at idle.
        QTest::newRow("cancel shows Cancelled") << QStringList{"down", "cancel"} << "message Cancelled" << false
                                                << false << 1 << 1 << false;
        QTest::newRow("cancel while idle does nothing") << QStringList{"cancel"} << "idle" << false << false << 0 << 0
                                                        << false;
        // The length limit finishes the take as a release would: the phase is processing and
        // cancels stays at 0, so the speech is kept.
        QTest::newRow("600 s finish the take") << QStringList{"down", "wait 600"} << "processing" << false << false
                                               << 1 << 0 << false;
        QTest::newRow("release of a tap into idle does nothing") << QStringList{"up 3"} << "idle" << false << false
                                                                 << 0 << 0 << false;
        QTest::newRow("a second trigger held: its release is ignored")
            << QStringList{"down", "down"} << "recording" << false << false << 1 << 0 << false;
        QTest::newRow("lock while held") << QStringList{"down", "lock"} << "recording" << true << false << 1 << 0
                                         << false;
        // The key watch may end the audio before the controller hears of the release. The release
        // must still move the phase on, and the watch must not end the audio twice.
        QTest::newRow("audio ended by the key watch, then the release")
            << QStringList{"down", "wait 1", "released", "up 1"} << "processing" << false << false << 1 << 0 << false;
        // Ending the audio early does not commit the take: a hold of 0.1 s is still cancelled as a
        // tap.
        QTest::newRow("audio ended by the key watch, then a tap's release")
            << QStringList{"down", "released", "up 0.1"} << "idle" << false << false << 1 << 1 << false;
    }

    void phaseMachine()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, phase);
        QFETCH(bool, handsFree);
        QFETCH(bool, command);
        QFETCH(int, starts);
        QFETCH(int, cancels);
        QFETCH(bool, releaseEnds);
        TakeFixture f;
        // Keep the recogniser's answer pending so processing stays visible.
        f.transcriber.holdFinish = true;
        run(f, steps);
        QCOMPARE(phaseText(f.controller->phase()), phase);
        QCOMPARE(f.controller->handsFree(), handsFree);
        QCOMPARE(f.controller->mode() == DictationMode::command, command);
        QCOMPARE(f.transcriber.starts, starts);
        QCOMPARE(f.transcriber.cancels, cancels);
        // The steps may already have ended the audio, as in the "released" rows, so only the
        // change from here on is compared. The probe comes last because firing it can itself end
        // the take's audio.
        const int ended = f.transcriber.audioEnds;
        QCOMPARE(f.keyWatchRelease->fire(), releaseEnds);
        QCOMPARE(f.transcriber.audioEnds - ended, releaseEnds ? 1 : 0);
    }

    // Checks that settings reach the recogniser and the cleanup model at the press itself, while
    // lowering other sound comes later: nothing at once, then a level of 0.12 after 0.25 s. Ending
    // the take restores the sound once.
    void beginPreparesTheTake()
    {
        TakeFixture f;
        f.edit([](Settings& s) {
            s.cleanupEngine = CleanupEngineKind::apple;
            s.whisperMode = true;
            s.liveCaptions = false;
            VocabEntry k;
            k.term = QStringLiteral("Kubernetes");
            s.vocabulary = {k};
        });
        f.press();
        QCOMPARE(f.controller->levels().size(), 22);
        QCOMPARE(f.cues.played, QList<SoundCues::Cue>{SoundCues::Cue::start});
        QCOMPARE(f.transcriber.options.gain, 4.0f);
        QVERIFY(!f.transcriber.options.liveText);
        QVERIFY(!f.transcriber.options.recordAudio);
        QCOMPARE(f.transcriber.vocabulary, QStringList{QStringLiteral("Kubernetes")});
        // The prewarmed prompt must equal the one built from the current cleanup context, so the
        // expected value is taken from the controller rather than written out.
        QCOMPARE(f.model->prewarmed, QStringList{QCoro::waitFor(f.controller->cleanupContext()).dictationPrompt()});
        QVERIFY(f.ducks.isEmpty());
        f.clock.advance(0.25);
        QCOMPARE(f.ducks, QList<double>{0.12});
        f.send(Kind::otherKeyWhileHeld);
        QCOMPARE(f.restores, 1);
        // A cancelled take plays no cue.
        QCOMPARE(f.cues.played.size(), 1);
    }

    // The tap is over before the ducking delay. Advancing a further second, well past 0.25 s,
    // shows that the pending ducking went away with the take.
    void duckingWaitsForTheRecording()
    {
        TakeFixture f;
        f.press();
        f.release(0.1);
        f.clock.advance(1);
        QVERIFY(f.ducks.isEmpty());
    }

    void keyUpEndsTheAudioBeforeTheSoundIsRestored()
    {
        // Restoring the other programs' sound waits on the sound server: the
        // recogniser gets the end of the audio first, and the stop cue after.
        TakeFixture f;
        f.transcriber.holdFinish = true;
        f.press();
        f.clock.advance(1);
        f.release(1);
        QCOMPARE(f.restores, 1);
        // Holds the number of finish calls seen at the moment of the restore. 1 means the
        // recogniser had been told first; 0 would mean the order was reversed.
        QCOMPARE(f.finishesAtRestore, 1);
        QCOMPARE(f.cues.played, QList<SoundCues::Cue>({SoundCues::Cue::start, SoundCues::Cue::stop}));
    }

    void messages()
    {
        TakeFixture f;
        f.controller->showMessage(QStringLiteral("Hello"), true);
        QCOMPARE(phaseText(f.controller->phase()), QStringLiteral("message Hello"));
        QVERIFY(f.controller->messageIsProblem());
        // A single word stays for 1.2 s: at 1.19 s it is still shown, and at 1.19 + 0.02 = 1.21 s
        // it is gone.
        f.clock.advance(1.19);
        QVERIFY(!f.isIdle());
        f.clock.advance(0.02);
        QVERIFY(f.isIdle());

        // A press during a message starts a take; the old timer ends nothing.
        f.controller->showMessage(QStringLiteral("Two words"), false);
        f.press();
        // 5 s is longer than the longest time in the readingTimes table, 4.0 s, so a leftover
        // message timer would have fired by now.
        f.clock.advance(5);
        QCOMPARE(f.controller->phase().kind, PhaseKind::recording);
        // Never during a recording.
        f.controller->showMessage(QStringLiteral("Ignored"), false);
        QCOMPARE(f.controller->phase().kind, PhaseKind::recording);
    }

    void readingTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        // Surrounding whitespace must not count, or this would no longer be a single word.
        QTest::newRow("one word") << " Cancelled \n" << 1.2;
        QTest::newRow("one line") << "No speech detected" << 2.4;
        QTest::newRow("wraps at 378 pt")
            << "I couldn't hear that clearly, so please try again a little closer to the microphone this time." << 4.0;
    }

    void readingTimes()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(LiveDictationController::readingTime(text), seconds);
    }

    void sentenceCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("blank") << " \n" << 0;
        QTest::newRow("one without a mark") << "hello there" << 1;
        QTest::newRow("two") << "One. Two!" << 2;
        QTest::newRow("two, last unmarked") << "One… two" << 2;
        // A mark ends a sentence only at a word's end; the dot in "v1.2" has a digit after it.
        QTest::newRow("mark inside a word") << "v1.2 is out" << 1;
    }

    void sentenceCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        // An empty result and a count of 0 are treated alike here.
        QCOMPARE(LiveDictationController::sentenceCount(text).value_or(0), count);
    }

    void levelsMoveAtMostThirtyTimesASecond()
    {
        TakeFixture f;
        f.press();
        // The spy is attached after the press, so changes made while the take begins are not
        // counted.
        QSignalSpy moved(f.controller.get(), &LiveDictationController::levelsChanged);
        for (int i = 0; i < 10; ++i) {
            f.transcriber.reportLevel(0.1f * i);
            // Lets anything the report queued run before the clock moves on.
            QCoreApplication::processEvents();
            f.clock.advance(0.01);
        }
        QCOMPARE(f.controller->levels().size(), 22);
        QVERIFY(moved.size() >= 3 && moved.size() <= 4);
        // The loudest level since the last move is what moves in.
        QCOMPARE(f.controller->levels().last(), 0.8f);
    }

    void startFailure()
    {
        TakeFixture f;
        f.transcriber.startFailure = QStringLiteral("The microphone is busy.");
        f.press();
        // The failure arrives through the event loop, not the fake clock, so this polls in real
        // time.
        QTRY_COMPARE_WITH_TIMEOUT(phaseText(f.controller->phase()), QStringLiteral("message The microphone is busy."), 20000);
        QVERIFY(f.controller->messageIsProblem());
        QCOMPARE(f.cues.played.last(), SoundCues::Cue::error);
    }

    void lateStartFailureSparesANewTake()
    {
        TakeFixture f;
        f.transcriber.startFailure = QStringLiteral("The microphone is busy.");
        f.transcriber.holdStart = true;
        f.press();
        f.release(0.1);
        f.transcriber.startFailure.reset();
        // One second is too slow for a double tap, so the next press begins an ordinary new take
        // while the first start is still held.
        f.clock.advance(1);
        f.press();
        f.transcriber.holdStart = false;
        // Runs the event loop so the released first start can report back; the new take must
        // survive it.
        QTest::qWait(30);
        QCOMPARE(f.controller->phase().kind, PhaseKind::recording);
    }

    void pasteLast()
    {
        TakeFixture f;
        f.controller->pasteLast();
        QCOMPARE(phaseText(f.controller->phase()),
                 QStringLiteral("message Nothing to paste yet. Dictate something first."));
        QVERIFY(f.inserter.pastes.isEmpty());
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(DictationPhasesTest)
#include "tst_dictationphases.moc"
