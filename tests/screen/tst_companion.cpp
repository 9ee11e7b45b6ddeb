/*
 * Checks how the companion cursor flies, follows, parks, carries drawings and shows bubbles,
 * without a real window, pointer or timer. Each Rig wires a Companion to fakes and then advances a
 * fake clock and hand-made frames, so time passes only when a test says so. Pointer input comes in
 * two ways: through the watch's moved signal, which is sampled, or straight into handleShake().
 * Results are read from the cursor's state and from what the fakes recorded. Many checks also ask
 * whether the frame clock has stopped, because a resting cursor should want no frames.
 */
#include "FakeClock.h"
#include "FakeInkStage.h"

#include "screen/Companion.h"
#include "screen/CursorBubble.h"
#include "platform/PointerWatch.h"
#include "screen/OrbItem.h"
#include "voice/api/SoundCues.h"

#include <QTest>

#include <cmath>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Keeps each cue's name and volume in order of playing, so a test can compare the whole list and
// notice an extra cue as well as a missing one.
class HeardCues final : public SoundCues {
public:
    void play(Cue cue, double volume) override { heard << qMakePair(SoundCues::name(cue), volume); }
    QList<QPair<QString, double>> heard;
};

// Pointer moves as the desktop's watch reports them.
class MovedPointer final : public platform::PointerWatch {
public:
    // Reports success without watching anything; moves come only from move(), which emits the
    // signal the cursor listens to.
    bool start() override { return true; }
    void setFollowingWarps(bool on) override { followingWarps = on; }
    void move(QPoint to) { Q_EMIT moved(to); }
    bool followingWarps = false;
};

// A cursor on one 1512 x 982 display, with the pointer, clock and look the
// test sets.
struct Rig {
    // The cursor gets raw pointers to the stage, clock, cues and watch. Members are destroyed in
    // reverse order, so declaring these before the cursor keeps them alive until it is gone.
    FakeDisplays displays;
    FakeClock clock;
    HeardCues cues;
    MovedPointer watch;
    // What the cursor reads when it asks for the pointer. It is separate from the watch: a test
    // that moves the pointer for both sets this and calls watch.move(). The default (400, 300)
    // gives the resting place (424, 326) that several tests expect.
    QPointF pointer{400, 300};
    Companion::Look look;
    QStringList log;
    std::unique_ptr<InkStage> stage;
    std::unique_ptr<Companion> cursor;
    // Borrowed from the object handed out by makeWindow, and null until that has been called.
    FakeCursorWindow* window = nullptr;
    QStringList revealed;

    Rig()
    {
        // The display list is filled before the stage is built, and the stage before the cursor
        // that is given its pointer.
        displays.displays = {display(0, 0, 1512, 982)};
        stage = std::make_unique<InkStage>(displays.dependencies());
        Companion::Dependencies deps;
        deps.stage = stage.get();
        deps.clock = &clock;
        deps.pointerWatch = &watch;
        // Pointer and look are read through this Rig at each call, so a test can change them after
        // the cursor exists. The captured this also means a Rig must stay where it was built.
        deps.pointer = [this] { return pointer; };
        deps.look = [this] { return look; };
        deps.largeCursor = [] { return false; };
        deps.playfulCharacters = [] { return true; };
        deps.cues = &cues;
        deps.log = [this](const QString& line) { log << line; };
        deps.makeWindow = [this]() -> std::unique_ptr<CursorWindow> {
            auto made = std::make_unique<FakeCursorWindow>();
            window = made.get();
            return made;
        };
        cursor = std::make_unique<Companion>(deps);
    }

    CompanionCursor::Drawing drawing(const QString& name, QPointF anchor, double linger = 0.5)
    {
        // Revealing only adds the name to the list, so the list shows order, omissions and repeats
        // alike. The linger is in seconds.
        return {QPointF(0, 0), anchor, [this, name] { revealed << name; }, linger};
    }

    // Frames of 1/60 s (and the clock with them) for `seconds`.
    void run(double seconds)
    {
        // Rounded, not cut off: a product such as 5.0 / 60 * 60 may come out just under 5 and
        // would lose a frame.
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            clock.advance(1.0 / 60);
            // Asked anew for each frame, since a frame may put the cursor to rest or a timer may
            // wake it. The fake clock advances either way, so timeouts still run while no frames
            // are wanted.
            FakeStageWindow* window = displays.clock(*stage);
            if (window) {
                displays.now += 1.0 / 60;
                window->onFrame(displays.now);
            }
        }
    }

    void shake(int moves, double spacing, bool alternate = true)
    {
        for (int i = 0; i < moves; ++i) {
            // Even moves go right by 30 and odd ones left, or all go right when not alternating.
            // This bypasses the watch and its sampling, so each call counts as a move.
            cursor->handleShake(alternate && i % 2 ? -30 : 30);
            // Time also passes after the last move: seven moves 0.1 s apart span 0.6 s, but the
            // clock has gone on by 0.7 s.
            clock.advance(spacing);
        }
    }
};

// For positions a spring approaches without having to hit exactly; the limit is on the straight
// distance, not on each axis.
bool near(QPointF a, QPointF b, double tolerance = 0.01)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) < tolerance;
}

} // namespace

class CompanionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a function ending in _data first, then the function of the same name once for
    // each row.
    void flights_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("bend");
        // The rows follow from distance / 2800 + 0.18 s held between 0.22 and 0.5, and a bend of
        // 15 percent held at 70. For 100 pt the sum is 0.216, so 0.22 applies; for 1,400 pt it is
        // 0.68, so 0.5 applies. A hop of 2 pt is a case of its own with 0.01 s.
        QTest::newRow("2 pt") << 2.0 << 0.01 << 0.3;
        QTest::newRow("100 pt") << 100.0 << 0.22 << 15.0;
        QTest::newRow("1,400 pt") << 1400.0 << 0.5 << 70.0;
        QTest::newRow("467 pt bends 70") << 467.0 << 467.0 / 2800 + 0.18 << 70.0;
    }

    void flights()
    {
        QFETCH(double, distance);
        QFETCH(double, duration);
        QFETCH(double, bend);
        const CursorFlight flight = CursorFlight::between({10, 50}, {10 + distance, 50});
        QCOMPARE(flight.duration, duration);
        // The control point is measured from the middle of the straight line, so a level flight
        // must show no sideways offset, only the bend.
        const QPointF off = flight.control - QPointF(10 + distance / 2, 50);
        // At 467 pt, 15 percent is 70.05, just past the limit of 70; the tolerance accepts either
        // side of it.
        QVERIFY(std::abs(off.y() - std::min(bend, 70.0)) < 0.06);
        QCOMPARE(off.x(), 0.0);
        // Heading right on screen, the curve bows downward: to the right.
        QVERIFY(off.y() > 0);
    }

    void theSpringStepsAt240Hz()
    {
        QPointF a(0, 0), va;
        // 0.05 s is twelve steps of 1/240 s, so one long call must equal twelve short ones in both
        // position and velocity.
        CursorSpring::step(a, va, {100, 50}, 0.05);
        QPointF b(0, 0), vb;
        for (int i = 0; i < 12; ++i)
            CursorSpring::step(b, vb, {100, 50}, 1.0 / 240);
        QVERIFY(near(a, b, 1e-9) && near(va, vb, 1e-9));
        QPointF c(0, 0), vc;
        // Half of it is 0.025 s, six whole steps, so splitting the time between frames must not
        // change where the spring ends up.
        CursorSpring::step(c, vc, {100, 50}, 0.05 / 2);
        CursorSpring::step(c, vc, {100, 50}, 0.05 / 2);
        QVERIFY(near(a, c, 1e-9));
    }

    // Raw motion comes at device rate; only 60 samples a second count.
    void pointerMovesAreSampled()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        // Twenty moves in 20 ms swing back and forth often enough for a shake, but at 60 samples a
        // second only about two fall into that time.
        for (int i = 0; i < 20; ++i) {
            rig.watch.move({i % 2 ? 100 : 160, 300});
            rig.clock.advance(0.001);
        }
        QVERIFY(!rig.cursor->parked());
        // At 50 ms apart the moves are slower than the sampling, so enough swings get through to
        // park the cursor.
        for (int i = 0; i < 9; ++i) {
            rig.watch.move({i % 2 ? 100 : 160, 300});
            rig.clock.advance(0.05);
        }
        QVERIFY(rig.cursor->parked());
    }

    void aFlightSwellsOnItsRawProgressAndHolds()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        // Lets the body settle beside the pointer, so the flight starts from a known place.
        rig.run(2);
        QCOMPARE(rig.cursor->position(), QPointF(424, 326));
        rig.cursor->fly(QRectF(900, 300, 100, 40), QStringLiteral("Here"));
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::flight);
        QVERIFY(rig.cursor->bubbleShown());
        // From (424, 326) to (1009, 309) is about 585 pt, so 585 / 2800 + 0.18 gives roughly 0.39
        // s, between the two limits checked below.
        const double duration = rig.cursor->flight().duration;
        double peak = 1;
        // One frame at a time, because the swell is over by the time of landing and its peak can
        // only be caught on the way. The count ends the loop if the flight never does.
        for (int i = 0; i < 60 && rig.cursor->motion() == Companion::MotionKind::flight; ++i) {
            rig.run(1.0 / 60);
            peak = std::max(peak, rig.cursor->bodyScale());
        }
        QVERIFY(duration > 0.22 && duration < 0.5);
        QVERIFY(peak > 1.2 && peak <= 1.25);
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::hold);
        // The arrow's tip lands 2 pt right of and below the corner.
        QCOMPARE(rig.cursor->position(), QPointF(1000 + 2 + 7, 300 + 2 + 7));
        // Holding at the target needs no frames once the body is still.
        rig.run(1);
        QVERIFY(!rig.displays.clock(*rig.stage));
    }

    void followSettlesBesideThePointer_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("arrow") << "arrow" << QPointF(24, 26);
        QTest::newRow("ring") << "ring" << QPointF(24, 26);
    }

    void followSettlesBesideThePointer()
    {
        QFETCH(QString, skin);
        QFETCH(QPointF, offset);
        Rig rig;
        rig.look.cursorSkin = skin;
        // The changed skin is applied before the cursor is switched on.
        rig.cursor->applySettings();
        rig.cursor->setEnabled(true);
        // Both sources of the pointer's place are moved, so this test does not depend on which one
        // the cursor uses.
        rig.pointer = {700, 500};
        rig.watch.move({700, 500});
        rig.run(3);
        QCOMPARE(rig.cursor->position(), QPointF(700, 500) + offset);
        // Drawn there on whole pixels, in a window that holds the body.
        const QPointF drawn = QPointF(rig.window->placed.topLeft()) + rig.cursor->holder()->position();
        // The window moves with the body, so the place on screen is the window's corner plus the
        // holder's position inside it.
        QCOMPARE(drawn, QPointF(700, 500) + offset);
        QVERIFY(rig.window->shown);
        // The body's box with room for its swell, not the screen.
        QVERIFY(rig.window->placed.width() < 160 && rig.window->placed.height() < 160);
        QVERIFY(QRectF(rig.window->placed).contains(rig.cursor->holder()->mapRectToItem(
            rig.cursor->holder()->parentItem(), rig.cursor->holder()->childrenRect()).translated(rig.window->placed.topLeft())));
        // At rest with an empty trail the step leaves the clock.
        QVERIFY(!rig.displays.clock(*rig.stage));
        // Switching on a cursor that is already on must not start the frames again.
        rig.cursor->setEnabled(true);
        QVERIFY(!rig.displays.clock(*rig.stage));
    }

    // A 40 pt step of the pointer: the body rests on the pointer's side
    // where the pointer watch last saw it, with no look at the server, and
    // the clock stops once it rests.
    void aStepOfThePointerIsFollowedFromTheWatch()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        rig.run(1);
        QVERIFY(!rig.displays.clock(*rig.stage));
        // Only the watch moves; rig.pointer stays at (400, 300). Resting at 440 + 24 and 300 + 26
        // therefore shows that the watch's place was used.
        rig.watch.move({440, 300});
        int frames = 0;
        // Runs until the cursor stops asking for frames, with one second as the limit, so reaching
        // 60 frames means it never came to rest.
        while (rig.displays.clock(*rig.stage) && frames < 60) {
            rig.run(1.0 / 60);
            ++frames;
        }
        QCOMPARE(rig.cursor->position(), QPointF(464, 326));
        QVERIFY2(frames < 60, qPrintable(QStringLiteral("%1 frames").arg(frames)));
    }

    void twoDrawingsAreRevealedInOrder()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        rig.cursor->present(rig.drawing("first", {800, 400}, 0.5));
        rig.cursor->present(rig.drawing("second", {200, 700}, 0.5));
        QVERIFY(rig.cursor->carriesDrawing());
        // The drawing being carried is not counted as pending; only the second one waits.
        QCOMPARE(rig.cursor->pendingCount(), 1);
        // A flight of this length takes 0.22 to 0.5 s, so after 0.6 s the body has landed, while
        // the linger of 0.5 s has not run out yet. The reveal thus comes on landing, not after the
        // linger.
        rig.run(0.6);
        QCOMPARE(rig.revealed, QStringList{"first"});
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::linger);
        QCOMPARE(rig.cursor->position(), QPointF(800, 400));
        // Enough for the rest of the first linger, a flight of about 671 pt in 0.42 s and the
        // second linger. With nothing left to carry the body holds where it is.
        rig.run(2);
        QCOMPARE(rig.revealed, QStringList({"first", "second"}));
        QCOMPARE(rig.cursor->position(), QPointF(200, 700));
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::hold);
    }

    void switchingOffRevealsWhileDroppingRevealsNothing()
    {
        Rig off;
        off.cursor->setEnabled(true);
        off.cursor->present(off.drawing("first", {800, 400}));
        off.cursor->present(off.drawing("second", {200, 700}));
        // Less than the shortest normal flight of 0.22 s, so the first drawing is still on its way
        // and the second still queued.
        off.run(0.1);
        off.cursor->setEnabled(false);
        QCOMPARE(off.revealed, QStringList({"first", "second"}));
        // A cursor that is off cannot carry anything, so a drawing given to it is revealed at
        // once.
        off.cursor->present(off.drawing("third", {10, 10}));
        QCOMPARE(off.revealed, QStringList({"first", "second", "third"}));

        Rig drop;
        drop.cursor->setEnabled(true);
        drop.cursor->present(drop.drawing("first", {800, 400}));
        drop.cursor->present(drop.drawing("second", {200, 700}));
        drop.run(0.1);
        const QPointF where = drop.cursor->position();
        // Dropping stops the body in the middle of its flight and forgets both drawings; switching
        // off afterwards must find nothing left to reveal.
        drop.cursor->dropDrawings();
        QCOMPARE(drop.cursor->motion(), Companion::MotionKind::hold);
        drop.run(1);
        QCOMPARE(drop.cursor->position(), where);
        drop.cursor->setEnabled(false);
        QVERIFY(drop.revealed.isEmpty());
    }

    // What fly(to:say:) or a shake replaces is revealed at once, once.
    void nothingHandedOverIsLost_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<double>("after");
        QTest::addColumn<QStringList>("revealedAtOnce");
        // At 0.05 s nothing has been revealed, so the cut must reveal both. At 0.6 s the first has
        // been revealed on landing and lingers for another while, so the cut adds only the second
        // and must not repeat the first.
        QTest::newRow("fly over a flight") << "fly" << 0.05 << QStringList({"first", "second"});
        QTest::newRow("fly over a linger") << "fly" << 0.6 << QStringList({"first", "second"});
        QTest::newRow("shake over a flight") << "shake" << 0.05 << QStringList({"first", "second"});
    }

    void nothingHandedOverIsLost()
    {
        QFETCH(QString, cut);
        QFETCH(double, after);
        QFETCH(QStringList, revealedAtOnce);
        Rig rig;
        rig.cursor->setEnabled(true);
        rig.cursor->present(rig.drawing("first", {800, 400}, 1.0));
        rig.cursor->present(rig.drawing("second", {200, 700}, 1.0));
        rig.run(after);
        if (cut == QLatin1String("fly")) {
            rig.cursor->fly(QRectF(100, 100, 50, 50), std::nullopt);
        } else {
            rig.shake(7, 0.05);
        }
        QCOMPARE(rig.revealed, revealedAtOnce);
        QCOMPARE(rig.cursor->pendingCount(), 0);
        QVERIFY(!rig.cursor->carriesDrawing());
        // Time to finish whatever was left over, then switching off, which reveals anything still
        // held: a drawing kept by mistake would appear here a second time.
        rig.run(3);
        rig.cursor->setEnabled(false);
        QCOMPARE(rig.revealed, revealedAtOnce);
    }

    void shakes_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<bool>("parked");
        // A shake takes seven moves that change direction, close together. Seven at 0.1 s span 0.6
        // s and count; at 0.2 s they span 1.2 s and do not.
        QTest::newRow("six") << 6 << true << 0.1 << false;
        QTest::newRow("seven") << 7 << true << 0.1 << true;
        QTest::newRow("seven in one direction") << 7 << false << 0.1 << false;
        QTest::newRow("seven too slow") << 7 << true << 0.2 << false;
    }

    void shakes()
    {
        QFETCH(int, moves);
        QFETCH(bool, alternate);
        QFETCH(double, spacing);
        QFETCH(bool, parked);
        Rig rig;
        rig.cursor->setEnabled(true);
        rig.shake(moves, spacing, alternate);
        QCOMPARE(rig.cursor->parked(), parked);
        // A failed shake must leave no trace: neither a log line nor a sound.
        if (!parked) {
            QVERIFY(rig.log.isEmpty());
            QVERIFY(rig.cues.heard.isEmpty());
            return;
        }
        QCOMPARE(rig.log, QStringList{"companion parked by a shake"});
        QCOMPARE(rig.cues.heard, (QList<QPair<QString, double>>{{"boing", 1.0}}));
        QCOMPARE(rig.cursor->bubble()->text(), QStringLiteral("I'll wait up here. Shake again to bring me back."));
        rig.run(2);
        // The corner spot: 54 pt in from the right, 30 pt below the top strip.
        QCOMPARE(rig.cursor->position(), QPointF(1512 - 54, 30 + 30));
    }

    void aShakeParksOnlyWhenIdle()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        // While the cursor is busy the same seven moves must not park it.
        rig.cursor->setMode(CompanionCursor::Mode::speaking);
        rig.shake(7, 0.05);
        QVERIFY(!rig.cursor->parked());
        rig.cursor->setMode(CompanionCursor::Mode::idle);
        rig.shake(7, 0.05);
        QVERIFY(rig.cursor->parked());
        rig.cursor->setMode(CompanionCursor::Mode::speaking);
        // Puts a gap between the two shakes, so the moves that parked the cursor stay apart from
        // those that call it back.
        rig.clock.advance(2);
        rig.shake(7, 0.05);
        // Mode matters only for parking; a parked cursor comes back even while speaking.
        QVERIFY(!rig.cursor->parked());
        QCOMPARE(rig.log.last(), QStringLiteral("companion back from the shake park"));
        QCOMPARE(rig.cursor->bubble()->text(), QStringLiteral("Back with you."));

        Rig off;
        off.look.shakeToDetach = false;
        off.cursor->setEnabled(true);
        // Nine moves are more than a shake needs, so only the setting can be what stops it.
        off.shake(9, 0.05);
        QVERIFY(!off.cursor->parked());
    }

    // Looking for warps wakes the watch's thread: only while the body is at the pointer's side.
    void warpsAreFollowedOnlyBesideThePointer()
    {
        Rig rig;
        QVERIFY(!rig.watch.followingWarps);
        rig.cursor->setEnabled(true);
        QVERIFY(rig.watch.followingWarps);
        rig.shake(7, 0.05);
        QVERIFY(rig.cursor->parked());
        QVERIFY(!rig.watch.followingWarps);
        // A mode other than idle brings the parked body to the pointer's side for as long as it
        // lasts, so warps matter again; idle sends it back to its corner without ending the park.
        rig.cursor->setMode(CompanionCursor::Mode::speaking);
        QVERIFY(rig.watch.followingWarps);
        rig.cursor->setMode(CompanionCursor::Mode::idle);
        QVERIFY(!rig.watch.followingWarps);
        rig.clock.advance(2);
        rig.shake(7, 0.05);
        QVERIFY(!rig.cursor->parked());
        QVERIFY(rig.watch.followingWarps);
        rig.cursor->setEnabled(false);
        QVERIFY(!rig.watch.followingWarps);
    }

    void bubbleTimes_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("readingTime");
        QTest::addColumn<double>("seconds");
        // The time grows with the word count but stops at 12 s: 40 words do not get twice the 7.8
        // s of 20. Without reading time the 40 words get 4 s.
        QTest::newRow("20 words") << 20 << true << 7.8;
        QTest::newRow("2 words") << 2 << true << 3.0;
        QTest::newRow("40 words") << 40 << true << 12.0;
        QTest::newRow("reading time off") << 40 << false << 4.0;
    }

    void bubbleTimes()
    {
        QFETCH(int, words);
        QFETCH(bool, readingTime);
        QFETCH(double, seconds);
        QStringList text;
        for (int i = 0; i < words; ++i)
            text << QStringLiteral("word");
        // Joined with two spaces here and with one below, yet both must give the same time, so the
        // gaps must not count as words.
        QCOMPARE(bubbleSeconds(text.join(QStringLiteral("  ")), readingTime), seconds);
        Rig rig;
        rig.cursor->showBubble(QStringLiteral("ignored while off"), false);
        QVERIFY(!rig.cursor->bubbleShown());
        rig.cursor->setEnabled(true);
        rig.cursor->showBubble(text.join(QLatin1Char(' ')), readingTime);
        QVERIFY(rig.cursor->bubbleShown());
        // Checks 0.01 s on either side of the end: for 20 words the bubble is there at 7.79 s and
        // gone at 7.81 s. No frames are run, so the hiding hangs on the clock alone.
        rig.clock.advance(seconds - 0.01);
        QVERIFY(rig.cursor->bubbleShown());
        rig.clock.advance(0.02);
        QVERIFY(!rig.cursor->bubbleShown());
        rig.cursor->showBubble(QStringLiteral("again"), false);
        // Empty text takes down the bubble that is showing instead of opening an empty one.
        rig.cursor->showBubble(QString(), false);
        QVERIFY(!rig.cursor->bubbleShown());
    }

    void spokenCaptions()
    {
        Rig rig;
        rig.cursor->setEnabled(true);
        const QUuid line = QUuid::createUuid();
        rig.cursor->showSpokenCaption(line, QStringLiteral("Look at the blue button"));
        // A spoken caption starts with no characters revealed, yet the bubble already has its full
        // size, so it does not grow as the words appear.
        QCOMPARE(rig.cursor->bubble()->revealed(), 0);
        const QSizeF whole = rig.cursor->bubble()->size();
        // Four revealed characters, the word Look, must leave the size as it was.
        rig.cursor->layoutBubble(QStringLiteral("Look at the blue button"), 4);
        QCOMPARE(rig.cursor->bubble()->size(), whole);
        // An end for another line is ignored, so a late end cannot close the caption of a newer
        // line.
        rig.cursor->endSpokenCaption(QUuid::createUuid());
        QCOMPARE(rig.cursor->spokenCaptionID(), std::optional<QUuid>(line));
        rig.cursor->endSpokenCaption(line);
        QVERIFY(!rig.cursor->spokenCaptionID());
        // Ending reveals the rest, all 23 characters, and the bubble then stays for 0.6 s.
        QCOMPARE(rig.cursor->bubble()->revealed(), 23);
        rig.clock.advance(0.59);
        QVERIFY(rig.cursor->bubbleShown());
        rig.clock.advance(0.02);
        QVERIFY(!rig.cursor->bubbleShown());
    }

    void bubblePlacement_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("left");
        const QSizeF size(200, 50);
        // Frames are relative to the position. To the right the bubble starts at 23.5, to the left
        // at -(23.5 + 200); below it starts at 4, above at -(4 + 50).
        QTest::newRow("room right and below") << QPointF(400, 400) << QRectF(QPointF(23.5, 4), size) << false << false;
        // 1400 + 23.5 + 200 passes the right edge at 1512, so the bubble goes left. In the next
        // row 950 + 4 + 50 passes the bottom at 982, so it goes up.
        QTest::newRow("right edge") << QPointF(1400, 400) << QRectF(QPointF(-223.5, 4), size) << false << true;
        QTest::newRow("bottom edge") << QPointF(400, 950) << QRectF(QPointF(23.5, -54), size) << true << false;
        QTest::newRow("both") << QPointF(1400, 950) << QRectF(QPointF(-223.5, -54), size) << true << true;
        // The usual 4 would put the top edge at 14; it is pushed down to 10 + 20 = 30 without
        // changing sides.
        QTest::newRow("top of the screen") << QPointF(400, 10) << QRectF(QPointF(23.5, 20), size) << false << false;
    }

    void bubblePlacement()
    {
        QFETCH(QPointF, position);
        QFETCH(QRectF, frame);
        QFETCH(bool, up);
        QFETCH(bool, left);
        const BubblePlacement placement =
            BubblePlacement::place({200, 50}, position, QRectF(0, 0, 1512, 982), 0.0, 23.5);
        QCOMPARE(placement.frame, frame);
        QCOMPARE(placement.up, up);
        QCOMPARE(placement.left, left);
        QVERIFY(!placement.outline().isEmpty());
    }

    void modesSetTheBadgeAndIdleGoesHome()
    {
        Rig rig;
        rig.look.cursorSkin = QStringLiteral("pointer");
        rig.cursor->applySettings();
        rig.cursor->setEnabled(true);
        rig.cursor->setMode(CompanionCursor::Mode::listening);
        QCOMPARE(rig.cursor->badgeSymbol(), std::optional<QString>(QStringLiteral("waveform")));
        QVERIFY(rig.cursor->orb()->badgeShown());
        rig.cursor->fly(QRectF(900, 300, 100, 40), std::nullopt);
        rig.run(1);
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::hold);
        rig.cursor->setMode(CompanionCursor::Mode::idle);
        QVERIFY(!rig.cursor->orb()->badgeShown());
        // Idle takes the badge away at once but not the body: after 0.55 s it still holds at its
        // target, and only later does it fly home.
        rig.run(0.55);
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::hold);
        rig.run(1.5);
        QCOMPARE(rig.cursor->motion(), Companion::MotionKind::follow);
        QVERIFY(near(rig.cursor->position(), QPointF(424, 326)));
        // Ghosts: the pointer skin has none, the comet four.
        QCOMPARE(rig.cursor->ghosts().size(), size_t(0));
        rig.look.cursorSkin = QStringLiteral("comet");
        // The number of ghosts follows the skin only once the settings are applied again.
        rig.cursor->applySettings();
        QCOMPARE(rig.cursor->ghosts().size(), size_t(4));
    }

    void cometGhostsShowEverySecondTrailPoint()
    {
        Rig rig;
        rig.look.cursorSkin = QStringLiteral("comet");
        rig.cursor->applySettings();
        rig.cursor->setEnabled(true);
        rig.run(2);
        QVERIFY(!rig.displays.clock(*rig.stage));
        // A move wakes the resting cursor.
        rig.pointer = {1200, 800};
        rig.watch.move({1200, 800});
        // Five frames from rest leave five trail points, few enough that not all ghosts have a
        // place yet.
        rig.run(5.0 / 60);
        const QList<QPointF> trail = rig.cursor->trail();
        QCOMPARE(trail.size(), 5);
        const auto& ghosts = rig.cursor->ghosts();
        QVERIFY(ghosts[0]->isVisible());
        // An item's position is its top left corner, so half its size is added to compare centres.
        // The ghosts count back in twos from the last point, index 4: the first gets 2, the second
        // 0, and the third has no point left and stays hidden.
        QCOMPARE(ghosts[0]->position() + QPointF(ghosts[0]->width() / 2, ghosts[0]->height() / 2), trail[2]);
        QVERIFY(ghosts[1]->isVisible());
        QCOMPARE(ghosts[1]->position() + QPointF(ghosts[1]->width() / 2, ghosts[1]->height() / 2), trail[0]);
        QVERIFY(!ghosts[2]->isVisible());
        // The trail must run empty after the body has arrived, since frames are wanted for as long
        // as it holds points.
        rig.run(30);
        QVERIFY(rig.cursor->trail().isEmpty());
        QVERIFY(!rig.displays.clock(*rig.stage));
    }
};

QTEST_MAIN(CompanionTest)
#include "tst_companion.moc"
