#include "sketches/model/SketchPlacement.h"

#include <QTest>

#include <cmath>

using namespace vimsel;
using namespace vimsel::SketchPlacement;

namespace {

bool near(Float3 a, Float3 b, float tolerance = 1e-4f)
{
    return (a - b).length() <= tolerance;
}

bool near(const Mat4& a, const Mat4& b, float tolerance = 1e-5f)
{
    for (std::size_t i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    }
    return true;
}

// Rotation matrices about one axis, by hand.
Mat4 about(int axis, float degrees)
{
    const float a = degrees * floats::degree;
    const float c = std::cos(a), s = std::sin(a);
    Mat4 r;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.at(i, i) = c;
    r.at(i, j) = -s;
    r.at(j, i) = s;
    r.at(j, j) = c;
    return r;
}

SketchPart placedPart(Float3 at, Float3 pivot, Float3 turn, Float3 scale)
{
    SketchPart part;
    part.at = at;
    part.pivot = pivot;
    part.turn = turn;
    part.scale = scale;
    return part;
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void turns();
    void turnsRoundTripOverAGrid();
    void upToDirection();
    void localTransform();
    void mirrored();
    void halfExtents();
};

void TestPlacement::turns()
{
    QCOMPARE((turnQuaternion({0, 0, 0})), (Quat{0, 0, 0, 1}));
    QCOMPARE((turnDegrees(Quat{0, 0, 0, 1})), (Float3{0, 0, 0}));
    QVERIFY((near(turnDegrees(turnQuaternion({10, 20, 30})), {10, 20, 30})));
    QVERIFY((near(turnDegrees(turnQuaternion({45, -60, 120})), {45, -60, 120})));
    QVERIFY((near(turnDegrees(turnQuaternion({30, 90, 0})), {30, 90, 0}, 0.05f)));
    QVERIFY((near(turnDegrees(turnQuaternion({0, 90, 30})), {-30, 90, 0}, 0.05f)));
    // The order is Rz · Ry · Rx.
    QVERIFY((near(Mat4::rotation(turnQuaternion({10, 20, 30})), about(2, 30) * about(1, 20) * about(0, 10))));
}

void TestPlacement::turnsRoundTripOverAGrid()
{
    for (float x = -180; x <= 180; x += 30) {
        for (float y = -90; y <= 90; y += 15) {
            for (float z = -180; z <= 180; z += 45) {
                const Mat4 rotation = Mat4::rotation(turnQuaternion({x, y, z}));
                const Mat4 again = Mat4::rotation(turnQuaternion(turnDegrees(turnQuaternion({x, y, z}))));
                QVERIFY2(near(rotation, again, 2e-3f), qPrintable(QStringLiteral("%1 %2 %3").arg(x).arg(y).arg(z)));
            }
        }
    }
}

void TestPlacement::upToDirection()
{
    QCOMPARE((SketchPlacement::upToDirection({0, 1, 0})), (Quat{0, 0, 0, 1}));
    const Quat quarter = SketchPlacement::upToDirection({1, 0, 0});
    QVERIFY(std::fabs(quarter.z + std::sqrt(0.5f)) < 1e-6f && std::fabs(quarter.w - std::sqrt(0.5f)) < 1e-6f);
    QCOMPARE((SketchPlacement::upToDirection({0, -1, 0})), (Quat{0, 0, -1, 0}));
    for (const Float3 d : {Float3{0.3f, -0.9f, 0.1f}, Float3{-1, -0.2f, 0.4f}, Float3{0, 0, 1}, Float3{0.01f, -1, 0}}) {
        const Float3 unit = d / d.length();
        QVERIFY((near(Mat4::rotation(SketchPlacement::upToDirection(unit)).mapPoint({0, 1, 0}), unit)));
    }
}

void TestPlacement::localTransform()
{
    QVERIFY((near(SketchPlacement::localTransform(placedPart({0, 0, 0}, {0, 1, 0}, {0, 0, 90}, {1, 1, 1})).mapPoint({0, 0, 0}),
                 {1, 1, 0})));
    QVERIFY((near(SketchPlacement::localTransform(placedPart({0, 0, 0}, {0, 1, 0}, {0, 0, 90}, {1, 1, 1})).mapPoint({0, 1, 0}),
                 {0, 1, 0})));
    QVERIFY((near(SketchPlacement::localTransform(placedPart({2, 0, 0}, {0, 0, 0}, {0, 0, 90}, {2, 1, 1})).mapPoint({1, 0, 0}),
                 {2, 2, 0})));
    // T(at + pivot) · Rz · Ry · Rx · S · T(−pivot), composed by hand.
    const SketchPart part = placedPart({1, -2, 3}, {0.5f, 0.25f, -1}, {15, -40, 70}, {2, 0.5f, 3});
    const Mat4 composed = Mat4::translation(part.at + part.pivot) * about(2, 70) * about(1, -40) * about(0, 15)
                          * Mat4::scaling(part.scale) * Mat4::translation(-part.pivot);
    QVERIFY(near(SketchPlacement::localTransform(part), composed));
}

void TestPlacement::mirrored()
{
    const SketchShape outline{SketchShape::Extrude{{{0, 0}, {1, 0}, {1, 1}}, 0.2f, 0}};
    QCOMPARE(SketchPlacement::mirrored(outline, 0), (SketchShape{SketchShape::Extrude{{{-1, 1}, {-1, 0}, {-0.0f, 0}}, 0.2f, 0}}));
    QCOMPARE(SketchPlacement::mirrored(outline, 1), (SketchShape{SketchShape::Extrude{{{1, -1}, {1, -0.0f}, {0, -0.0f}}, 0.2f, 0}}));
    QCOMPARE(SketchPlacement::mirrored(outline, 2), outline);
    const SketchShape profile{SketchShape::Lathe{{{0, 0}, {1, 2}}}};
    QCOMPARE(SketchPlacement::mirrored(profile, 0), profile);
    QCOMPARE(SketchPlacement::mirrored(profile, 2), profile);
    QCOMPARE(SketchPlacement::mirrored(profile, 1), (SketchShape{SketchShape::Lathe{{{1, -2}, {0, -0.0f}}}}));
    const SketchShape blob{SketchShape::Blob{{{{1, 2, 3}, 1}}, {{{1, 0, 0}, {2, 0, 0}, 0.1f, 0.2f}}, 0.3f}};
    QCOMPARE(SketchPlacement::mirrored(blob, 0),
             (SketchShape{SketchShape::Blob{{{{-1, 2, 3}, 1}}, {{{-1, 0, 0}, {-2, 0, 0}, 0.1f, 0.2f}}, 0.3f}}));
    const SketchShape tube{SketchShape::Tube{{{0, 1, 2}, {3, 4, 5}}, 0.1f, 0.2f}};
    QCOMPARE(SketchPlacement::mirrored(tube, 2), (SketchShape{SketchShape::Tube{{{0, 1, -2}, {3, 4, -5}}, 0.1f, 0.2f}}));
    const SketchShape box{SketchShape::Box{{1, 2, 3}, 0.1f}};
    QCOMPARE(SketchPlacement::mirrored(box, 0), box);
}

void TestPlacement::halfExtents()
{
    using SketchPlacement::halfExtents;
    QCOMPARE((halfExtents(SketchShape{SketchShape::Sphere{2}})), (std::optional<Float3>({2, 2, 2})));
    QCOMPARE((halfExtents(SketchShape{SketchShape::Capsule{0.5f, 2}})), (std::optional<Float3>({0.5f, 1.5f, 0.5f})));
    QCOMPARE((halfExtents(SketchShape{SketchShape::Cylinder{1, 2, 4, 0, 0}})), (std::optional<Float3>({2, 2, 2})));
    QCOMPARE((halfExtents(SketchShape{SketchShape::Extrude{{{-3, 1}, {2, -2}}, 1, 0}})), (std::optional<Float3>({3, 2, 0.5f})));
    QCOMPARE((halfExtents(SketchShape{SketchShape::Extrude{{}, 1, 0}})), std::optional<Float3>());
    QCOMPARE((halfExtents(SketchShape{SketchShape::Box{{1, 1, 1}, 0}})), std::optional<Float3>());
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
