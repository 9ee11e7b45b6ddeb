/*
 * Checks the rules that choose and size the island's faces: the job dial's arcs, the order and
 * ticks of working jobs, which face wins when several could show, the click rules and the call
 * prompt's countdown. Most tests build a plain value, ask it one question and compare the answer,
 * with no window or controller. Time is either a number passed in or a FakeClock, so the timed
 * cases don't wait. In the face table the state is edited from row to row, so the rows depend on
 * their order.
 */
#include "FakeClock.h"
#include "island/CallPrompt.h"
#include "island/IslandJobDial.h"
#include "island/IslandState.h"
#include "island/WorkingFace.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

using Face = IslandState::Face;
using Phase = DictationController::Phase;
using AState = AssistantController::State;
using Video = MeetingVideoRecorder::State;

Q_DECLARE_METATYPE(IslandState)
Q_DECLARE_METATYPE(Face)

namespace {

// The first done steps are completed and the others have an empty state. startedAt is in seconds
// from a fixed base, so only the differences between jobs matter when they are sorted.
JobSnapshot jobWith(int done, int steps, int startedAt)
{
    JobSnapshot job;
    job.id = QUuid::createUuid();
    job.title = QStringLiteral("Job %1").arg(startedAt);
    job.started = QDateTime::fromSecsSinceEpoch(1700000000 + startedAt, Qt::UTC);
    for (int i = 0; i < steps; ++i)
        job.steps.append({QStringLiteral("step"), i < done ? QStringLiteral("completed") : QString()});
    return job;
}

} // namespace

class TestIslandFaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialArcs_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("label");
        // A job without steps still gets one segment, so there is a ring to draw.
        QTest::newRow("just started") << 0 << 0 << false << 1 << 0 << false << "Just started";
        // Segments stop at 12, and the 15 done steps are cut to 12 and not scaled to 9. That fills
        // the ring and shows the check although five steps remain, while the label keeps the true
        // numbers.
        QTest::newRow("many steps") << 15 << 20 << false << 12 << 12 << true << "15 of 20 steps done";
        QTest::newRow("in progress") << 1 << 3 << false << 3 << 1 << false << "1 of 3 steps done";
        // A tick shows the check without filling more segments.
        QTest::newRow("ticking") << 1 << 3 << true << 3 << 1 << true << "1 of 3 steps done";
        QTest::newRow("all done") << 3 << 3 << false << 3 << 3 << true << "3 of 3 steps done";
        // Too high a count is lowered to the number of steps in the ring and in the label.
        QTest::newRow("over-counted") << 5 << 3 << false << 3 << 3 << true << "3 of 3 steps done";
        // A negative count fills nothing, but the label shows it unchanged.
        QTest::newRow("negative") << -2 << 2 << false << 2 << 0 << false << "-2 of 2 steps done";
    }
    void dialArcs()
    {
        QFETCH(int, done);
        QFETCH(int, steps);
        QFETCH(bool, tick);
        QFETCH(int, segments);
        QFETCH(int, filled);
        QFETCH(bool, check);
        QFETCH(QString, label);
        const IslandJobDial dial = IslandJobDial::of(done, steps, tick);
        QCOMPARE(dial.segments, segments);
        QCOMPARE(dial.filled, filled);
        QCOMPARE(dial.arcs.size(), segments);
        QCOMPARE(dial.mark == IslandJobDial::Mark::check, check);
        QCOMPARE(dial.accessibilityLabel, label);
        // Neighbours are 3.8 grid units apart (short segments keep 0.6 units).
        const double gapDegrees = 3.8 / IslandJobDial::circumference * 360;
        // With many segments the share of each can fall below the gap plus 0.6. The gap then gives
        // way to the minimum length, so the comparison is skipped.
        const bool roomy = IslandJobDial::circumference / segments - 3.8 >= 0.6;
        for (int i = 0; roomy && i + 1 < dial.arcs.size(); ++i)
            QVERIFY(qFuzzyCompare(dial.arcs[i + 1].start - (dial.arcs[i].start + dial.arcs[i].sweep), gapDegrees));
    }

    void singleSegmentRing()
    {
        const IslandJobDial dial = IslandJobDial::of(0, 0, false);
        const double c = IslandJobDial::circumference;
        // The ring starts half a gap, 1.9 units, past -90 degrees and sweeps all but 3.8 units, so
        // the gap is centred on -90.
        QVERIFY(qFuzzyCompare(dial.arcs[0].start, 1.9 / c * 360 - 90));
        QVERIFY(qFuzzyCompare(dial.arcs[0].sweep, (c - 3.8) / c * 360));
        QCOMPARE(dial.markPoints, (QList<QPointF>{{16.5, 4}, {16.5, 16}}));
    }

    // The starts are 30, 10, 20 and 10, so the order is b, d, c, and the latest job, a, is left
    // out because only three dials fit.
    void workingOrder()
    {
        const JobSnapshot a = jobWith(0, 0, 30);
        const JobSnapshot b = jobWith(0, 0, 10);
        const JobSnapshot c = jobWith(0, 0, 20);
        JobSnapshot d = jobWith(0, 0, 10);
        const QList<JobSnapshot> dials = WorkingFace::dialJobs({a, b, c, d});
        QCOMPARE(dials.size(), 3);
        QCOMPARE(dials[0].id, b.id);
        QCOMPARE(dials[1].id, d.id); // same start: list order kept
        QCOMPARE(dials[2].id, c.id);
        QCOMPARE(WorkingFace::label(1), QStringLiteral("Working"));
        QCOMPARE(WorkingFace::label(2), QStringLiteral("2 working"));
        // The number in the label stops at three, like the dials.
        QCOMPARE(WorkingFace::label(4), QStringLiteral("3 working"));
        QCOMPARE(WorkingFace::width(0), 200.0);
        // With a notch the width is the notch plus 230. Without one it is 200.
        QCOMPARE(WorkingFace::width(180), 410.0);
    }

    // A tick marks a step that finished while the face was watching, so the first noteProgress
    // only sets the starting point.
    void workingTicks()
    {
        test::FakeClock clock;
        WorkingFace face(clock);
        QSignalSpy changed(&face, &WorkingFace::ticksChanged);
        JobSnapshot job = jobWith(2, 4, 0);
        const JobSnapshot earlier = jobWith(3, 3, 1);
        face.noteProgress({job, earlier});
        QVERIFY(!face.dial(job, 0).tick);
        QVERIFY(!face.dial(earlier, 0).tick); // progress before the face showed
        QCOMPARE(face.dial(earlier, 0), (WorkingFace::Dial{earlier.id, 3, 3, false, 16}));

        // Index 2 is the first open step, which takes the job from 2 to 3 done.
        job.steps[2].state = QStringLiteral("completed");
        face.noteProgress({job, earlier});
        QCOMPARE(changed.size(), 1);
        QVERIFY(face.dial(job, 180).tick);
        QCOMPARE(face.dial(job, 180).size, 18.0);
        clock.advance(1.1);
        QVERIFY(face.dial(job, 0).tick);
        // Now 1.25 s after the step: the tick has ended by its age, but its entry is still held
        // and no signal has been sent for it.
        clock.advance(0.15);
        QVERIFY(!face.dial(job, 0).tick); // past 1.2 s
        clock.advance(0.1);
        QCOMPARE(changed.size(), 2); // the entry went at 1.3 s

        const JobSnapshot bare = jobWith(0, 0, 2);
        // A job without steps is passed on as 0 of 1.
        QCOMPARE(face.dial(bare, 0), (WorkingFace::Dial{bare.id, 0, 1, false, 16}));
    }

    void faces_data()
    {
        QTest::addColumn<IslandState>("state");
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("visible");
        IslandState s;
        // Dictation is the fallback face, so its value means nothing unless wantsVisible is true.
        QTest::newRow("nothing") << s << Face::dictation << false;
        s.jobsWorking = true;
        QTest::newRow("jobs") << s << Face::working << true;
        s.assistant = AState::of(AState::Kind::listening);
        QTest::newRow("listening with jobs") << s << Face::talk << true;
        s.assistant = AState::of(AState::Kind::answer);
        s.phase = Phase::recording();
        // The answer is still set, and recording wins over it.
        QTest::newRow("dictation over answer") << s << Face::dictation << true;
        s = {};
        s.inserted = true;
        s.meetingRecording = true;
        QTest::newRow("inserted over meeting") << s << Face::dictation << true;
        s.assistant = AState::of(AState::Kind::answer);
        // Against the assistant, inserted text is weaker than a running dictation: the answer wins
        // here.
        QTest::newRow("talk over inserted") << s << Face::talk << true;
        s = {};
        s.prompt = MeetingDetector::Prompt{QStringLiteral("Meet"), QStringLiteral("Sync")};
        QTest::newRow("prompt") << s << Face::prompt << true;
        s.meetingRecording = true;
        // A prompt gives way to a meeting already being recorded and, in the next row, to a video
        // being saved.
        QTest::newRow("prompt while recording") << s << Face::meeting << true;
        s.meetingRecording = false;
        s.video = Video::finishing;
        QTest::newRow("prompt while saving") << s << Face::saving << true;
        s = {};
        s.video = Video::recording;
        // Video without a meeting keeps the island visible but has no face of its own, so the
        // fallback is returned.
        QTest::newRow("video alone") << s << Face::dictation << true;
    }
    void faces()
    {
        QFETCH(IslandState, state);
        QFETCH(Face, face);
        QFETCH(bool, visible);
        QCOMPARE(state.face(), face);
        QCOMPARE(state.wantsVisible(), visible);
    }

    // clickRuleB has three results, and the tests keep them apart: no value while dictation runs,
    // false with only jobs, and true for an answer once dictation is idle.
    void clickRules()
    {
        IslandState s;
        s.phase = Phase::recording();
        QVERIFY(!s.clickRuleA()); // push to talk
        QCOMPARE(s.clickRuleB(), std::nullopt);
        s.handsFree = true;
        QVERIFY(s.clickRuleA());
        s = {};
        s.phase = Phase::processing();
        s.assistant = AState::of(AState::Kind::answer);
        QVERIFY(!s.clickRuleA());
        QCOMPARE(s.clickRuleB(), std::nullopt);
        s.phase = Phase::idle();
        QVERIFY(s.clickRuleA());
        QCOMPARE(s.clickRuleB(), std::optional(true));
        s = {};
        s.jobsWorking = true;
        QVERIFY(!s.clickRuleA());
        QCOMPARE(s.clickRuleB(), std::optional(false));
    }

    void sizes()
    {
        IslandState s;
        QCOMPARE(IslandState::bar(0, 0), 34.0);
        // The bar is as high as the notch, or 34 when there is none.
        QCOMPARE(IslandState::bar(185, 24), 24.0);
        QCOMPARE(IslandState::closedSize(0, 0), QSizeF(120, 0));
        QCOMPARE(IslandState::closedSize(185, 24), QSizeF(185, 24));
        // The prompt adds 105 to the bar, 34 + 105 = 139. Saving and meeting add 40, so a bar of
        // 24 gives 64.
        QCOMPARE(s.fixedFaceSize(Face::prompt, 34, 0), QSizeF(440, 139));
        QCOMPARE(s.fixedFaceSize(Face::saving, 24, 185), QSizeF(300, 64));
        QCOMPARE(s.fixedFaceSize(Face::meeting, 24, 185), QSizeF(300, 64));
        s.directorHasNote = true;
        QCOMPARE(s.fixedFaceSize(Face::meeting, 24, 185), QSizeF(420, 64));
        s.meetingPaused = true;
        // The note is still set, so this shows that pausing decides the width: 360, not 420.
        QCOMPARE(s.fixedFaceSize(Face::meeting, 24, 185), QSizeF(360, 64));
        QCOMPARE(s.fixedFaceSize(Face::working, 34, 0), QSizeF(200, 34));
        QCOMPARE(s.fixedFaceSize(Face::working, 24, 185), QSizeF(415, 24));
    }

    void callPromptCountdown()
    {
        std::optional<CallPromptMemory> memory;
        const QString key = QStringLiteral("Meet|Weekly");
        CallPromptMemory::renew(memory, key, 100);
        CallPrompt face{key, 0, std::nullopt};
        // The face was made with a start of 0 and takes over the remembered 100, so rebuilding it
        // does not restart the countdown: 25 - 10 = 15.
        face.syncMemory(memory, 110); // rebuilt 10 s later
        QCOMPARE(face.shownAt, 100.0);
        QCOMPARE(face.remaining(memory, 110), 15);
        // A second that has begun is not taken off until it is over.
        QCOMPARE(face.remaining(memory, 110.9), 15);
        face.chooseVideo(memory, true);
        QCOMPARE(memory->video, std::optional(true));

        CallPromptMemory::renew(memory, key, 120); // published again: from 25, choice kept
        // The face has not been synced again and still holds 100, which would give 5. The 25 shows
        // that the countdown reads the memory.
        QCOMPARE(face.remaining(memory, 120), 25);
        QCOMPARE(memory->video, std::optional(true));
        CallPrompt again{key, 0, std::nullopt};
        again.syncMemory(memory, 121);
        QCOMPARE(again.video, std::optional(true));

        QCOMPARE(face.remaining(memory, 200), 0); // never below 0

        CallPromptMemory::renew(memory, QStringLiteral("Chat|Other"), 130); // another call clears the choice
        QCOMPARE(memory->video, std::nullopt);

        CallPrompt stale{QStringLiteral("Chat|Other"), 0, true};
        // The memory was renewed at 130, so it is exactly 25 s old and already counts as expired.
        // The face's own choice of true is dropped too.
        stale.syncMemory(memory, 155); // 25 s old: starts anew
        QCOMPARE(stale.shownAt, 155.0);
        QCOMPARE(stale.video, std::nullopt);
        QCOMPARE(memory->at, 155.0);
    }

    // An unset choice follows the first argument and a set one overrides it. The second argument,
    // when false, turns video off in both cases.
    void callPromptVideo()
    {
        CallPrompt face;
        QVERIFY(face.videoOn(true, true));
        QVERIFY(!face.videoOn(false, true));
        QVERIFY(!face.videoOn(true, false)); // no window recording here
        face.video = true;
        QVERIFY(face.videoOn(false, true));
        QVERIFY(!face.videoOn(false, false));
        face.video = false;
        QVERIFY(!face.videoOn(true, true));
    }
};

QTEST_MAIN(TestIslandFaces)
#include "tst_islandfaces.moc"
