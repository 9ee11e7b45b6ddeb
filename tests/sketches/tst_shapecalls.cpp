#include "SketchEngineHarness.h"

#include "sketches/model/SketchPlacement.h"

#include <QTest>

#include <cmath>

using namespace vimsel;
using vimsel::test::SketchEngineHarness;

namespace {

bool near(Float3 a, Float3 b, float tolerance = 1e-4f)
{
    return (a - b).length() <= tolerance;
}

} // namespace

class TestShapeCalls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesAroundAnAxis();
    void mirrorPairs();
    void partLimit();
    void betweenEnds();
    void betweenEndsOnATurnedParent();
    void childrenKeepModelPositions();
    void handles();
};

void TestShapeCalls::copiesAroundAnAxis()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var w = sphere({r: 0.2, at: [1, 0, 0], name: 'wheel', copies: {count: 4, around: [0, 1, 0]}})\n"
                              "title(w.id + ' ' + w.name)"));
    const std::vector<SketchPart> parts = sketch.parts();
    QCOMPARE(parts.size(), std::size_t(4));
    const Float3 expected[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
    const QString names[] = {"wheel", "wheel2", "wheel3", "wheel4"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(parts[i].id, int(i) + 1);
        QCOMPARE(parts[i].name, names[i]);
        QVERIFY(near(parts[i].at, expected[i]));
        const Mat4 turned = Mat4::rotation(SketchPlacement::turnQuaternion(parts[i].turn));
        // Float precision near y = ±90°, where the turn's z folds into x.
        QVERIFY(near(turned.mapPoint({1, 0, 0}), expected[i], 1e-3f));
    }
    QCOMPARE(sketch.titles(), (QStringList{"1 wheel"}));
}

void TestShapeCalls::mirrorPairs()
{
    SketchEngineHarness offset;
    offset.run(QStringLiteral("box({size: [0.2, 0.2, 0.2], at: [0.5, 0, 0], mirror: 'x', copies: {count: 3, around: [1, 0, 0]}})"));
    const std::vector<SketchPart> six = offset.parts();
    QCOMPARE(six.size(), std::size_t(6));
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY((near(six[i].at, {0.5f, 0, 0})));
        QVERIFY((near(six[i + 3].at, {-0.5f, 0, 0})));
    }

    // A sphere on the mirror plane is spread apart; a box has no half extents.
    SketchEngineHarness middle;
    middle.run(QStringLiteral("sphere({r: 1, mirror: 'x'})\nbox({size: [1, 1, 1], mirror: 'x'})"));
    const std::vector<SketchPart> parts = middle.parts();
    QCOMPARE(parts.size(), std::size_t(4));
    QVERIFY((near(parts[0].at, {1.15f, 0, 0})));
    QVERIFY((near(parts[1].at, {-1.15f, 0, 0})));
    QCOMPARE(parts[2].at, parts[3].at);
    QCOMPARE(middle.warnings(), (QStringList{"\u2068sphere\u2069 was mirrored across the middle, so the pair was spread apart."}));

    // The image's shape, pivot and turn are reflected.
    SketchEngineHarness turned;
    turned.run(QStringLiteral("extrude({outline: [[0, 0], [1, 0], [0, 1]], depth: 0.1, at: [2, 0, 0], pivot: [1, 0, 0], "
                              "turn: [0, 30, 0], mirror: 'x'})"));
    const std::vector<SketchPart> pair = turned.parts();
    QCOMPARE(pair.size(), std::size_t(2));
    QCOMPARE(pair[1].pivot, (Float3{-1, 0, 0}));
    QCOMPARE(pair[1].shape, SketchPlacement::mirrored(pair[0].shape, 0));
    QVERIFY((near(pair[1].turn, {0, -30, 0})));
}

void TestShapeCalls::partLimit()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("for (var i = 0; i < 298; i++) sphere({r: 0.1})\n"
                              "sphere({r: 0.1, name: 'dot', copies: {count: 4, around: [0, 1, 0]}})\n"
                              "var last = sphere({r: 0.1})\ntitle(last.id)"));
    QCOMPARE(sketch.parts().size(), std::size_t(300));
    QCOMPARE(sketch.warnings(), (QStringList{"Copies of \u2068dot\u2069 were capped at the 300-part sketch limit.",
                                             "The 300-part sketch limit was reached; sphere was skipped."}));
    QCOMPARE(sketch.titles(), (QStringList{"-1"}));
}

void TestShapeCalls::betweenEnds()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("cylinder({r: 0.1, from: [0, 0, 0], to: [0, 2, 0]})\n"
                              "cylinder({r: 0.1, from: [0, 0, 0], to: [0, -2, 0]})"));
    const std::vector<SketchPart> parts = sketch.parts();
    QCOMPARE(parts.size(), std::size_t(2));
    QVERIFY((near(parts[0].turn, {0, 0, 0})));
    QVERIFY((near(parts[0].at, {0, 1, 0})));
    QCOMPARE(parts[0].shape.as<SketchShape::Cylinder>()->h, 2.0f);
    const Mat4 half = Mat4::rotation(SketchPlacement::turnQuaternion(parts[1].turn));
    QVERIFY((near(half.mapPoint({0, 1, 0}), {0, -1, 0})));
    QVERIFY((near(half.mapPoint({1, 0, 0}), {1, 0, 0})));
}

void TestShapeCalls::betweenEndsOnATurnedParent()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var base = box({size: [1, 1, 1], at: [0.5, -1, 2], turn: [20, -35, 60], scale: [2, 0.5, 1.5]})\n"
                              "cylinder({r: 0.05, on: base, from: [0, 0, 0], to: [1, 1, 1]})"));
    QCOMPARE(sketch.warnings(), (QStringList{}));
    const SketchEngine::PartRecord& rod = sketch.engine->parts().at(2);
    const float h = rod.part.shape.as<SketchShape::Cylinder>()->h;
    QVERIFY2((near(rod.world.mapPoint({0, -h / 2, 0}), {0, 0, 0})), "the start");
    QVERIFY2((near(rod.world.mapPoint({0, h / 2, 0}), {1, 1, 1})), "the end");
    QCOMPARE(rod.part.parent, std::optional<int>(1));

    // Too far apart in the parent's space.
    sketch.run(QStringLiteral("var tiny = sphere({r: 1, scale: 0.01})\ncapsule({r: 0.1, on: tiny, from: [0, 0, 0], to: [0, 1, 0]})"));
    QCOMPARE(sketch.warnings(), (QStringList{"capsule could not be placed between its ends on that parent (too far apart or "
                                            "not finite) and was skipped."}));
}

void TestShapeCalls::childrenKeepModelPositions()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var base = box({size: [1, 1, 1], at: [1, 0, 0], scale: 2})\n"
                              "var child = sphere({r: 0.1, on: base, at: [3, 0, 0]})\ntitle(child.at.join())"));
    const std::vector<SketchPart> parts = sketch.parts();
    QVERIFY((near(parts[1].at, {1, 0, 0})));
    QCOMPARE(sketch.titles(), (QStringList{"3,0,0"}));
    QVERIFY((near(sketch.engine->parts().at(2).world.mapPoint({0, 0, 0}), {3, 0, 0})));
}

void TestShapeCalls::handles()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("var s = sphere({r: 1, at: [1, 2, 3], scale: [1, 2, 1]})\n"
                              "title([s.id, s.name, s.at, s.turn, s.scale, s.visible, s.glow].join('|'))\n"
                              "var bad = sphere({r: 'x'})\n"
                              "title([bad.id, bad.name, bad.at, bad.turn, bad.scale, typeof bad.visible].join('|'))"));
    QCOMPARE(sketch.titles(), (QStringList{"1|sphere|1,2,3|0,0,0|1,2,1|true|0", "-1|invalid|0,0,0|0,0,0|1,1,1|undefined"}));
}

QTEST_GUILESS_MAIN(TestShapeCalls)
#include "tst_shapecalls.moc"
