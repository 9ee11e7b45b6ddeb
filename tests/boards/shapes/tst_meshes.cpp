#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"
#include "boards/shapes/OutlinePolygon.h"

#include "MeshChecks.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace vimsel;
using vimsel::test::checkMesh;

using MeshMaker = std::function<std::optional<Mesh>()>;
Q_DECLARE_METATYPE(MeshMaker)
Q_DECLARE_METATYPE(std::vector<float>)

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

std::vector<Float2> square(float side, bool clockwise)
{
    std::vector<Float2> points{{0, 0}, {side, 0}, {side, side}, {0, side}};
    if (clockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

std::vector<Float2> star(int points, float outer, float inner)
{
    std::vector<Float2> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = i * pi / points;
        const double radius = i % 2 == 0 ? outer : inner;
        outline.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    return outline;
}

double polygonArea(const std::vector<Float2>& outline)
{
    return std::fabs(double(OutlinePolygon::signedArea(outline)));
}

std::vector<Float2> gearOutline(int teeth, float r)
{
    std::vector<Float2> outline;
    const int count = 4 * teeth;
    for (int i = 0; i < count; ++i) {
        const float angle = float(i) * 2 * floats::pi / float(count);
        const float radius = ((i - 1) & 2) != 0 ? 0.82f * r : r;
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return outline;
}

float radiusAboutX(Float3 p)
{
    return std::sqrt(p.y * p.y + p.z * p.z);
}

void expectNoMesh(const std::optional<Mesh>& mesh)
{
    QVERIFY2(!mesh, "a mesh was made from input that should give none");
}

} // namespace

class TestMeshes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void assembly();
    void orientationRule();
    void shapeProperties_data();
    void shapeProperties();
    void blobEdgeCases();
    void tubeFrames();
    void tubeAndArrowEdgeCases();
    void latheEdgeCases();
    void cylinderAndCorners();
    void outlinePolygons();
    void extrusionEdgeCases();
    void inflateEdgeCases();
    void gearAndSpringEdgeCases();
    void hostileInputs();
};

void TestMeshes::assembly()
{
    const std::vector<Float3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Float3> up(3, Float3{0, 0, 1});
    expectNoMesh(ModelShapes::makeGeometry({}, {}, {0, 1, 2}));
    expectNoMesh(ModelShapes::makeGeometry(three, {{0, 0, 1}}, {0, 1, 2}));
    expectNoMesh(ModelShapes::makeGeometry(three, up, {0, 1}));
    expectNoMesh(ModelShapes::makeGeometry(three, up, {}));
    expectNoMesh(ModelShapes::makeGeometry(three, up, {0, 1, 3}));
    const std::optional<Mesh> one = ModelShapes::makeGeometry(three, up, {0, 1, 2, 1});
    QVERIFY(one);
    QCOMPARE(one->indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

void TestMeshes::orientationRule()
{
    ModelShapes::MeshBuffers mesh;
    mesh.add({0, 0, 0}, {0, 0, -1});
    mesh.add({1, 0, 0}, {0, 0, -1});
    mesh.add({0, 1, 0}, {0, 0, -1});
    mesh.orientedTriangle(0, 1, 2);
    QCOMPARE(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));

    // Normals summing to zero, or a face of no area, keep the corners as named.
    ModelShapes::MeshBuffers balanced;
    balanced.add({0, 0, 0}, {0, 0, 1});
    balanced.add({1, 0, 0}, {0, 0, -1});
    balanced.add({0, 1, 0}, {0, 0, 0});
    balanced.orientedTriangle(0, 1, 2);
    balanced.add({2, 0, 0}, {0, 0, -1});
    balanced.orientedTriangle(0, 1, 3);
    QCOMPARE(balanced.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 3}));

    ModelShapes::MeshBuffers quad;
    quad.flatQuad({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0});
    QCOMPARE(quad.positions.size(), std::size_t(4));
    for (const Float3& n : quad.normals)
        QCOMPARE(n, (Float3{0, 1, 0}));

    QCOMPARE((ModelShapes::normalizedOr(Float3{1e-9f, 0, 0}, {0, 0, 1})), (Float3{0, 0, 1}));
    QCOMPARE((ModelShapes::normalizedOr(Float3{notANumber, 0, 0}, {0, 0, 1})), (Float3{0, 0, 1}));
    QCOMPARE((ModelShapes::normalizedOr(Float3{2e-8f, 0, 0}, {0, 0, 1})), (Float3{1, 0, 0}));
}

void TestMeshes::shapeProperties_data()
{
    QTest::addColumn<MeshMaker>("make");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<std::vector<float>>("openRims");
    const std::vector<float> closed;
    const double any = 0;

    QTest::newRow("blob one ball") << MeshMaker([] { return ModelShapes::blob({{{0, 0, 0}, 1}}, {}, {}, 56); })
                                   << 4.0 / 3 * pi << 0.03 << closed;
    QTest::newRow("blob separate balls")
        << MeshMaker([] { return ModelShapes::blob({{{-3, 0, 0}, 1}, {{3, 0, 0}, 1}}, {}, 0.0f, 56); })
        << 8.0 / 3 * pi << 0.05 << closed;
    QTest::newRow("blob merged balls and a stick")
        << MeshMaker([] {
               return ModelShapes::blob({{{-0.6f, 0, 0}, 0.7f}, {{0.6f, 0, 0}, 0.7f}},
                                        {{{0, -1, 0}, {0, 1, 0.3f}, 0.2f, 0.4f}}, 0.5f, 56);
           })
        << any << 0.0 << closed;
    QTest::newRow("blob capsule stick")
        << MeshMaker([] { return ModelShapes::blob({}, {{{0, 0, 0}, {2, 0, 0}, 0.5f, 0.5f}}, 0.0f, 56); })
        << pi * 0.25 * 2 + 4.0 / 3 * pi * 0.125 << 0.04 << closed;
    QTest::newRow("blob steep stick is its larger end")
        << MeshMaker([] { return ModelShapes::blob({}, {{{0, 0, 0}, {0.5f, 0, 0}, 0.2f, 1}}, 0.0f, 56); })
        << 4.0 / 3 * pi << 0.04 << closed;
    QTest::newRow("tube straight")
        << MeshMaker([] { return ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, 0.1f, {}); })
        << pi * 0.01 * 1 + 4.0 / 3 * pi * 0.001 << 0.03 << closed;
    QTest::newRow("tube tapered and bent")
        << MeshMaker([] { return ModelShapes::tube({{0, 0, 0}, {1, 0.5f, 0}, {1, 1.5f, 1}}, 0.1f, 0.2f); }) << any
        << 0.0 << closed;
    QTest::newRow("tube vertical")
        << MeshMaker([] { return ModelShapes::tube({{0, 0, 0}, {0, 2, 0}}, 0.2f, {}); }) << any << 0.0 << closed;
    QTest::newRow("tube doubled back")
        << MeshMaker([] { return ModelShapes::tube({{0, 0, 0}, {1, 0, 0}, {1, 0.8f, 0}, {0, 0.8f, 0}}, 0.05f, {}); }) << any
        << 0.0 << closed;
    QTest::newRow("arrow") << MeshMaker([] { return ModelShapes::arrow({{0, 0, 0}, {1, 1, 0}, {2, 1, 1}}, 0.05f, 0.3f, 0.12f); })
                           << any << 0.0 << closed;
    QTest::newRow("lathe cylinder")
        << MeshMaker([] { return ModelShapes::lathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 64); })
        << 32 * std::sin(2 * pi / 64) * 2 << 1e-4 << closed;
    QTest::newRow("lathe cylinder listed downward")
        << MeshMaker([] { return ModelShapes::lathe({{0, 2}, {1, 2}, {1, 0}, {0, 0}}, 64); })
        << 32 * std::sin(2 * pi / 64) * 2 << 1e-4 << closed;
    QTest::newRow("lathe open wall") << MeshMaker([] { return ModelShapes::lathe({{1, 0}, {1, 1}}, 64); }) << any
                                     << 0.0 << std::vector<float>{0, 1};
    QTest::newRow("lathe open wall reversed")
        << MeshMaker([] { return ModelShapes::lathe({{1, 1}, {1, 0}}, 64); }) << any << 0.0
        << std::vector<float>{0, 1};
    QTest::newRow("cylinder pipe") << MeshMaker([] { return ModelShapes::cylinder(1, 1, 2, 0.5f, 0); })
                                   << 32 * std::sin(2 * pi / 64) * 0.75 * 2 << 1e-4 << closed;
    QTest::newRow("cylinder rounded cone")
        << MeshMaker([] { return ModelShapes::cylinder(1, 0.5f, 1, 0, 0.1f); }) << any << 0.0 << closed;
    QTest::newRow("cylinder rounded pipe")
        << MeshMaker([] { return ModelShapes::cylinder(1, 1, 1, 0.6f, 0.05f); }) << any << 0.0 << closed;
    for (const bool clockwise : {true, false}) {
        const char* winding = clockwise ? "clockwise" : "counter-clockwise";
        QTest::addRow("extrude square %s", winding)
            << MeshMaker([clockwise] { return ModelShapes::extrude(square(1, clockwise), 0.2f, 0); }) << 0.2 << 1e-4
            << closed;
        QTest::addRow("extrude chamfered square %s", winding)
            << MeshMaker([clockwise] { return ModelShapes::extrude(square(1, clockwise), 0.2f, 0.05f); })
            << 0.1 + 2 * 0.05 / 3 * (1 + 0.81 + 0.9) << 1e-4 << closed;
        QTest::addRow("extrude chamfered star %s", winding) << MeshMaker([clockwise] {
            std::vector<Float2> outline = star(5, 1, 0.45f);
            if (clockwise)
                std::reverse(outline.begin(), outline.end());
            return ModelShapes::extrude(outline, 0.3f, 0.04f);
        }) << any << 0.0 << closed;
        QTest::addRow("inflate star %s", winding) << MeshMaker([clockwise] {
            std::vector<Float2> outline = star(6, 1, 0.5f);
            if (clockwise)
                std::reverse(outline.begin(), outline.end());
            return ModelShapes::extrude(outline, 0.4f, -1.6f);
        }) << any << 0.0 << closed;
    }
    QTest::newRow("inflate triangle flat") << MeshMaker([] { return ModelShapes::extrude({{0, 0}, {1, 0}, {0, 1}}, 0.2f, -1); })
                                           << any << 0.0 << closed;
    QTest::newRow("gear 6 teeth") << MeshMaker([] { return ModelShapes::gear(6, 1, 0.2f, 0); })
                                  << polygonArea(gearOutline(6, 1)) * 0.2 << 1e-4 << closed;
    QTest::newRow("gear 80 teeth with hole")
        << MeshMaker([] { return ModelShapes::gear(80, 2, 0.5f, 1.5f); })
        << (polygonArea(gearOutline(80, 2)) - 160 * std::sin(2 * pi / 320) * 1.5 * 1.5) * 0.5 << 1e-3 << closed;
    QTest::newRow("spring few coils")
        << MeshMaker([] { return ModelShapes::spring(1, 0.2f, 0.5f, 0.1f); })
        << pi * 0.01 * std::hypot(2 * pi * 0.2, 0.5) << 0.03 << closed;
    QTest::newRow("spring 40 coils")
        << MeshMaker([] { return ModelShapes::spring(1, 40, 30, 0.1f); })
        << pi * 0.01 * std::hypot(2 * pi * 40, 30) << 0.03 << closed;
    QTest::newRow("spring wire as thick as its radius")
        << MeshMaker([] { return ModelShapes::spring(0.1f, 3, 2, 0.1f); }) << any << 0.0 << closed;
    QTest::newRow("box rounded")
        << MeshMaker([] { return ModelShapes::box({2, 1, 0.6f}, 0.1f, 5); })
        << 1.8 * 0.8 * 0.4 + 2 * 0.1 * (1.8 * 0.8 + 0.8 * 0.4 + 1.8 * 0.4) + pi * 0.01 * (1.8 + 0.8 + 0.4)
               + 4.0 / 3 * pi * 0.001
        << 0.01 << closed;
    QTest::newRow("box sharp") << MeshMaker([] { return ModelShapes::box({1, 2, 3}, 0, 5); }) << 6.0 << 1e-5 << closed;
    QTest::newRow("box fully rounded") << MeshMaker([] { return ModelShapes::box({1, 1, 2}, 0.5f, 5); }) << any
                                       << 0.0 << closed;
    QTest::newRow("sphere") << MeshMaker([] { return ModelShapes::sphere(2, 48); }) << 4.0 / 3 * pi * 8 << 0.02
                            << closed;
    QTest::newRow("capsule") << MeshMaker([] { return ModelShapes::capsule(0.5f, 3, 36, 12); })
                             << pi * 0.25 * 2 + 4.0 / 3 * pi * 0.125 << 0.01 << closed;
    QTest::newRow("capsule as a sphere") << MeshMaker([] { return ModelShapes::capsule(0.5f, 0.2f, 36, 12); })
                                         << 4.0 / 3 * pi * 0.125 << 0.01 << closed;
    QTest::newRow("cylinder primitive") << MeshMaker([] { return ModelShapes::cone(1, 1, 2, 48); })
                                        << 2 * pi << 0.01 << closed;
    QTest::newRow("cone primitive") << MeshMaker([] { return ModelShapes::cone(1, 0, 3, 48); }) << pi << 0.01
                                    << closed;
    QTest::newRow("frustum primitive") << MeshMaker([] { return ModelShapes::cone(1, 0.5f, 1, 48); })
                                       << pi * (1 + 0.5 + 0.25) / 3 << 0.01 << closed;
    QTest::newRow("torus") << MeshMaker([] { return ModelShapes::torus(1, 0.25f, 64, 20); })
                           << 2 * pi * pi * 0.0625 << 0.03 << closed;
}

void TestMeshes::shapeProperties()
{
    QFETCH(MeshMaker, make);
    QFETCH(double, volume);
    QFETCH(double, tolerance);
    QFETCH(std::vector<float>, openRims);
    const std::optional<Mesh> mesh = make();
    QVERIFY(mesh);
    const test::MeshCheck check = checkMesh(*mesh, openRims);
    QVERIFY2(check.ok(), qPrintable(check.problem));
    if (volume > 0)
        QVERIFY2(std::fabs(check.volume - volume) <= tolerance * volume,
                 qPrintable(QStringLiteral("volume %1, expected %2").arg(check.volume).arg(volume)));
}

void TestMeshes::blobEdgeCases()
{
    const std::optional<Mesh> ball = ModelShapes::blob({{{0, 0, 0}, 1}}, {}, {}, 56);
    QVERIFY(ball);
    for (std::size_t i = 0; i < ball->positions.size(); ++i)
        QVERIFY(ball->positions[i].dot(ball->normals[i]) > 0);
    const Mesh::Bounds box = ball->bounds();
    QVERIFY(box.low.x > -1.05f && box.high.x < 1.05f);

    // Invalid items are dropped one by one; none left is no mesh.
    expectNoMesh(ModelShapes::blob({{{0, 0, 0}, 0}, {{0, 0, 0}, -1}, {{notANumber, 0, 0}, 1}}, {{{0, 0, 0}, {0, 0, 1e-7f}, 1, 1}}, {}, 56));
    expectNoMesh(ModelShapes::blob({{{3e38f, 0, 0}, 3e38f}}, {}, {}, 56));
    const std::optional<Mesh> withInvalid = ModelShapes::blob({{{0, 0, 0}, 1}, {{infinity, 0, 0}, 1}}, {}, {}, 56);
    QVERIFY(withInvalid);
    QCOMPARE(withInvalid->positions, ball->positions);

    // A 49th ball is ignored.
    std::vector<Ball> many(48, Ball{{0, 0, 0}, 1});
    const std::optional<Mesh> fortyEight = ModelShapes::blob(many, {}, 0.0f, 24);
    many.push_back({{10, 0, 0}, 1});
    const std::optional<Mesh> fortyNine = ModelShapes::blob(many, {}, 0.0f, 24);
    QVERIFY(fortyEight && fortyNine);
    QCOMPARE(fortyNine->positions, fortyEight->positions);

    // Blend and resolution are held to their ranges.
    const std::vector<Ball> pair{{{-0.8f, 0, 0}, 1}, {{0.8f, 0, 0}, 1}};
    QCOMPARE((ModelShapes::blob(pair, {}, -3.0f, 30)->positions), (ModelShapes::blob(pair, {}, 0.0f, 30)->positions));
    QCOMPARE((ModelShapes::blob(pair, {}, 100.0f, 30)->positions), (ModelShapes::blob(pair, {}, 4.0f, 30)->positions));
    QCOMPARE((ModelShapes::blob(pair, {}, notANumber, 30)->positions), (ModelShapes::blob(pair, {}, 0.5f, 30)->positions));
    QCOMPARE((ModelShapes::blob(pair, {}, {}, 10)->positions), (ModelShapes::blob(pair, {}, {}, 24)->positions));
    const std::optional<Mesh> fine = ModelShapes::blob(pair, {}, {}, 500);
    const std::optional<Mesh> finest = ModelShapes::blob(pair, {}, {}, 96);
    QCOMPARE(bool(fine), bool(finest));
    if (fine)
        QCOMPARE(fine->positions, finest->positions);

    // Far apart and hard, two surfaces; near with a wide blend, one.
    const std::optional<Mesh> apart = ModelShapes::blob({{{-3, 0, 0}, 1}, {{3, 0, 0}, 1}}, {}, 0.0f, 56);
    QVERIFY(apart);
    QVERIFY((std::none_of(apart->positions.begin(), apart->positions.end(), [](Float3 p) { return std::fabs(p.x) < 1.5f; })));
    const std::optional<Mesh> merged = ModelShapes::blob({{{-1.1f, 0, 0}, 1}, {{1.1f, 0, 0}, 1}}, {}, 1.0f, 56);
    QVERIFY(merged);
    QVERIFY((std::any_of(merged->positions.begin(), merged->positions.end(),
                        [](Float3 p) { return std::fabs(p.x) < 0.05f && std::fabs(p.y) > 0.3f; })));

    // A ball far smaller than a cell beside a large one is lost without error.
    const std::optional<Mesh> lost = ModelShapes::blob({{{0, 0, 0}, 5}, {{0, 8, 0}, 0.01f}}, {}, 0.0f, 24);
    QVERIFY(lost);
    QVERIFY((std::none_of(lost->positions.begin(), lost->positions.end(), [](Float3 p) { return p.y > 6; })));

    // The densest blob the caps allow stays within the vertex limit.
    std::vector<Ball> lattice;
    std::vector<Stick> rods;
    for (int i = 0; i < 48; ++i) {
        lattice.push_back({{float(i % 4) * 2.2f, float((i / 4) % 4) * 2.2f, float(i / 16) * 2.2f}, 1.05f});
        const float y = float(i % 6) * 2.2f - 1.1f, z = float(i / 6 % 4) * 2.2f - 1.1f;
        rods.push_back(i < 24 ? Stick{{-1.1f, y, z}, {7.7f, y, z}, 0.4f, 0.4f} : Stick{{-1.1f, z, y}, {7.7f, z, y}, 0.4f, 0.4f});
    }
    const std::optional<Mesh> dense = ModelShapes::blob(lattice, rods, 0.0f, 96);
    QVERIFY(dense);
    QVERIFY(dense->positions.size() <= 150000);
}

void TestMeshes::tubeFrames()
{
    const std::optional<PathFrames> straight = ModelShapes::pathFrames({{0, 0, 0}, {1, 0, 0}});
    QVERIFY(straight);
    QCOMPARE(straight->points.size(), std::size_t(17));
    QCOMPARE(straight->points.back(), (Float3{1, 0, 0}));
    for (const Float3& t : straight->tangents)
        QCOMPARE(t, (Float3{1, 0, 0}));
    QCOMPARE(straight->normals.front(), (Float3{0, 0, -1}));
    QCOMPARE(straight->lengths.front(), 0.0f);
    QVERIFY(std::fabs(straight->length - 1) < 1e-5f);

    const std::optional<PathFrames> vertical = ModelShapes::pathFrames({{0, 0, 0}, {0, 1, 0}});
    QVERIFY(vertical);
    QCOMPARE(vertical->normals.front(), (Float3{0, 0, 1}));

    // Doubling back: where the turn's axis vanishes the normal is kept.
    const std::optional<PathFrames> back = ModelShapes::pathFrames({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    QVERIFY(back);
    for (std::size_t i = 0; i < back->points.size(); ++i) {
        QVERIFY(std::fabs(back->normals[i].length() - 1) < 1e-4f);
        QVERIFY(std::fabs(back->normals[i].dot(back->tangents[i])) < 1e-3f);
    }

    std::vector<Float3> long64(64), long65(65);
    for (std::size_t i = 0; i < long65.size(); ++i)
        long65[i] = {float(i), 0, 0};
    std::copy_n(long65.begin(), 64, long64.begin());
    QVERIFY(ModelShapes::pathFrames(long64));
    QVERIFY(!ModelShapes::pathFrames(long65));
    QVERIFY((!ModelShapes::pathFrames({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})));
    QVERIFY((!ModelShapes::pathFrames({{0, 0, 0}, {1e-7f, 0, 0}})));
    QVERIFY((!ModelShapes::pathFrames({{0, 0, 0}, {notANumber, 0, 0}})));
    QVERIFY((!ModelShapes::pathFrames({{0, 0, 0}})));
}

void TestMeshes::tubeAndArrowEdgeCases()
{
    const std::optional<Mesh> tube = ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, 0.1f, {});
    QVERIFY(tube);
    QCOMPARE(tube->positions.size(), std::size_t(1 + 24 * (4 + 17 + 4) + 1));
    QCOMPARE(tube->positions.front(), (Float3{-0.1f, 0, 0}));
    QCOMPARE(tube->normals.front(), (Float3{-1, 0, 0}));
    for (std::size_t i = 1 + 24 * 4; i < 1 + 24 * (4 + 17); ++i)
        QVERIFY(std::fabs(radiusAboutX(tube->positions[i]) - 0.1f) < 1e-5f);

    // A taper leans the body's normals back towards the start.
    const std::optional<Mesh> cone = ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, 0.1f, 0.2f);
    QVERIFY(cone);
    const std::size_t middle = 1 + 24 * (4 + 8);
    QVERIFY(cone->normals[middle].x < -0.05f);
    QVERIFY(std::fabs(radiusAboutX(cone->positions[1 + 24 * (4 + 16)]) - 0.2f) < 1e-5f);

    expectNoMesh(ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, 0, {}));
    expectNoMesh(ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, 0.1f, -1.0f));
    expectNoMesh(ModelShapes::tube({{0, 0, 0}, {1, 0, 0}}, notANumber, {}));
    expectNoMesh(ModelShapes::tube({{0, 0, 0}, {0, 0, 0}}, 0.1f, {}));
    expectNoMesh(ModelShapes::tube({{3e38f, 0, 0}, {3.4e38f, 0, 0}}, 1e38f, {}));

    // A head longer than 0.66 of the path is cut to that; its flat back lies
    // at the remaining 0.34 and the tip at the last point.
    const std::optional<Mesh> arrow = ModelShapes::arrow({{0, 0, 0}, {1, 0, 0}}, 0.05f, 5, 0.2f);
    QVERIFY(arrow);
    QCOMPARE(arrow->positions.back(), (Float3{1, 0, 0}));
    QCOMPARE(arrow->normals.back(), (Float3{1, 0, 0}));
    float back = 2;
    for (const Float3& p : arrow->positions) {
        if (std::fabs(radiusAboutX(p) - 0.2f) < 1e-4f)
            back = std::fmin(back, p.x);
    }
    QVERIFY2(std::fabs(back - 0.34f) < 1e-3f, qPrintable(QString::number(double(back))));
    QVERIFY(checkMesh(*arrow).ok());
    expectNoMesh(ModelShapes::arrow({{0, 0, 0}, {1, 0, 0}}, 0.05f, 0, 0.2f));
    expectNoMesh(ModelShapes::arrow({{0, 0, 0}, {1, 0, 0}}, 0.05f, 0.2f, infinity));
}

void TestMeshes::latheEdgeCases()
{
    const std::optional<Mesh> cylinder = ModelShapes::lathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 64);
    QVERIFY(cylinder);
    QCOMPARE(cylinder->positions.size(), std::size_t(2 + 2 * 64));
    QCOMPARE(cylinder->positions.front(), (Float3{0, 0, 0}));
    QCOMPARE(cylinder->normals.front(), (Float3{0, -1, 0}));
    const std::optional<Mesh> reversed = ModelShapes::lathe({{0, 2}, {1, 2}, {1, 0}, {0, 0}}, 64);
    QVERIFY(reversed);
    QCOMPARE(reversed->positions, cylinder->positions);

    expectNoMesh(ModelShapes::lathe({{0, 0}, {-0.5f, 1}, {0, 2}}, 64));
    expectNoMesh(ModelShapes::lathe({{1, 0}, {1, 1e-7f}}, 64));
    expectNoMesh(ModelShapes::lathe({{1, 0}}, 64));
    expectNoMesh(ModelShapes::lathe({{1, 0}, {1, infinity}}, 64));
    QCOMPARE((ModelShapes::lathe({{1, 0}, {1, 1}}, 2)->positions.size()), std::size_t(2 * 3));
    QCOMPARE((ModelShapes::lathe({{1, 0}, {1, 1}}, 1000)->positions.size()), std::size_t(2 * 256));
    std::vector<Float2> long600, long601;
    for (int i = 0; i < 601; ++i)
        long601.push_back({1 + 0.1f * std::sin(float(i)), float(i) * 0.01f});
    long600.assign(long601.begin(), long601.end() - 1);
    QCOMPARE(ModelShapes::lathe(long600, 64)->positions.size(), std::size_t(600 * 16));
    std::vector<Float2> long158(long600.begin(), long600.begin() + 158);
    std::vector<Float2> long157(long600.begin(), long600.begin() + 157);
    QCOMPARE(ModelShapes::lathe(long157, 64)->positions.size(), std::size_t(157 * 64));
    QCOMPARE(ModelShapes::lathe(long158, 64)->positions.size(), std::size_t(158 * 63));
    expectNoMesh(ModelShapes::lathe(long601, 64));
}

void TestMeshes::cylinderAndCorners()
{
    // A pipe's inner wall faces the hole; an inner radius at the limit makes
    // the cylinder solid.
    const std::optional<Mesh> pipe = ModelShapes::cylinder(1, 1, 2, 0.5f, 0);
    QVERIFY(pipe);
    bool facesHole = false;
    for (std::size_t i = 0; i < pipe->positions.size(); ++i) {
        const Float3 p = pipe->positions[i];
        const float radius = std::hypot(p.x, p.z);
        if (std::fabs(radius - 0.5f) < 1e-5f && (p.x * pipe->normals[i].x + p.z * pipe->normals[i].z) / radius < -0.99f)
            facesHole = true;
    }
    QVERIFY(facesHole);
    QCOMPARE(ModelShapes::cylinder(1, 1, 2, 1, 0)->positions.size(), std::size_t(2 + 2 * 64));
    QCOMPARE(ModelShapes::cylinder(1, 1, 2, 0, 0.1f)->positions.size(), std::size_t(2 + 12 * 64));
    QCOMPARE(ModelShapes::cylinder(1, 0, 2, 0, 0.1f)->positions.size(), std::size_t(2 + 6 * 64));
    expectNoMesh(ModelShapes::cylinder(0, 1, 2, 0, 0));
    expectNoMesh(ModelShapes::cylinder(1, -1, 2, 0, 0));
    expectNoMesh(ModelShapes::cylinder(1, 1, 2, notANumber, 0));
    expectNoMesh(ModelShapes::cylinder(1, 1, 2, 0, -0.1f));
    QVERIFY(ModelShapes::cylinder(1, -0.0f, 2, -0.0f, -0.0f));

    const std::vector<Float2> arc = ModelShapes::roundCorner({1, -1}, {0, -1}, {0, 1}, 100);
    QCOMPARE(arc.size(), std::size_t(6));
    QVERIFY(((arc.front() - Float2{0.55f, -1}).length() < 1e-5f));
    const std::vector<Float2> square = ModelShapes::roundCorner({1, 0}, {0, 0}, {1, 1}, 0.1f);
    QCOMPARE(square.size(), std::size_t(6));
    QVERIFY(((square.front() - Float2{0.9f, 0}).length() < 1e-5f));
    QVERIFY(((square.back() - Float2{1, 0.1f}).length() < 1e-5f));
    QCOMPARE((ModelShapes::roundCorner({1, 0}, {0, 0}, {2, 0}, 0.1f)), (std::vector<Float2>{{1, 0}}));
    QCOMPARE((ModelShapes::roundCorner({1, 0}, {0, 0}, {0, 0.01f}, 0.1f)), (std::vector<Float2>{{1, 0}}));
    QCOMPARE((ModelShapes::roundCorner({1, 0}, {1, 0}, {1, 1}, 0.1f)), (std::vector<Float2>{{1, 0}}));
    QCOMPARE((ModelShapes::roundCorner({1, 0}, {0, 0}, {1, 1}, 1e-6f)), (std::vector<Float2>{{1, 0}}));
}

void TestMeshes::outlinePolygons()
{
    for (const bool clockwise : {true, false}) {
        const std::vector<Float2> unit = square(1, clockwise);
        QVERIFY(OutlinePolygon::isSimplePolygon(unit));
        const auto triangles = OutlinePolygon::triangulatePolygon(unit);
        QVERIFY(triangles);
        QCOMPARE(triangles->size(), std::size_t(2));
        for (const auto& [a, b, c] : *triangles)
            QVERIFY(OutlinePolygon::orient(unit[std::size_t(a)], unit[std::size_t(b)], unit[std::size_t(c)]) > 0);
        const std::vector<Float2> inset = OutlinePolygon::insetPolygon(square(2, clockwise), 0.2f);
        QCOMPARE(inset.size(), std::size_t(4));
        QVERIFY(std::fabs(OutlinePolygon::signedArea(inset) - (clockwise ? -2.56f : 2.56f)) < 1e-5f);
        for (const Float2& p : inset)
            QVERIFY(std::fabs(p.x - 1) - 0.8f < 1e-5f && std::fabs(p.y - 1) - 0.8f < 1e-5f);
    }
    QVERIFY((!OutlinePolygon::isSimplePolygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}})));
    QVERIFY((!OutlinePolygon::isSimplePolygon({{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}})));
    QVERIFY((!OutlinePolygon::isSimplePolygon({{0, 0}, {2, 0}, {2, 2}, {1, 1e-8f}, {0, 2}})));
    const std::vector<Float2> line{{0, 0}, {1, 1}, {2, 2}};
    QVERIFY(!OutlinePolygon::isSimplePolygon(line));
    QVERIFY(!OutlinePolygon::triangulatePolygon(line));
    QCOMPARE(OutlinePolygon::insetPolygon(line, 0.1f), line);
    QVERIFY((!OutlinePolygon::isSimplePolygon({{0, 0}, {1, 1}})));

    // Ear clipping of a concave outline gives n − 2 triangles covering it.
    const std::vector<Float2> shape = star(7, 1, 0.3f);
    const auto triangles = OutlinePolygon::triangulatePolygon(shape);
    QVERIFY(triangles);
    QCOMPARE(triangles->size(), shape.size() - 2);
    double covered = 0;
    for (const auto& [a, b, c] : *triangles)
        covered += OutlinePolygon::orient(shape[std::size_t(a)], shape[std::size_t(b)], shape[std::size_t(c)]) / 2;
    QVERIFY(std::fabs(covered - polygonArea(shape)) < 1e-4);

    // A spike's vertex moves by the distance along its bisector, not far out.
    const std::vector<Float2> spike{{0, 0}, {10, 0.05f}, {0, 0.1f}, {-1, 0.05f}};
    const std::vector<Float2> inset = OutlinePolygon::insetPolygon(spike, 0.02f);
    QVERIFY((inset[1] - spike[1]).length() <= 0.02f * 1.0001f);
}

void TestMeshes::extrusionEdgeCases()
{
    const std::optional<Mesh> plain = ModelShapes::extrude(square(1, true), 0.2f, 0);
    QVERIFY(plain);
    QCOMPARE(plain->positions.size(), std::size_t(24));
    QCOMPARE(plain->indices.size(), std::size_t(36));
    const std::optional<Mesh> chamfered = ModelShapes::extrude(square(1, true), 0.2f, 0.05f);
    QVERIFY(chamfered);
    QCOMPARE(chamfered->positions.size(), std::size_t(8 + 48));
    for (int i = 0; i < 4; ++i) {
        const Float3 p = chamfered->positions[std::size_t(i)];
        QVERIFY(std::fabs(std::fabs(p.x - 0.5f) - 0.45f) < 1e-5f && std::fabs(std::fabs(p.y - 0.5f) - 0.45f) < 1e-5f);
        QCOMPARE(p.z, 0.1f);
    }
    // A round past a fifth of the side or half the depth is held there.
    const std::optional<Mesh> held = ModelShapes::extrude(square(1, false), 0.2f, 1);
    QVERIFY(held);
    QVERIFY(std::fabs(held->positions[0].x - 0.1f) < 1e-5f);

    // Walls face outward for both windings.
    for (const bool clockwise : {true, false}) {
        const std::optional<Mesh> mesh = ModelShapes::extrude(square(1, clockwise), 0.2f, 0);
        QVERIFY(mesh);
        for (std::size_t i = 8; i < mesh->positions.size(); ++i) {
            const Float3 n = mesh->normals[i];
            const Float3 out = mesh->positions[i] - Float3{0.5f, 0.5f, mesh->positions[i].z};
            QVERIFY2(n.dot(out) > 0, clockwise ? "clockwise" : "counter-clockwise");
        }
    }

    // A repeated closing point is the same outline.
    std::vector<Float2> closed = square(1, true);
    closed.push_back(closed.front());
    QCOMPARE(ModelShapes::extrude(closed, 0.2f, 0)->positions, plain->positions);

    expectNoMesh(ModelShapes::extrude({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0.2f, 0));
    expectNoMesh(ModelShapes::extrude({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0.2f, -1.5f));
    expectNoMesh(ModelShapes::extrude(square(1, true), 0, 0));
    expectNoMesh(ModelShapes::extrude(square(1, true), 0.2f, notANumber));
    expectNoMesh(ModelShapes::extrude({{0, 0}, {1, 0}}, 0.2f, 0));
    expectNoMesh(ModelShapes::extrude({{0, 0}, {1, 0}, {infinity, 1}}, 0.2f, 0));
    std::vector<Float2> tooLong = star(301, 1, 0.9f);
    QCOMPARE(tooLong.size(), std::size_t(602));
    expectNoMesh(ModelShapes::extrude(tooLong, 0.2f, 0));
    QVERIFY(ModelShapes::extrude(star(300, 1, 0.9f), 0.2f, 0));
}

void TestMeshes::inflateEdgeCases()
{
    const std::vector<Float2> blobby = star(8, 1, 0.8f);
    const std::optional<Mesh> cushion = ModelShapes::extrude(blobby, 0.4f, -1);
    const std::optional<Mesh> dome = ModelShapes::extrude(blobby, 0.4f, -2);
    QVERIFY(cushion && dome);
    const auto heights = [](const Mesh& mesh) {
        float top = 0;
        double sum = 0;
        for (const Float3& p : mesh.positions) {
            top = std::fmax(top, p.z);
            sum += std::fabs(p.z);
        }
        return std::make_pair(top, sum / double(mesh.positions.size()));
    };
    QVERIFY(std::fabs(heights(*cushion).first - 0.2f) < 1e-5f);
    QVERIFY(std::fabs(heights(*dome).first - 0.2f) < 1e-5f);
    QVERIFY(heights(*dome).second < heights(*cushion).second);
    // Past the puff range the puff is held at 1.
    QCOMPARE(ModelShapes::extrude(blobby, 0.4f, -5)->positions, dome->positions);

    // Three levels for a triangle, one for a 600-point outline.
    QCOMPARE((ModelShapes::extrude({{0, 0}, {1, 0}, {0, 1}}, 0.2f, -1.6f)->indices.size()), std::size_t(2 * 64 * 3));
    const std::vector<Float2> wide = star(300, 1, 0.98f);
    QCOMPARE(ModelShapes::extrude(wide, 0.2f, -1.6f)->indices.size(), std::size_t(1196 * 4 * 3));

    std::vector<Float2> closed = blobby;
    closed.push_back(closed.front());
    QCOMPARE(ModelShapes::extrude(closed, 0.4f, -1.6f)->positions, ModelShapes::extrude(blobby, 0.4f, -1.6f)->positions);
    expectNoMesh(ModelShapes::extrude({{0, 0}, {1, 0}, {1, 0}, {0, 0}}, 0.2f, -1.6f));
    expectNoMesh(ModelShapes::extrude(blobby, -1, -1.6f));
}

void TestMeshes::gearAndSpringEdgeCases()
{
    const std::optional<Mesh> gear = ModelShapes::gear(6, 1, 0.2f, 0);
    QVERIFY(gear);
    QCOMPARE(gear->positions.size(), std::size_t(48 + 2 + 24 * 4));
    QCOMPARE(gear->positions[0], (Float3{0.82f, 0, 0.1f}));
    QVERIFY(std::fabs(std::hypot(gear->positions[1].x, gear->positions[1].y) - 1) < 1e-5f);
    QVERIFY(std::fabs(std::hypot(gear->positions[2].x, gear->positions[2].y) - 1) < 1e-5f);
    QVERIFY(std::fabs(std::hypot(gear->positions[3].x, gear->positions[3].y) - 0.82f) < 1e-5f);
    expectNoMesh(ModelShapes::gear(6, 1, 0.2f, 0.9f));
    QCOMPARE(ModelShapes::gear(6, 1, 0.2f, 0.89f)->positions.size(), std::size_t(48 + 48 + 24 * 4 + 24 * 4));
    QCOMPARE(ModelShapes::gear(6, 1, 0.2f, 1e-7f)->positions.size(), gear->positions.size());
    expectNoMesh(ModelShapes::gear(5, 1, 0.2f, 0));
    expectNoMesh(ModelShapes::gear(81, 1, 0.2f, 0));
    expectNoMesh(ModelShapes::gear(6, 1, 0.2f, -0.1f));
    expectNoMesh(ModelShapes::gear(6, infinity, 0.2f, 0));

    QCOMPARE(ModelShapes::spring(1, 0.2f, 1, 0.1f)->positions.size(), std::size_t(13 * 20 + 2));
    QCOMPARE(ModelShapes::spring(1, 40, 1, 0.1f)->positions.size(), std::size_t(1121 * 20 + 2));
    expectNoMesh(ModelShapes::spring(1, 40.5f, 1, 0.1f));
    QVERIFY(ModelShapes::spring(0.1f, 2, 1, 0.1f));
    expectNoMesh(ModelShapes::spring(0.1f, 2, 1, 0.11f));
    expectNoMesh(ModelShapes::spring(1, 0, 1, 0.1f));
    const std::optional<Mesh> spring = ModelShapes::spring(1, 1, 2, 0.1f);
    QVERIFY(spring);
    QCOMPARE(spring->positions[std::size_t(spring->positions.size() - 2)], (Float3{1, -1, 0}));
}

void TestMeshes::hostileInputs()
{
    // Seeded: the same inputs on every run. Each builder either refuses or
    // gives a sound mesh; none crashes or hangs.
    QRandomGenerator random(62);
    const float specials[] = {notANumber, infinity, -infinity, 1e38f, -1e38f, 3e38f, 0, -0.0f, 1e-30f, 1e-7f};
    const auto number = [&]() -> float {
        const quint32 pick = random.bounded(10u);
        if (pick < 3)
            return specials[random.bounded(10u)];
        return float(random.generateDouble() * 40 - 20);
    };
    const auto check = [](const std::optional<Mesh>& mesh, const char* builder) {
        if (!mesh)
            return;
        for (const Float3& p : mesh->positions)
            QVERIFY2(p.isFinite(), builder);
        QCOMPARE(mesh->positions.size(), mesh->normals.size());
        for (const std::uint32_t index : mesh->indices)
            QVERIFY2(index < mesh->positions.size(), builder);
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<Ball> balls;
        std::vector<Stick> sticks;
        for (quint32 i = random.bounded(6u); i > 0; --i)
            balls.push_back({{number(), number(), number()}, number()});
        for (quint32 i = random.bounded(4u); i > 0; --i)
            sticks.push_back({{number(), number(), number()}, {number(), number(), number()}, number(), number()});
        check(ModelShapes::blob(balls, sticks, number(), int(random.bounded(120u))), "blob");

        std::vector<Float3> path;
        for (quint32 i = random.bounded(70u); i > 0; --i)
            path.push_back({number(), number(), number()});
        check(ModelShapes::tube(path, number(), number()), "tube");
        check(ModelShapes::arrow(path, number(), number(), number()), "arrow");

        std::vector<Float2> outline;
        for (quint32 i = random.bounded(620u); i > 0; --i)
            outline.push_back({number(), number()});
        check(ModelShapes::lathe(outline, int(random.bounded(2000u)) - 500), "lathe");
        check(ModelShapes::extrude(outline, number(), number()), "extrude");
        check(ModelShapes::extrude(outline, number(), -1 - float(random.generateDouble())), "inflate");
        check(ModelShapes::cylinder(number(), number(), number(), number(), number()), "cylinder");
        check(ModelShapes::gear(int(random.bounded(100u)) - 10, number(), number(), number()), "gear");
        check(ModelShapes::spring(number(), number(), number(), number()), "spring");
        check(ModelShapes::box({number(), number(), number()}, number(), 5), "box");
        check(ModelShapes::sphere(number(), 48), "sphere");
        check(ModelShapes::capsule(number(), number(), 36, 12), "capsule");
        check(ModelShapes::cone(number(), number(), number(), 48), "cone");
        check(ModelShapes::torus(number(), number(), 64, 20), "torus");
    }

    // 600-point spikes and coincident points.
    std::vector<Float2> spikes;
    for (int i = 0; i < 600; ++i) {
        const float angle = float(i) * 2 * floats::pi / 600;
        const float radius = i % 2 == 0 ? 10.0f : 0.001f;
        spikes.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    check(ModelShapes::extrude(spikes, 1, 0.5f), "extrude spikes");
    check(ModelShapes::extrude(spikes, 1, -1.5f), "inflate spikes");
    const std::vector<Float2> same(600, Float2{1, 1});
    expectNoMesh(ModelShapes::extrude(same, 1, 0));
    expectNoMesh(ModelShapes::extrude(same, 1, -1.5f));
    expectNoMesh(ModelShapes::lathe(same, 64));
    expectNoMesh(ModelShapes::tube(std::vector<Float3>(64, Float3{1, 1, 1}), 1, {}));
    expectNoMesh(ModelShapes::blob(std::vector<Ball>(48, Ball{{1e38f, 1e38f, 1e38f}, 1e38f}), {}, {}, 96));
    check(ModelShapes::blob(std::vector<Ball>(48, Ball{{0, 0, 0}, 1e-30f}), {}, {}, 96), "tiny blob");
    check(ModelShapes::blob({{{-1e30f, 0, 0}, 1}, {{1e30f, 0, 0}, 1}}, {}, {}, 56), "far blob");
}

QTEST_GUILESS_MAIN(TestMeshes)
#include "tst_meshes.moc"
