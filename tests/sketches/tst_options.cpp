#include "SketchEngineHarness.h"

#include "sketches/engine/ScriptValues.h"

#include <QJSEngine>
#include <QTest>

#include <cmath>

using namespace vimsel;
using vimsel::test::SketchEngineHarness;

Q_DECLARE_METATYPE(std::optional<SketchShape>)
Q_DECLARE_METATYPE(std::function<void(const SketchPart&)>)

namespace {

using PartCheck = std::function<void(const SketchPart&)>;

QString clampedWarning(const QString& label)
{
    return label + QStringLiteral(" was clamped to a safe range.");
}

QString invalid(const QString& kind, const QString& reason)
{
    return QStringLiteral("Invalid ") + kind + QStringLiteral(": ") + reason + QStringLiteral("; the part was skipped.");
}

SketchShape shape(SketchShape::Value value)
{
    return SketchShape{std::move(value)};
}

// JavaScript for n points along x.
QString points(int n)
{
    return QStringLiteral("Array.apply(null, {length: %1}).map(function (_, i) { return [i * 0.1, 0, 0] })").arg(n);
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueReaders();
    void options_data();
    void options();
    void sharedPrimitiveBudget();
};

void TestOptions::valueReaders()
{
    QJSEngine js;
    using namespace ScriptValues;
    QCOMPARE(numbers(js.evaluate("[1, 2, 3]"), 3), (std::optional<std::vector<float>>{{1, 2, 3}}));
    QVERIFY(!numbers(js.evaluate("[1, 2, 3]"), 2));
    QVERIFY(!numbers(js.evaluate("[1, '2', 3]"), 3));
    QCOMPARE(numbers(js.evaluate("[]"), 0), (std::optional<std::vector<float>>{std::vector<float>{}}));
    QVERIFY(!numbers(js.evaluate("5"), 0));
    QVERIFY((!numbers(js.evaluate("({length: 0})"), 0)));
    const std::optional<std::vector<float>> huge = numbers(js.evaluate("[1e40]"), 1);
    QVERIFY(huge && std::isinf(huge->front()));
    QVERIFY(!vector3(js.evaluate("[1e40, 0, 0]")));
    QVERIFY(!vector3(js.evaluate("[NaN, 0, 0]")));
    QVERIFY(!finiteNumber(js.evaluate("1e40")));
    QVERIFY(!finiteNumber(js.evaluate("'3'")));
    QCOMPARE((stringProperty("a", js.evaluate("({a: 5})"))), std::optional<QString>());
    QCOMPARE((stringProperty("a", js.evaluate("({a: 'abc'})"))), std::optional<QString>("abc"));
}

void TestOptions::options_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("parts");
    // The last part's shape, when one is made.
    QTest::addColumn<std::optional<SketchShape>>("shape");
    QTest::addColumn<PartCheck>("check");

    const PartCheck nothing = [](const SketchPart&) {};
    const std::optional<SketchShape> unit = shape(SketchShape::Box{{1, 1, 1}, 0.08f});
    const std::optional<SketchShape> none;
    const QString box = QStringLiteral("box({size: [1, 1, 1], %1})");

    // Common options.
    QTest::newRow("position clamped") << box.arg("at: [100, 0, 0]") << QStringList{clampedWarning("position")} << 1
                                      << unit << PartCheck([](const SketchPart& p) { QCOMPARE(p.at, (Float3{50, 0, 0})); });
    QTest::newRow("position too short") << box.arg("at: [1, 2]") << QStringList{invalid("box", "at must be [x,y,z]")} << 0
                                        << none << nothing;
    QTest::newRow("position with a string") << box.arg("at: [1, '2', 3]") << QStringList{invalid("box", "at must be [x,y,z]")}
                                            << 0 << none << nothing;
    QTest::newRow("uniform scale clamped once") << box.arg("scale: 0") << QStringList{clampedWarning("scale")} << 1 << unit
                                                << PartCheck([](const SketchPart& p) {
                                                       QCOMPARE(p.scale, (Float3{0.01f, 0.01f, 0.01f}));
                                                   });
    QTest::newRow("scale per axis") << box.arg("scale: [2, 0, 2]") << QStringList{clampedWarning("scale")} << 1 << unit
                                    << PartCheck([](const SketchPart& p) { QCOMPARE(p.scale, (Float3{2, 0.01f, 2})); });
    QTest::newRow("scale not finite") << box.arg("scale: Infinity")
                                      << QStringList{invalid("box", "scale must be a number or [x,y,z]")} << 0 << none << nothing;
    QTest::newRow("turn clamped") << box.arg("turn: [0, 0, 40000]") << QStringList{clampedWarning("rotation")} << 1 << unit
                                  << nothing;
    QTest::newRow("pivot") << box.arg("pivot: [0, 1, 0]") << QStringList{} << 1 << unit
                           << PartCheck([](const SketchPart& p) { QCOMPARE(p.pivot, (Float3{0, 1, 0})); });
    QTest::newRow("on the placeholder") << "var bad = box({})\n" + box.arg("on: bad")
                                        << QStringList{invalid("box", "size must be [width,height,depth]"),
                                                       invalid("box", "on refers to an unknown Part")}
                                        << 0 << none << nothing;
    QTest::newRow("on a number") << box.arg("on: 3") << QStringList{invalid("box", "on must be another Part")} << 0 << none
                                 << nothing;
    QTest::newRow("on a part") << "var base = " + box.arg("at: [1, 0, 0]") + "\n" + box.arg("on: base, at: [1, 0, 0]")
                               << QStringList{} << 2 << unit << PartCheck([](const SketchPart& p) {
                                      QCOMPARE(p.parent, std::optional<int>(1));
                                      QCOMPARE(p.at, (Float3{0, 0, 0}));
                                  });
    QTest::newRow("material in capitals") << box.arg("mat: 'Gold'") << QStringList{} << 1 << unit
                                          << PartCheck([](const SketchPart& p) { QCOMPARE(p.material, QString("gold")); });
    QTest::newRow("material by keyword") << box.arg("mat: 'rose gold leaf'")
                                         << QStringList{"box mat \"rose gold leaf\" isn't one Vimsel has; used gold."} << 1
                                         << unit << PartCheck([](const SketchPart& p) { QCOMPARE(p.material, QString("gold")); });
    QTest::newRow("material unknown") << box.arg("mat: 'Velvet cushion covering'")
                                      << QStringList{"box mat \"Velvet cushion cover\" isn't one Vimsel has; used plastic."}
                                      << 1 << unit
                                      << PartCheck([](const SketchPart& p) { QCOMPARE(p.material, QString("plastic")); });
    QTest::newRow("material order decides") << box.arg("mat: 'stainless steel'") + "\n" + box.arg("mat: 'light oak'")
                                            << QStringList{"box mat \"stainless steel\" isn't one Vimsel has; used chrome.",
                                                           "box mat \"light oak\" isn't one Vimsel has; used glow."}
                                            << 2 << unit
                                            << PartCheck([](const SketchPart& p) { QCOMPARE(p.material, QString("glow")); });
    QTest::newRow("material not a string") << box.arg("mat: 5") << QStringList{invalid("box", "mat must be a string")} << 0
                                           << none << nothing;
    QTest::newRow("colour lower-cased") << box.arg("color: '#FFAA00'") << QStringList{} << 1 << unit
                                        << PartCheck([](const SketchPart& p) { QCOMPARE(p.color, QString("#ffaa00")); });
    QTest::newRow("colour short") << box.arg("color: '#fa0'") << QStringList{invalid("box", "color must be #rrggbb")} << 0
                                  << none << nothing;
    QTest::newRow("colour named") << box.arg("color: 'red'") << QStringList{invalid("box", "color must be #rrggbb")} << 0
                                  << none << nothing;
    QTest::newRow("colour not a string") << box.arg("color: 5") << QStringList{invalid("box", "color must be a string")}
                                         << 0 << none << nothing;
    QTest::newRow("name empty") << box.arg("name: ''") << QStringList{invalid("box", "name must be a non-empty string")}
                                << 0 << none << nothing;
    QTest::newRow("name cut") << box.arg("name: 'n'.repeat(100)") << QStringList{} << 1 << unit
                              << PartCheck([](const SketchPart& p) { QCOMPARE(p.name, QString(64, u'n')); });
    QTest::newRow("cut is truthiness") << box.arg("cut: 1") << QStringList{} << 1 << unit
                                       << PartCheck([](const SketchPart& p) { QVERIFY(p.cut); });
    QTest::newRow("copies below one") << box.arg("copies: {count: 0.4, around: [0, 1, 0]}")
                                      << QStringList{"copies were capped to the safe range 1...64."} << 1 << unit << nothing;
    QTest::newRow("copies above 64") << box.arg("copies: {count: 100, around: [0, 0, 2]}")
                                     << QStringList{clampedWarning("copy axis"),
                                                    "copies were capped to the safe range 1...64."}
                                     << 64 << unit << nothing;
    QTest::newRow("copies without an axis") << box.arg("copies: {count: 3, around: [0, 0, 0]}")
                                            << QStringList{invalid("box", "copies needs count and a non-zero around axis")}
                                            << 0 << none << nothing;
    QTest::newRow("copies centre a string") << box.arg("copies: {count: 3, around: [0, 1, 0], center: 'x'}")
                                            << QStringList{invalid("box", "copies.center must be [x,y,z]")} << 0 << none
                                            << nothing;
    QTest::newRow("mirror in capitals") << box.arg("mirror: 'X', at: [1, 0, 0]") << QStringList{} << 2 << unit
                                        << PartCheck([](const SketchPart& p) { QCOMPARE(p.at, (Float3{-1, 0, 0})); });
    QTest::newRow("mirror two axes") << box.arg("mirror: 'xy'") << QStringList{invalid("box", "mirror must be 'x', 'y' or 'z'")}
                                     << 0 << none << nothing;
    QTest::newRow("mirror a number") << box.arg("mirror: 1") << QStringList{invalid("box", "mirror must be a string")} << 0
                                     << none << nothing;
    QTest::newRow("pattern defaults") << box.arg("pattern: {kind: 'Spots'}") << QStringList{} << 1 << unit
                                      << PartCheck([](const SketchPart& p) {
                                             QCOMPARE(p.pattern, (std::optional<SketchPattern>{
                                                                     {SketchPattern::Kind::Spots, "#1c1714", 10, 0, 0.35f}}));
                                         });
    QTest::newRow("pattern amount clamped") << box.arg("pattern: {kind: 'stripes', amount: 2, axis: 'Z', color: '#ABCDEF'}")
                                            << QStringList{clampedWarning("pattern amount")} << 1 << unit
                                            << PartCheck([](const SketchPart& p) {
                                                   QCOMPARE(p.pattern, (std::optional<SketchPattern>{
                                                                           {SketchPattern::Kind::Stripes, "#abcdef", 8, 2, 1}}));
                                               });
    QTest::newRow("pattern axis wrong")
        << box.arg("pattern: {kind: 'rings', axis: 'w'}")
        << QStringList{"Invalid box pattern: axis must be 'x', 'y' or 'z'; the pattern was ignored."} << 1 << unit
        << PartCheck([](const SketchPart& p) { QVERIFY(!p.pattern); });
    QTest::newRow("pattern kind unknown")
        << box.arg("pattern: {kind: 'zigzag'}")
        << QStringList{"Invalid box pattern: kind must be stripes, bands, spots, rings or checker; the pattern was ignored."}
        << 1 << unit << nothing;
    QTest::newRow("pattern not an object") << box.arg("pattern: [1]")
                                           << QStringList{"Invalid box pattern: expected an object; the pattern was ignored."}
                                           << 1 << unit << nothing;
    QTest::newRow("options not an object") << "box(5)\nbox([1])"
                                           << QStringList(2, "box needs one options object; the part was skipped.") << 0
                                           << none << nothing;

    // Solid shapes.
    QTest::newRow("box size clamped") << "box({size: [0, 1, 1]})" << QStringList{clampedWarning("box size")} << 1
                                      << std::optional(shape(SketchShape::Box{{0.001f, 1, 1}, 0.08f * 0.001f})) << nothing;
    QTest::newRow("box round clamped") << "box({size: [2, 2, 2], round: 5})" << QStringList{clampedWarning("box round")}
                                       << 1 << std::optional(shape(SketchShape::Box{{2, 2, 2}, 1})) << nothing;
    QTest::newRow("box round default") << "box({size: [2, 2, 2]})" << QStringList{} << 1
                                       << std::optional(shape(SketchShape::Box{{2, 2, 2}, 0.08f * 2})) << nothing;
    QTest::newRow("box round not finite") << "box({size: [2, 2, 2], round: NaN})"
                                          << QStringList{"box round must be a finite number; the part was skipped."} << 0
                                          << none << nothing;
    QTest::newRow("sphere radius a string") << "sphere({r: '3'})"
                                            << QStringList{invalid("sphere", "r must be a finite number")} << 0 << none
                                            << nothing;
    QTest::newRow("capsule between ends") << "capsule({r: 2, from: [0, 0, 0], to: [0, 2, 0]})" << QStringList{} << 1
                                          << std::optional(shape(SketchShape::Capsule{1, 2})) << nothing;
    QTest::newRow("capsule ends too far") << "capsule({r: 1, from: [0, 0, 0], to: [0, 30, 0]})"
                                          << QStringList{invalid("capsule", "from and to are more than 20 units apart")} << 0
                                          << none << nothing;
    QTest::newRow("capsule ends too close") << "capsule({r: 0.2, h: 1, from: [0, 0, 0], to: [0, 0.0005, 0]})"
                                            << QStringList{} << 1 << std::optional(shape(SketchShape::Capsule{0.2f, 1}))
                                            << nothing;
    QTest::newRow("capsule one end") << "capsule({r: 1, from: [0, 0, 0]})"
                                     << QStringList{invalid("capsule", "h (or from and to) must be finite numbers")} << 0
                                     << none << nothing;
    QTest::newRow("cone is never hollow") << "cone({r: 1, h: 2, inner: 0.5, r2: 0.7})" << QStringList{} << 1
                                          << std::optional(shape(SketchShape::Cylinder{1, 0, 2, 0, 0.06f})) << nothing;
    QTest::newRow("cylinder limits") << "cylinder({r: 1, r2: 0.5, h: 2, inner: 0.8})" << QStringList{} << 1
                                     << std::optional(shape(SketchShape::Cylinder{
                                            1, 0.5f, 2, 0.9f * 0.5f, 0.06f * (0.5f - 0.9f * 0.5f)}))
                                     << nothing;
    QTest::newRow("cylinder round held to the wall") << "cylinder({r: 1, h: 2, round: 30})"
                                                     << QStringList{clampedWarning("cylinder edge round")} << 1
                                                     << std::optional(shape(SketchShape::Cylinder{1, 1, 2, 0, 0.45f}))
                                                     << nothing;
    QTest::newRow("cylinder options not finite")
        << "cylinder({r: 1, h: 1, r2: NaN})\ncylinder({r: 1, h: 1, inner: Infinity})\ncone({r: 1, h: 1, round: NaN})"
        << QStringList{"cylinder top radius must be a finite number; the part was skipped.",
                       "cylinder inner radius must be a finite number; the part was skipped.",
                       "cone edge round must be a finite number; the part was skipped."}
        << 0 << none << nothing;
    QTest::newRow("torus pipe held to the ring") << "torus({ring: 1, pipe: 3})" << QStringList{} << 1
                                                 << std::optional(shape(SketchShape::Torus{1, 1})) << nothing;
    QTest::newRow("gear teeth") << "gear({r: 1, teeth: 5.4, h: 0.2})\ngear({r: 1, teeth: 12.5, h: 0.2})"
                                << QStringList{clampedWarning("gear teeth")} << 2
                                << std::optional(shape(SketchShape::Gear{1, 13, 0.2f, 0})) << nothing;
    QTest::newRow("gear teeth above") << "gear({r: 1, teeth: 80.4, h: 0.2, hole: 0.89})"
                                      << QStringList{clampedWarning("gear teeth")} << 1
                                      << std::optional(shape(SketchShape::Gear{1, 80, 0.2f, 0.89f})) << nothing;
    QTest::newRow("gear hole too wide") << "gear({r: 1, teeth: 12, h: 0.2, hole: 0.9})"
                                        << QStringList{invalid("gear", "hole must be smaller than the gear")} << 0 << none
                                        << nothing;
    QTest::newRow("gear hole not finite") << "gear({r: 1, teeth: 12, h: 0.2, hole: NaN})"
                                          << QStringList{"gear hole must be a finite number; the part was skipped.",
                                                         invalid("gear", "r, teeth and h must be finite numbers")}
                                          << 0 << none << nothing;
    QTest::newRow("spring") << "spring({r: 1, coils: 0.05, h: 2, wire: 3})" << QStringList{clampedWarning("spring coils")}
                            << 1 << std::optional(shape(SketchShape::Spring{1, 0.1f, 2, 1})) << nothing;

    // Blobs, tubes and arrows.
    QTest::newRow("blob balls capped")
        << "blob({balls: Array.apply(null, {length: 60}).map(function (_, i) { return [i, 0, 0, 1] })})"
        << QStringList{"blob balls were capped at 48."} << 1 << none
        << PartCheck([](const SketchPart& p) { QCOMPARE(p.shape.as<SketchShape::Blob>()->balls.size(), std::size_t(48)); });
    QTest::newRow("blob of one stick") << "blob({balls: [], sticks: [[0, 0, 0, 1, 0, 0, 0.2, 0.3]]})" << QStringList{} << 1
                                       << std::optional(shape(SketchShape::Blob{{}, {{{0, 0, 0}, {1, 0, 0}, 0.2f, 0.3f}}, {}}))
                                       << nothing;
    QTest::newRow("blob without balls") << "blob({sticks: []})" << QStringList{invalid("blob", "balls must be an array")}
                                        << 0 << none << nothing;
    QTest::newRow("blob sticks null") << "blob({balls: [[0, 0, 0, 1]], sticks: null})"
                                      << QStringList{invalid("blob", "sticks must be an array")} << 0 << none << nothing;
    QTest::newRow("blob ball radius zero") << "blob({balls: [[0, 0, 0, 0]]})"
                                           << QStringList{invalid("blob", "each ball must be [x,y,z,r]")} << 0 << none
                                           << nothing;
    QTest::newRow("blob ball radius clamped") << "blob({balls: [[0, 99, 0, 50]], blend: 30})"
                                              << QStringList{clampedWarning("position"), clampedWarning("blob radius"),
                                                             clampedWarning("blob blend")}
                                              << 1 << std::optional(shape(SketchShape::Blob{{{{0, 50, 0}, 20}}, {}, 20.0f}))
                                              << nothing;
    QTest::newRow("blob no primitives") << "blob({balls: []})"
                                        << QStringList{invalid("blob", "at least one primitive is required")} << 0 << none
                                        << nothing;
    QTest::newRow("tube one point") << "tube({path: [[0, 0, 0]], r: 0.1})\ntube({path: [[0, 0, 0], [1, 0, 0]]})"
                                    << QStringList(2, invalid("tube", "path needs at least two points and r must be finite"))
                                    << 0 << none << nothing;
    QTest::newRow("tube path capped") << "tube({path: " + points(70) + ", r: 0.1})"
                                      << QStringList{"tube path was capped at 64 points."} << 1 << none
                                      << PartCheck([](const SketchPart& p) {
                                             QCOMPARE(p.shape.as<SketchShape::Tube>()->path.size(), std::size_t(64));
                                         });
    QTest::newRow("tube end radius not finite") << "tube({path: [[0, 0, 0], [1, 0, 0]], r: 0.1, r2: NaN})"
                                                << QStringList{"tube end radius must be a finite number; the part was skipped.",
                                                               invalid("tube", "path needs at least two points and r must be finite")}
                                                << 0 << none << nothing;
    QTest::newRow("arrow defaults") << "arrow({path: [[0, 0, 0], [5, 0, 0]], r: 1})" << QStringList{} << 1
                                    << std::optional(shape(SketchShape::Arrow{{{0, 0, 0}, {5, 0, 0}}, 1, 4, 2.2f}))
                                    << nothing;
    QTest::newRow("arrow head raised") << "arrow({path: [[0, 0, 0], [5, 0, 0]], r: 1, headR: 1})" << QStringList{} << 1
                                       << std::optional(shape(SketchShape::Arrow{{{0, 0, 0}, {5, 0, 0}}, 1, 4, 1.25f}))
                                       << nothing;

    // Outline shapes.
    QTest::newRow("lathe profile capped") << "lathe({profile: Array.apply(null, {length: 60}).map(function (_, i) "
                                             "{ return [1, i * 0.1] })})"
                                          << QStringList{"lathe profile was capped at 48 points."} << 1 << none << nothing;
    QTest::newRow("lathe profile clamped") << "lathe({profile: [[25, 3], [-1, 4]]})"
                                           << QStringList(2, clampedWarning("lathe profile")) << 1
                                           << std::optional(shape(SketchShape::Lathe{{{20, 3}, {0, 4}}})) << nothing;
    QTest::newRow("lathe path radius") << "lathe({path: 'M -2 0 L 1 1'})"
                                       << QStringList{clampedWarning("lathe path radius")} << 1
                                       << std::optional(shape(SketchShape::Lathe{{{0, 0}, {1, 1}}})) << nothing;
    QTest::newRow("lathe path clamped") << "lathe({path: 'M 0 0 L 1 20'})"
                                        << QStringList{"lathe path coordinates were clamped to model units -10...10."} << 1
                                        << std::optional(shape(SketchShape::Lathe{{{0, 0}, {1, 10}}})) << nothing;
    QTest::newRow("lathe path fails") << "lathe({path: 'A1 2'})"
                                      << QStringList{"Invalid lathe path: it contains an unsupported command or value; the "
                                                     "part was skipped.",
                                                     invalid("lathe", "profile needs at least two [radius,y] points")}
                                      << 0 << none << nothing;
    QTest::newRow("lathe path too long") << "lathe({path: 'M0 0 L1 1' + ' '.repeat(3992)})"
                                         << QStringList{"lathe path exceeded 4000 characters; the part was skipped.",
                                                        invalid("lathe", "profile needs at least two [radius,y] points")}
                                         << 0 << none << nothing;
    QTest::newRow("extrude closed by repetition") << "extrude({outline: [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0]], depth: 1})"
                                                  << QStringList{} << 1
                                                  << std::optional(shape(SketchShape::Extrude{
                                                         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1, 0}))
                                                  << nothing;
    const QString extrudeUsage = invalid("extrude", "outline needs at least three points and depth must be finite");
    QTest::newRow("extrude collinear") << "extrude({outline: [[0, 0], [1, 1], [2, 2]], depth: 1})"
                                       << QStringList{"extrude outline is degenerate; the part was skipped.", extrudeUsage}
                                       << 0 << none << nothing;
    QTest::newRow("extrude crossing") << "extrude({outline: [[0, 0], [2, 2], [2, 0], [0, 1]], depth: 1})"
                                      << QStringList{"extrude outline self-intersects; the part was skipped.", extrudeUsage}
                                      << 0 << none << nothing;
    QTest::newRow("extrude bow-tie") << "extrude({outline: [[0, 0], [1, 1], [1, 0], [0, 1]], depth: 1})"
                                     << QStringList{"extrude outline is degenerate; the part was skipped.", extrudeUsage}
                                     << 0 << none << nothing;
    QTest::newRow("extrude empty") << "extrude({outline: [], depth: 1})"
                                   << QStringList{"extrude outline is degenerate; the part was skipped.", extrudeUsage}
                                   << 0 << none << nothing;
    QTest::newRow("extrude round") << "extrude({outline: [[0, 0], [1, 0], [0, 1]], depth: 1, round: 12})"
                                   << QStringList{clampedWarning("extrude round")} << 1
                                   << std::optional(shape(SketchShape::Extrude{{{0, 0}, {1, 0}, {0, 1}}, 1, 0.5f}))
                                   << nothing;
    QTest::newRow("extrude open path") << "extrude({path: 'M0 0 L1 0 L1 1', depth: 1})"
                                       << QStringList{"extrude path needs a closed M...Z outline with at least three points; "
                                                      "the part was skipped.",
                                                      extrudeUsage}
                                       << 0 << none << nothing;
    QTest::newRow("extrude path's closed outline") << "extrude({path: 'M5 5 L6 6 M0 0 L1 0 L0 1 Z', depth: 1})"
                                                   << QStringList{} << 1
                                                   << std::optional(shape(SketchShape::Extrude{
                                                          {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, 1, 0}))
                                                   << nothing;
    QTest::newRow("outline wins over path") << "extrude({outline: 'M0 0 L1 0 L0 1 Z', path: 'M0 0 L1 0 L0 1 Z', depth: 1})"
                                            << QStringList{extrudeUsage} << 0 << none << nothing;
    QTest::newRow("inflate defaults") << "inflate({outline: [[0, 0], [1, 0], [0, 1]]})" << QStringList{} << 1
                                      << std::optional(shape(SketchShape::Extrude{{{0, 0}, {1, 0}, {0, 1}}, 0.1f, -1.6f}))
                                      << nothing;
    QTest::newRow("inflate puff clamped") << "inflate({outline: [[0, 0], [1, 0], [0, 1]], puff: -0.5})"
                                          << QStringList{clampedWarning("inflate puff")} << 1
                                          << std::optional(shape(SketchShape::Extrude{{{0, 0}, {1, 0}, {0, 1}}, 0.1f, -1}))
                                          << nothing;
    QTest::newRow("inflate depth not finite")
        << "inflate({outline: [[0, 0], [1, 0], [0, 1]], depth: NaN})"
        << QStringList{"inflate depth must be a finite number; the part was skipped.",
                       invalid("inflate", "outline needs at least three points; depth and puff must be finite")}
        << 0 << none << nothing;
}

void TestOptions::options()
{
    QFETCH(QString, program);
    QFETCH(QStringList, warnings);
    QFETCH(int, parts);
    QFETCH(std::optional<SketchShape>, shape);
    QFETCH(PartCheck, check);
    SketchEngineHarness sketch;
    sketch.run(program);
    QCOMPARE(sketch.warnings(), warnings);
    const std::vector<SketchPart> made = sketch.parts();
    QCOMPARE(int(made.size()), parts);
    if (made.empty())
        return;
    if (shape)
        QCOMPARE(made.back().shape, *shape);
    check(made.back());
}

void TestOptions::sharedPrimitiveBudget()
{
    // 390 primitives first: six tubes of 64 points and one of 6.
    const QString used = QStringLiteral("for (var i = 0; i < 6; i++) tube({path: %1, r: 0.1})\ntube({path: %2, r: 0.1})\n")
                             .arg(points(64), points(6));
    SketchEngineHarness capped;
    capped.run(used
               + "blob({balls: Array.apply(null, {length: 8}).map(function () { return [0, 0, 0, 1] }),"
                 " sticks: Array.apply(null, {length: 8}).map(function () { return [0, 0, 0, 1, 0, 0, 0.1, 0.1] })})\n"
                 "tube({path: [[0, 0, 0], [1, 0, 0]], r: 0.1})\nbox({size: [1, 1, 1]})");
    QCOMPARE(capped.warnings(), (QStringList{"blob primitives were capped at the sketch-wide limit of 400.",
                                             invalid("tube", "the sketch-wide 400 primitive limit was reached")}));
    const std::vector<SketchPart> parts = capped.parts();
    QCOMPARE(parts.size(), std::size_t(9));
    const auto* blob = parts[7].shape.as<SketchShape::Blob>();
    QCOMPARE(blob->balls.size(), std::size_t(8));
    QCOMPARE(blob->sticks.size(), std::size_t(2));

    // A blob that fails on its blend still uses its share: 394 + 5 leaves
    // no room for a tube.
    SketchEngineHarness spent;
    spent.run(QStringLiteral("for (var i = 0; i < 6; i++) tube({path: %1, r: 0.1})\ntube({path: %2, r: 0.1})\n")
                  .arg(points(64), points(10))
              + "blob({balls: [[0, 0, 0, 1], [1, 0, 0, 1], [2, 0, 0, 1], [3, 0, 0, 1], [4, 0, 0, 1]], blend: NaN})\n"
                "tube({path: " + points(10) + ", r: 0.1})\nsphere({r: 1})");
    QCOMPARE(spent.warnings(), (QStringList{invalid("blob", "blend must be finite"),
                                            invalid("tube", "the sketch-wide 400 primitive limit was reached")}));
    QCOMPARE(spent.parts().size(), std::size_t(8));

    // With 395 used, a 10-point tube keeps 5.
    SketchEngineHarness five;
    five.run(QStringLiteral("for (var i = 0; i < 6; i++) tube({path: %1, r: 0.1})\ntube({path: %2, r: 0.1})\n")
                 .arg(points(64), points(11))
             + "tube({path: " + points(10) + ", r: 0.1})");
    QCOMPARE(five.warnings(), (QStringList{"tube points were capped at the sketch-wide limit of 400 primitives."}));
    QCOMPARE(five.parts().back().shape.as<SketchShape::Tube>()->path.size(), std::size_t(5));
}

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
