#include "sketches/api/SketchPart.h"
#include "sketches/model/SketchGeometry.h"

#include "MeshChecks.h"

#include <QTest>

#include <cmath>

using namespace vimsel;

Q_DECLARE_METATYPE(SketchShape)

class TestPartGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyKindBuilds_data();
    void everyKindBuilds();
    void primitives();
    void refusedShapes();
    void partValues();
};

void TestPartGeometry::everyKindBuilds_data()
{
    QTest::addColumn<SketchShape>("shape");
    QTest::newRow("box") << SketchShape{SketchShape::Box{{1, 2, 3}, 0.1f}};
    QTest::newRow("sharp box") << SketchShape{SketchShape::Box{{1, 2, 3}, 0}};
    QTest::newRow("sphere") << SketchShape{SketchShape::Sphere{0.5f}};
    QTest::newRow("capsule") << SketchShape{SketchShape::Capsule{0.3f, 2}};
    QTest::newRow("cylinder") << SketchShape{SketchShape::Cylinder{1, 1, 2, 0, 0}};
    QTest::newRow("cone") << SketchShape{SketchShape::Cylinder{1, 0, 2, 0, 0}};
    QTest::newRow("pipe") << SketchShape{SketchShape::Cylinder{1, 1, 2, 0.1f, 0}};
    QTest::newRow("rounded cylinder") << SketchShape{SketchShape::Cylinder{1, 0.8f, 2, 0, 0.05f}};
    QTest::newRow("torus") << SketchShape{SketchShape::Torus{1, 0.3f}};
    QTest::newRow("blob") << SketchShape{SketchShape::Blob{{{{0, 0, 0}, 1}}, {{{0, 0, 0}, {0, 2, 0}, 0.3f, 0.2f}}, {}}};
    QTest::newRow("tube") << SketchShape{SketchShape::Tube{{{0, 0, 0}, {1, 1, 0}, {2, 1, 1}}, 0.1f, 0.05f}};
    QTest::newRow("arrow") << SketchShape{SketchShape::Arrow{{{0, 0, 0}, {2, 0, 0}}, 0.05f, 0.3f, 0.12f}};
    QTest::newRow("lathe") << SketchShape{SketchShape::Lathe{{{0, 0}, {1, 0.2f}, {0.6f, 1}, {0, 1.2f}}}};
    QTest::newRow("gear") << SketchShape{SketchShape::Gear{1, 12, 0.2f, 0.3f}};
    QTest::newRow("spring") << SketchShape{SketchShape::Spring{0.5f, 3, 2, 0.05f}};
    QTest::newRow("extrude") << SketchShape{SketchShape::Extrude{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2f, 0.05f}};
    QTest::newRow("inflate") << SketchShape{SketchShape::Extrude{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2f, -1.6f}};
}

void TestPartGeometry::everyKindBuilds()
{
    QFETCH(SketchShape, shape);
    const std::optional<Mesh> mesh = sketchGeometry(shape);
    QVERIFY(mesh);
    const test::MeshCheck check = test::checkMesh(*mesh);
    QVERIFY2(check.ok(), qPrintable(check.problem));
}

void TestPartGeometry::primitives()
{
    // A capsule shorter than its two caps is a sphere of its radius.
    const Mesh::Bounds capsule = sketchGeometry(SketchShape{SketchShape::Capsule{0.5f, 0.2f}})->bounds();
    QCOMPARE(capsule.high.y, 0.5f);
    QCOMPARE(capsule.low.y, -0.5f);
    // Plain cylinders are the built-in cone (flat caps), a hole makes the
    // revolved mesh.
    const std::optional<Mesh> plain = sketchGeometry(SketchShape{SketchShape::Cylinder{1, 1, 2, 0, 0}});
    QCOMPARE(plain->positions.size(), std::size_t(4 * 48 + 2));
    const std::optional<Mesh> hollow = sketchGeometry(SketchShape{SketchShape::Cylinder{1, 1, 2, 0.1f, 0}});
    QCOMPARE(hollow->positions.size(), std::size_t(5 * 64));
    // A sphere has 48 segments whatever its size, and finer when asked.
    QCOMPARE((sketchGeometry(SketchShape{SketchShape::Sphere{0.01f}})->positions.size()),
             (sketchGeometry(SketchShape{SketchShape::Sphere{15}})->positions.size()));
    SketchTessellation finer;
    finer.sphere = 64;
    QVERIFY((sketchGeometry(SketchShape{SketchShape::Sphere{1}}, finer)->positions.size()
            > sketchGeometry(SketchShape{SketchShape::Sphere{1}})->positions.size()));
    // The box's chamfer rounds its edges: nothing reaches the corners.
    const Mesh box = *sketchGeometry(SketchShape{SketchShape::Box{{2, 2, 2}, 0.5f}});
    for (const Float3& p : box.positions)
        QVERIFY(p.length() < std::sqrt(3.0f) - 0.1f);
}

void TestPartGeometry::refusedShapes()
{
    QVERIFY((!sketchGeometry(SketchShape{SketchShape::Lathe{{{1, 0}}}})));
    QVERIFY((!sketchGeometry(SketchShape{SketchShape::Extrude{{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0.2f, 0}})));
    QVERIFY((!sketchGeometry(SketchShape{SketchShape::Blob{{}, {}, {}}})));
    QVERIFY((!sketchGeometry(SketchShape{SketchShape::Tube{{{0, 0, 0}}, 0.1f, 0.1f}})));
}

void TestPartGeometry::partValues()
{
    SketchPart a;
    a.shape = SketchShape{SketchShape::Sphere{1}};
    SketchPart b = a;
    QVERIFY(a == b);
    b.turn.y = 0.5f;
    QVERIFY(a != b);
    QVERIFY((SketchShape{SketchShape::Sphere{1}} != SketchShape{SketchShape::Capsule{1, 0}}));
    QVERIFY((SketchShape::Cylinder{1, 0, 2, 0, 0}.isCone()));
    QVERIFY((!(SketchShape::Cylinder{1, 1, 2, 0, 0}.isCone())));
    const std::optional<float> puff = SketchShape::Extrude{{}, 1, -1.6f}.puff();
    QVERIFY(puff && std::fabs(*puff - 0.6f) < 1e-6f);
    QVERIFY((!SketchShape::Extrude{{}, 1, 0.2f}.puff()));
    QCOMPARE(SketchPattern::kindNamed("CHECKER"), std::optional(SketchPattern::Kind::Checker));
    QCOMPARE(SketchPattern::name(SketchPattern::Kind::Bands), QString("bands"));
}

QTEST_GUILESS_MAIN(TestPartGeometry)
#include "tst_partgeometry.moc"
