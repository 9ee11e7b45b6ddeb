#include "SketchEngineHarness.h"

#include <QTest>

using namespace vimsel;
using vimsel::test::SketchEngineHarness;

namespace {

constexpr qint64 second = 1000000000;

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsTitleAndSpin();
    void clockWaitsForTheEnd();
    void resumesWherePaused();
    void thrownStringDisablesOnlyItsFunction();
    void fiveOverrunsStopTheClock();
    void slowPoseReadingStopsTheClock();
    void posesAreReadAndHeld();
};

void TestAnimation::labelsTitleAndSpin()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nlabel(s, 'one')\nlabel(s, 'é'.repeat(250))\nlabel(5, 'x')\n"
                              "label({id: 'x'}, 'y')\nlabel(sphere({r: 'bad'}), 'z')\n"
                              "for (var i = 0; i < 9; i++) label(s, i)\n"
                              "title('a')\ntitle('b')\ntitle(3)\nspin(0)\nspin('yes')\nanimate(5)"));
    std::vector<SketchEvent::Label> labels;
    std::vector<bool> spins;
    for (const SketchEvent& event : sketch.events) {
        if (const auto* label = event.as<SketchEvent::Label>())
            labels.push_back(*label);
        if (const auto* spin = event.as<SketchEvent::Spin>())
            spins.push_back(spin->enabled);
    }
    QCOMPARE(labels.size(), std::size_t(10));
    QCOMPARE(labels[0].part, 1);
    QCOMPARE(labels[1].text, QString(200, QChar(0xe9)));
    QCOMPARE(sketch.titles(), (QStringList{"a", "b", "3"}));
    QCOMPARE(spins, (std::vector<bool>{false, true}));
    QCOMPARE(sketch.warnings(), (QStringList{"label needs a valid Part.", "label needs a valid Part.",
                                             "Invalid sphere: r must be a finite number; the part was skipped.",
                                             "label refers to an unknown Part.", "Labels were capped at 10.",
                                             "animate needs a function."}));
}

void TestAnimation::clockWaitsForTheEnd()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nanimate(function (t) { s.at = [t, 0, 0] })\n"
                              "for (var i = 0; i < 9; i++) animate(function () {})"));
    QVERIFY(sketch.animates);
    QCOMPARE(sketch.warnings(), QStringList(2, "Animations were capped at 8 functions."));
    sketch.engine->resumeAnimation();
    QVERIFY(!sketch.clock.running);
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    QVERIFY(sketch.clock.running);
    QVERIFY(sketch.posedFrame());
    QCOMPARE(sketch.poses.back().value(1).at, (Float3{0, 0, 0}));
}

void TestAnimation::resumesWherePaused()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nanimate(function (t) { s.at = [t, 0, 0] })"));
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    sketch.clock.now += 3 * second;
    QVERIFY(sketch.posedFrame());
    QCOMPARE(sketch.poses.back().value(1).at.x, 3.0f);
    sketch.engine->pauseAnimation();
    QVERIFY(!sketch.clock.running);
    sketch.clock.now += 10 * second;
    sketch.engine->resumeAnimation();
    QVERIFY(sketch.posedFrame());
    QCOMPARE(sketch.poses.back().value(1).at.x, 3.0f);
    sketch.clock.now += second / 2;
    QVERIFY(sketch.posedFrame());
    QCOMPARE(sketch.poses.back().value(1).at.x, 3.5f);
}

void TestAnimation::thrownStringDisablesOnlyItsFunction()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nvar calls = 0\n"
                              "animate(function () { throw 'timeline\\nbroke' })\n"
                              "animate(function (t) { calls++; s.glow = 0.5 })"));
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    for (int i = 0; i < 3; ++i)
        QVERIFY(sketch.posedFrame());
    QCOMPARE(sketch.warnings(), (QStringList{"An animation function was disabled: timeline"}));
    QCOMPARE(sketch.poses.size(), std::size_t(3));
    QCOMPARE(sketch.poses.back().value(1).glow, 0.5f);
    QVERIFY(sketch.clock.running);
}

void TestAnimation::fiveOverrunsStopTheClock()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nanimate(function () { for (;;) {} })"));
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    for (int i = 0; i < 4; ++i)
        sketch.clock.frame();
    QVERIFY(sketch.clock.running);
    QCOMPARE(sketch.poses.size(), std::size_t(4));
    sketch.clock.frame();
    QVERIFY(!sketch.clock.running);
    QCOMPARE(sketch.warnings(), (QStringList{"Animation stopped after exceeding its 8 ms frame limit 5 times."}));

    // A resumed clock stops again at the next overrun.
    sketch.engine->resumeAnimation();
    sketch.clock.frame();
    QVERIFY(!sketch.clock.running);
    QCOMPARE(sketch.warnings().size(), 2);
}

void TestAnimation::slowPoseReadingStopsTheClock()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1})\nObject.defineProperty(s, 'at', {get: function () { for (;;) {} }})\n"
                              "animate(function () {})"));
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    for (int i = 0; i < 5; ++i)
        sketch.clock.frame();
    QVERIFY(sketch.poses.empty());
    QVERIFY(!sketch.clock.running);
    QCOMPARE(sketch.warnings(), (QStringList{"Animation stopped: reading its parts kept running too long."}));
}

void TestAnimation::posesAreReadAndHeld()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var base = box({size: [1, 1, 1], at: [1, 0, 0], scale: 2})\n"
                              "var child = sphere({r: 0.1, on: base, at: [3, 0, 0]})\n"
                              "var s = sphere({r: 1, turn: [0, 0, 10]})\n"
                              "animate(function () { s.at = [0, 99, 0]; s.scale = 0; s.visible = 0; delete s.glow;"
                              " s.turn = [0, 0, 'x'] })"));
    sketch.engine->finish();
    sketch.engine->resumeAnimation();
    QVERIFY(sketch.posedFrame());
    const SketchPoses poses = sketch.poses.back();
    QCOMPARE(poses.size(), 3);
    const SketchPose moved = poses.value(3);
    QCOMPARE(moved.at, (Float3{0, 50, 0}));
    QCOMPARE(moved.scale, (Float3{0.01f, 0.01f, 0.01f}));
    QVERIFY(!moved.visible);
    QCOMPARE(moved.glow, 0.0f);
    QCOMPARE(moved.turn, sketch.parts()[2].turn);
    // A child left alone keeps its position relative to its parent.
    QVERIFY((poses.value(2).at - sketch.parts()[1].at).length() < 1e-5f);
    QVERIFY(poses.value(1).visible);
}

QTEST_GUILESS_MAIN(TestAnimation)
#include "tst_animation.moc"
