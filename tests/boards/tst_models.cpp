// Board models: materials and colours, geometry, hierarchy and framing,
// motion and its timing on a stepped clock, label drawing and fallback
// places, loads on a latched worker, and the item's texts and controls.

#include "FakeClock.h"

#include "boards/ModelItemLook.h"
#include "boards/ModelLabels.h"
#include "boards/ModelMaterial.h"
#include "boards/ModelPlay.h"
#include "boards/ModelScene.h"
#include "boards/ModelSceneBuilder.h"
#include "boards/ModelScenePart.h"
#include "boards/api/Model3D.h"
#include "kit/mark/RendersStill.h"
#include "store/Preferences.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtCore/qfloat16.h>

#include <cstring>

using namespace vimsel;

namespace {

// Size and position may be empty or short; the geometry rows below show what a shape makes of
// missing numbers. The colour is the same grey as the steel of the material rows.
Model3D::Part part(const QString& name, const QString& shape, QList<double> size, QList<double> position = {})
{
    Model3D::Part p;
    p.name = name;
    p.shape = shape;
    p.size = std::move(size);
    p.position = std::move(position);
    p.color = QStringLiteral("#9a9aa8");
    return p;
}

// Labels are not taken here; tests that need them set them on the returned model before it is
// built or loaded.
Model3D modelOf(QList<Model3D::Part> parts, bool spin = false, QList<Model3D::Move> moves = {})
{
    Model3D m;
    m.parts = std::move(parts);
    m.spin = spin;
    m.moves = std::move(moves);
    return m;
}

// The order of moves in a model matters, since their position in the list becomes part of their
// key. The default period of 1.5 s is what the turn in timing() is worked out from.
Model3D::Move move(const QString& on, Model3D::Move::Kind kind, QList<double> amount, double period = 1.5)
{
    Model3D::Move m;
    m.part = on;
    m.kind = kind;
    m.amount = std::move(amount);
    m.period = period;
    return m;
}

// Measures the length of the difference, so errors on the three axes add up together and do not
// each get the full tolerance.
bool near(const QVector3D& a, const QVector3D& b, float tolerance = 0.002f)
{
    return (a - b).length() <= tolerance;
}

// Runs the build jobs only when told to, in any order.
struct LatchedWorker {
    // Jobs stay in the list after they ran, so index n means the nth build asked for throughout a
    // test, however the runs are ordered.
    QList<std::function<void()>> jobs;
    // The returned function holds this latch by pointer, so the latch must outlive every scene or
    // item that may still ask for a build. Tests declare it before them.
    ModelScene::Worker worker()
    {
        return [this](std::function<void()> job) { jobs.append(std::move(job)); };
    }
    void run(int i)
    {
        jobs[i]();
        // Lets a result that the job posted to this thread reach its scene before the caller looks
        // at it.
        QCoreApplication::processEvents();
    }
};

} // namespace

// The tests advance the model's time themselves and release builds through a latch, so none of
// them waits on a real clock or a real thread.
class TestModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void materials_data();
    void materials();
    void patternInk();

    void geometry_data();
    void geometry();
    void hierarchyAndFraming();

    void motionFacts_data();
    void motionFacts();
    void timing();
    void swingPoses();
    void pauseKeepsThePose();

    void labelPills();
    void fallbackPlaces();
    void turningIsRemembered();

    void loads();
    void aSpinTurnsOnlyTheRoot();
    void studioProbeIsPrebaked();
    void itemTexts();
    void reduceMotionPill();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

// Runs before every test and every data row, so each begins with an empty preferences file.
// Otherwise turning switched on in one test would be remembered in the next, and itemTexts()
// expects a model that starts still.
void TestModels::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("preferences.conf")));
}

void TestModels::materials_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("color");
    QTest::addColumn<double>("roughness");
    QTest::addColumn<double>("metalness");
    QTest::addColumn<double>("clearcoat");
    QTest::addColumn<QColor>("diffuse");
    QTest::addColumn<bool>("glass");

    const QColor steel(154, 154, 168);
    QTest::newRow("Steel") << "Steel" << "#9a9aa8" << 0.3 << 1.0 << 0.0 << steel << false;
    // A word must match as a whole: "glossy" does not get the values of "gloss" but the same
    // roughness of 0.48 as the empty word in the last row.
    QTest::newRow("glossy is not gloss") << "glossy" << "#9a9aa8" << 0.48 << 0.0 << 0.0 << steel << false;
    QTest::newRow("gloss") << "gloss" << "#9a9aa8" << 0.2 << 0.0 << 0.8 << steel << false;
    QTest::newRow("plastic") << "plastic" << "#9a9aa8" << 0.4 << 0.0 << 0.25 << steel << false;
    // The colour word "red" is a softer red chosen for the models, not the pure #ff0000.
    QTest::newRow("fur") << "fur" << "red" << 0.9 << 0.0 << 0.0 << QColor::fromRgbF(0.86f, 0.25f, 0.2f) << false;
    // Rubber takes 0.8 of the given colour: 255 × 0.8 = 204.
    QTest::newRow("rubber darkens") << "tyre" << "#ffffff" << 0.85 << 0.0 << 0.0 << QColor(204, 204, 204) << false;
    QTest::newRow("gold") << "gold" << "#9a9aa8" << 0.22 << 1.0 << 0.0 << steel << false;
    // Glass moves the colour 35% of the way to white, so black becomes 255 × 0.35 = 89.
    QTest::newRow("glass lightens") << "ice" << "#000000" << 0.08 << 0.0 << 0.0 << QColor(89, 89, 89) << true;
    // A colour word that is not known gives one fixed blue, so a part is still drawn in a visible
    // colour.
    QTest::newRow("unknown colour word") << "" << "mauve" << 0.48 << 0.0 << 0.0 << QColor(0x89, 0xB2, 0xD2)
                                         << false;
}

void TestModels::materials()
{
    QFETCH(QString, word);
    QFETCH(QString, color);
    QFETCH(double, roughness);
    QFETCH(double, metalness);
    QFETCH(double, clearcoat);
    QFETCH(QColor, diffuse);
    QFETCH(bool, glass);
    const ModelMaterial m = ModelMaterial::make(word, color);
    QCOMPARE(m.roughness, float(roughness));
    QCOMPARE(m.metalness, float(metalness));
    QCOMPARE(m.clearcoat, float(clearcoat));
    QCOMPARE(m.glass, glass);
    QCOMPARE(m.opacity, glass ? 0.13f : 1.0f);
    // Converted to RGB before the channels are read. One step of difference is allowed on each
    // channel for rounding.
    const QColor got = m.diffuse.toRgb();
    QVERIFY2(std::abs(got.red() - diffuse.red()) <= 1 && std::abs(got.green() - diffuse.green()) <= 1
                 && std::abs(got.blue() - diffuse.blue()) <= 1,
             qPrintable(got.name()));
}

void TestModels::patternInk()
{
    // A violet part and a violet ink both turn rose, hue 340, same
    // saturation and brightness.
    const QColor violet(0x8b, 0x5c, 0xf6);
    SketchPattern pattern;
    pattern.kind = SketchPattern::Kind::Rings;
    pattern.color = QStringLiteral("#8b5cf6");
    pattern.axis = 7;
    pattern.scale = 2.123456f;
    const ModelMaterial m = ModelMaterial::make(QStringLiteral("neon"), QStringLiteral("#8b5cf6"), pattern);
    // Only the hue moves, from violet's 258 to 340; the next line checks that the saturation
    // stayed.
    QCOMPARE(qRound(m.diffuse.hsvHueF() * 360), 340);
    QCOMPARE(qRound(m.diffuse.hsvSaturationF() * 100), qRound(violet.hsvSaturationF() * 100));
    QCOMPARE(m.emissionIntensity, 1.6f);
    QVERIFY(m.pattern);
    // Axis 7 is out of range and is clamped to 2, the last axis; wrapping it round would have
    // given 1. The other two follow in cyclic order, so b is 0 and c is 1.
    QCOMPARE(m.pattern->a, 2);
    QCOMPARE(m.pattern->b, 0);
    QCOMPARE(m.pattern->c, 1);
    // The scale is rounded to four decimals: 2.123456 becomes 2.1235.
    QCOMPARE(m.pattern->scale, 2.1235f);
    // The two kinds share one shader pattern, which is why the pixel tests may ask for identical
    // pictures of both.
    QCOMPARE(ModelMaterial::shaderKind(SketchPattern::Kind::Rings), ModelMaterial::shaderKind(SketchPattern::Kind::Bands));
    const QColor rose = QColor::fromHsvF(340.0f / 360, violet.hsvSaturationF(), violet.valueF()).toRgb();
    // The ink is handed over in linear light, so the expected sRGB channels go through the sRGB
    // curve first. For example 0.11 becomes ((0.11 + 0.055) / 1.055) to the power 2.4, about
    // 0.0116.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    QVERIFY(std::abs(m.pattern->ink.x() - linear(rose.redF())) < 0.0002);
    QVERIFY(std::abs(m.pattern->ink.z() - linear(rose.blueF())) < 0.0002);

    // An unreadable ink is the dark brown.
    pattern.color = QStringLiteral("ink");
    const ModelMaterial brown = ModelMaterial::make({}, {}, pattern);
    QVERIFY(std::abs(brown.pattern->ink.x() - linear(0.11)) < 0.0002);
}

// Each row gives a shape word, a size list that may be short, and the expected width, height and
// depth of the mesh.
void TestModels::geometry_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QList<double>>("size");
    QTest::addColumn<QVector3D>("extent");

    // A single number stands for all three edges of a box.
    QTest::newRow("box [2]") << "box" << QList<double>{2} << QVector3D(2, 2, 2);
    // A zero edge is raised to 0.005, so the mesh never collapses to nothing.
    QTest::newRow("box [0]") << "cube" << QList<double>{0} << QVector3D(0.005f, 0.005f, 0.005f);
    QTest::newRow("box [w, h, l]") << "box" << QList<double>{1, 2, 3} << QVector3D(1, 2, 3);
    // A capsule cannot be shorter than its two round ends: the length 0.4 is raised to 2 × 0.3 =
    // 0.6.
    QTest::newRow("capsule at least 2r") << "capsule" << QList<double>{0.3, 0.4} << QVector3D(0.6f, 0.6f, 0.6f);
    // The wider end sets the width, 2 × 0.5 = 1; the narrower radius does not show in the extent.
    QTest::newRow("cone [r1, r2, h]") << "cone" << QList<double>{0.5, 0.2, 1} << QVector3D(1, 1, 1);
    QTest::newRow("cone [r]") << "cone" << QList<double>{0.5} << QVector3D(1, 0.4f, 1);
    QTest::newRow("cylinder [r]") << "cylinder" << QList<double>{0.3} << QVector3D(0.6f, 0.5f, 0.6f);
    // The tube adds its own radius of 0.06 outside R: 2 × (0.5 + 0.06) = 1.12 across and 0.12
    // high.
    QTest::newRow("torus [R]") << "torus" << QList<double>{0.5} << QVector3D(1.12f, 0.12f, 1.12f);
    QTest::newRow("other words are spheres") << "ball" << QList<double>{0.5} << QVector3D(1, 1, 1);
}

void TestModels::geometry()
{
    QFETCH(QString, shape);
    QFETCH(QList<double>, size);
    QFETCH(QVector3D, extent);
    const std::optional<Mesh> mesh = ModelSceneBuilder::geometry(part(QStringLiteral("p"), shape, size));
    QVERIFY(mesh);
    const Mesh::Bounds box = mesh->bounds();
    // Only the extents are compared, not where the mesh lies around its origin. The tolerance of
    // 0.01 is there because a mesh of flat facets can fall a little short of the true curve.
    const QVector3D got(box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z);
    QVERIFY2(near(got, extent, 0.01f), qPrintable(QStringLiteral("%1 %2 %3").arg(got.x()).arg(got.y()).arg(got.z())));
}

void TestModels::hierarchyAndFraming()
{
    // One sphere of radius 0.5: r is half the diagonal of its unit box.
    BuiltModel one = ModelSceneBuilder::build(modelOf({part(QStringLiteral("ball"), QStringLiteral("sphere"), {0.5})}));
    // Half the diagonal of a unit cube is √3 / 2 = 0.866. The camera stands at a fixed multiple of
    // it: 0.12, 0.9 and 2.85 times r give the three numbers on the next line.
    QVERIFY(std::abs(one.framing.r - 0.866f) < 0.001f);
    QVERIFY(near(one.framing.camera, QVector3D(0.104f, 0.779f, 2.468f)));
    // The floor is 0.013 below the sphere's lowest point at −0.5, so the two do not touch.
    QVERIFY(std::abs(one.framing.floorY + 0.513f) < 0.001f);
    QCOMPARE(one.framing.far, 100.0f);

    // A tiny model still uses r = 0.2.
    BuiltModel tiny = ModelSceneBuilder::build(modelOf({part(QStringLiteral("dot"), QStringLiteral("sphere"), {0.01})}));
    // Its own r would be 0.01 × √3, about 0.017; the lower limit keeps the camera from going right
    // up to it.
    QCOMPARE(tiny.framing.r, 0.2f);

    // A pivot leaves the part at rest where it was; a parent that comes
    // later is no parent; a second part of one name takes the name.
    Model3D::Part arm = part(QStringLiteral("arm"), QStringLiteral("box"), {0.2}, {1, 0, 0});
    // The pivot moves the part's holder to (1, 0.5, 0), the point it turns about, and the mesh is
    // shifted back by the same amount. At rest the middle of the arm is therefore still at (1, 0,
    // 0).
    arm.pivot = QList<double>{0, 0.5, 0};
    Model3D::Part early = part(QStringLiteral("early"), QStringLiteral("box"), {0.2}, {0, 1, 0});
    early.parent = QStringLiteral("late");
    Model3D::Part hand = part(QStringLiteral("hand"), QStringLiteral("box"), {0.1}, {1, 1, 0});
    hand.parent = QStringLiteral("arm");
    Model3D::Part late = part(QStringLiteral("late"), QStringLiteral("box"), {0.2});
    Model3D::Part again = part(QStringLiteral("late"), QStringLiteral("sphere"), {0.2}, {0, -1, 0});
    Model3D::Part broken = part(QStringLiteral("broken"), QStringLiteral("tube"), {0.1});
    Model3D model = modelOf({arm, early, hand, late, again, broken});
    model.labels = {{QStringLiteral("late"), QStringLiteral("Late")}, {QStringLiteral("gone"), QStringLiteral("x")}};
    const BuiltModel built = ModelSceneBuilder::build(model);
    QCOMPARE(built.parts.size(), 5);  // the tube without points is left out
    QVERIFY(near(built.parts[0].position, QVector3D(1, 0.5f, 0)));
    QVERIFY(near(BuiltModel::holderMatrix(built.parts[0].position, {}, built.parts[0].pivot).map(QVector3D()),
                 QVector3D(1, 0, 0)));
    // "early" names "late" as its parent, but "late" comes after it in the list, so it stays at
    // the root. A parent must already be built when its child is, which also rules out loops.
    QCOMPARE(built.parts[1].parent, -1);
    QCOMPARE(built.parts[2].parent, 0);
    // Given in model space, held in the arm's space.
    const QMatrix4x4 armInModel = BuiltModel::holderMatrix(built.parts[0].position, {}, built.parts[0].pivot);
    // At rest the arm's matrix is a shift by (1, 0, 0), so the hand at (1, 1, 0) in the model is
    // held at (0, 1, 0) in the arm. Mapping it back must give the model position again.
    QVERIFY(near(armInModel.map(built.parts[2].position), QVector3D(1, 1, 0)));
    // The order is arm, early, hand, late, again, so the second part named "late" has index 4. The
    // label follows the name to that part, and the label for "gone", which names no part, is
    // dropped.
    QCOMPARE(built.nodes.value(QStringLiteral("late")), 4);
    QCOMPARE(built.labelled.size(), 1);
    QCOMPARE(built.labelled[0].part, 4);
}

// The model has one move in every row; only its target changes. "asked" tells whether the model
// wanted to move, also when Reduce Motion then stops it, while a move on a missing part counts as
// neither a move nor an ask.
void TestModels::motionFacts_data()
{
    QTest::addColumn<bool>("spin");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<bool>("onMissingPart");
    QTest::addColumn<bool>("spins");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("asked");

    QTest::newRow("spin and a move") << true << false << false << true << 1 << true;
    QTest::newRow("reduce motion keeps the ask") << true << true << false << false << 0 << true;
    QTest::newRow("a move on a missing part") << false << false << true << false << 0 << false;
    QTest::newRow("nothing") << false << false << false << false << 1 << true;
}

void TestModels::motionFacts()
{
    QFETCH(bool, spin);
    QFETCH(bool, reduce);
    QFETCH(bool, onMissingPart);
    // Only "arm" exists, so a move on "leg" finds no part to act on.
    const QMap<QString, int> nodes{{QStringLiteral("arm"), 0}};
    const QList<Model3D::Move> moves{
        move(onMissingPart ? QStringLiteral("leg") : QStringLiteral("arm"), Model3D::Move::Kind::bob, {0, 1, 0})};
    const ModelMotion motion = ModelMotion::make(nodes, moves, spin, reduce);
    QTEST(motion.spins, "spins");
    QTEST(motion.moves, "moves");
    QTEST(motion.asked, "asked");
}

void TestModels::timing()
{
    // Both build times are the number of parts times the step plus 0.45 s: 0.09 + 0.45 = 0.54 and
    // 0.9 + 0.45 = 1.35. With 40 parts the step shrinks to 0.04, so their starts spread over 1.6 s
    // and not 3.6 s.
    QCOMPARE(ModelPlay::step(1), 0.09);
    QVERIFY(qFuzzyCompare(ModelPlay::buildTime(1), 0.54));
    QCOMPARE(ModelPlay::step(10), 0.09);
    QVERIFY(qFuzzyCompare(ModelPlay::buildTime(10), 1.35));
    QVERIFY(qFuzzyCompare(ModelPlay::step(40), 0.04));

    // The grow-in overshoots to about 1.12 and settles at exactly 1.
    QCOMPARE(ModelPlay::grown(0), 0.001f);
    // The curve is sampled every 0.01 s before its end at 0.42 s to find its highest point.
    float peak = 0;
    for (double t = 0; t < 0.42; t += 0.01)
        peak = std::max(peak, ModelPlay::grown(t));
    QVERIFY(peak > 1.1f && peak < 1.14f);
    QCOMPARE(ModelPlay::grown(0.42), 1.0f);

    // Ten parts: part 3 starts at 0.27 s; the spin at T / 2; move keys
    // count the skipped move.
    QList<Model3D::Part> parts;
    for (int i = 0; i < 10; ++i)
        parts.append(part(QStringLiteral("p%1").arg(i), QStringLiteral("sphere"), {0.1}));
    const QList<Model3D::Move> moves{move(QStringLiteral("nobody"), Model3D::Move::Kind::bob, {0, 1, 0}),
                                     move(QStringLiteral("p1"), Model3D::Move::Kind::turn, {0, 90, 0})};
    const Model3D model = modelOf(parts, true, moves);
    const BuiltModel built = ModelSceneBuilder::build(model);
    ModelPlay play(built, model.moves, true, 1);
    // The move on "nobody" is left out, but the turn keeps its place in the model's list and is
    // "move.1", not "move.0". Keys thus stay tied to the model and not to which parts exist.
    QCOMPARE(play.keys(), (QStringList{QStringLiteral("move.1"), QStringLiteral("spin")}));
    play.advance(0.27);
    // At 3 × 0.09 = 0.27 s part 3 is only about to start and still has the smallest scale, while
    // part 2 has been growing since 0.18 s.
    QCOMPARE(play.scale(3), 0.001f);
    QVERIFY(play.scale(2) > 0.001f);
    // Brings the time to 0.675 s, half of the 1.35 s build, the very moment the spin begins, so
    // the angle is still exactly zero.
    play.advance(0.675 - 0.27);
    QCOMPARE(play.spinAngle(), 0.0);
    play.advance(4);
    // One spin takes 16 s, so 4 s after its start the model has made a quarter turn. The turn move
    // began later, at 1.35 s, and has run for 3.325 s by now.
    QVERIFY(std::abs(play.spinAngle() - 2 * M_PI * 4 / 16) < 1e-6);
    // The turn: 90° each 1.5 s once T is past.
    QVERIFY(std::abs(play.turned(1).y() - float((4.675 - 1.35) / 1.5 * M_PI / 2)) < 1e-4f);
}

void TestModels::swingPoses()
{
    const Model3D model = modelOf({part(QStringLiteral("arm"), QStringLiteral("box"), {0.2})}, false,
                                  {move(QStringLiteral("arm"), Model3D::Move::Kind::swing, {0, 0, 30}, 2)});
    const BuiltModel built = ModelSceneBuilder::build(model);
    ModelPlay play(built, model.moves, false, 1);
    // Moves start when the build ends, so this brings the swing to its own time zero, at the
    // middle position.
    play.advance(play.buildTime());
    const auto degrees = [&] { return play.turned(0).z() * 180 / M_PI; };
    QCOMPARE(degrees(), 0.0);
    play.advance(0.5);  // the half-back
    // An amount of 30° is the full width of the swing, so it goes 15° to each side. It first goes
    // back to −15° in a quarter of the 2 s period, then crosses the middle at 1 s and reaches +15°
    // at 1.5 s.
    QVERIFY(std::abs(degrees() + 15) < 1e-4);
    play.advance(0.5);  // half-way over
    QVERIFY(std::abs(degrees()) < 1e-4);
    play.advance(0.5);
    QVERIFY(std::abs(degrees() - 15) < 1e-4);
    play.advance(1);
    // At 2.5 s, one whole period after the first −15°, it is there again.
    QVERIFY(std::abs(degrees() + 15) < 1e-4);
}

void TestModels::pauseKeepsThePose()
{
    const Model3D model = modelOf({part(QStringLiteral("arm"), QStringLiteral("box"), {0.2})}, true,
                                  {move(QStringLiteral("arm"), Model3D::Move::Kind::bob, {0, 1, 0}, 2)});
    ModelPlay play(ModelSceneBuilder::build(model), model.moves, true, 1);
    // Goes 0.3 s past the build, so both the bob and the spin have left zero and the pause has a
    // real pose to hold.
    play.advance(play.buildTime() + 0.3);
    const QVector3D bob = play.moved(0);
    const double spin = play.spinAngle();
    QVERIFY(bob.y() > 0 && spin > 0);
    // At speed 0 time may still be advanced, but the pose must not change at all, hence the exact
    // comparisons. The scale stays 1, so a pause does not undo the build either.
    play.setSpeed(0);
    play.advance(3);
    QCOMPARE(play.moved(0), bob);
    QCOMPARE(play.spinAngle(), spin);
    QCOMPARE(play.scale(0), 1.0f);
    play.setSpeed(1);
    play.advance(0.1);
    // The bob goes on rising from where it was held; the 3 s that passed in the pause are not made
    // up for.
    QVERIFY(play.moved(0).y() > bob.y());
}

void TestModels::labelPills()
{
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency, an alpha of 0 later proves that nothing was drawn at that
    // pixel.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read, so all its drawing is in the
        // pixels.
        QPainter painter(&image);
        ModelLabels::draw({{QStringLiteral("Left"), QPointF(150, 50)}, {QStringLiteral("Right"), QPointF(250, 120)},
                           {QStringLiteral("Third"), QPointF(300, 180)}},
                          painter, {}, 400, 200, 1);
    }
    // The left pill starts at 14, the right one ends at 386.
    QCOMPARE(qAlpha(image.pixel(12, 50)), 0);
    // The edges are probed two pixels outside and three inside, which pins them down without
    // depending on their smoothed pixels. Both pills keep 14 pixels from their side: 400 − 14 =
    // 386.
    QCOMPARE(image.pixel(17, 50), qRgb(255, 255, 255));
    QCOMPARE(qAlpha(image.pixel(388, 120)), 0);
    QCOMPARE(image.pixel(383, 120), qRgb(255, 255, 255));
    // Dots: orange, ink, orange.
    QCOMPARE(image.pixel(150, 50), qRgb(232, 84, 26));
    QCOMPARE(image.pixel(250, 120), qRgb(22, 22, 29));
    QCOMPARE(image.pixel(300, 180), qRgb(232, 84, 26));
}

// Places labels without a 3D view. The result is ordered a, b, c although they are given as c, a,
// b. Places alternate between two columns, 0.42 and 0.58 of the width, and three labels need two
// rows at 300 / 3 and 2 × 300 / 3.
void TestModels::fallbackPlaces()
{
    const QList<ModelLabels::Placed> placed = ModelLabels::fallbackPlaces(
        {{QStringLiteral("c"), QStringLiteral("C")}, {QStringLiteral("a"), QStringLiteral("A")},
         {QStringLiteral("b"), QStringLiteral("B")}},
        400, 300);
    QCOMPARE(placed, (QList<ModelLabels::Placed>{{QStringLiteral("A"), QPointF(168, 100)},
                                                 {QStringLiteral("B"), QPointF(232, 100)},
                                                 {QStringLiteral("C"), QPointF(168, 200)}}));
}

// The toggle must write to the preferences at once, and a new ModelLabels must read the value when
// it is made, since the two share nothing but the preferences.
void TestModels::turningIsRemembered()
{
    ModelLabels first(m_preferences.get());
    QCOMPARE(first.turning(), false);
    first.toggleTurning();
    QCOMPARE(m_preferences->boolValue(QLatin1String(ModelLabels::turningKey)), true);
    ModelLabels later(m_preferences.get());
    QCOMPARE(later.turning(), true);
}

void TestModels::loads()
{
    LatchedWorker latch;
    ModelLabels labels(m_preferences.get());
    // Held by pointer so the test can destroy the scene while a build is still waiting in the
    // latch.
    auto scene = std::make_unique<ModelScene>(labels, ModelScene::Services{latch.worker(), {}});
    const Model3D a = modelOf({part(QStringLiteral("a"), QStringLiteral("sphere"), {0.5})});
    Model3D spinning = a;
    spinning.spin = true;
    const Model3D b = modelOf({part(QStringLiteral("a"), QStringLiteral("box"), {1}),
                               part(QStringLiteral("b"), QStringLiteral("box"), {1}, {2, 0, 0})});

    scene->load(a);
    scene->load(a);
    // Loading an equal model again starts no second build. The spinning copy differs only in its
    // spin and yet counts as a new model.
    QCOMPARE(latch.jobs.size(), 1);
    scene->load(spinning);
    QCOMPARE(latch.jobs.size(), 2);
    scene->load(b);
    // The newest load wins even when an older one ends last.
    latch.run(2);
    QCOMPARE(scene->parts().size(), 2);
    // Jobs 0 and 1 belong to models with one part, so if either late result were taken, the scene
    // would drop from two parts to one.
    latch.run(0);
    latch.run(1);
    QCOMPARE(scene->parts().size(), 2);
    QCOMPARE(labels.total(), 2);

    // A scene gone mid-build drops its result.
    scene->load(a);
    scene.reset();
    // Job 3 ends after its scene is gone. Had its result still reached the labels, the total would
    // have gone from 2 to 1.
    latch.run(3);
    QCOMPARE(labels.total(), 2);
}

// While a model only spins, its parts keep their poses (the root turns) and
// the labels follow the turned parts on the view.
void TestModels::aSpinTurnsOnlyTheRoot()
{
    LatchedWorker latch;
    ModelLabels labels(m_preferences.get());
    // Turning is off in fresh preferences, and the model would then stand still after its build.
    labels.toggleTurning();
    ModelScene scene(labels, ModelScene::Services{latch.worker(), {}});
    // Labels can only be placed once the view has a size to project onto.
    scene.setViewSize(480, 360);
    Model3D model = modelOf({part(QStringLiteral("a"), QStringLiteral("box"), {0.4}),
                             part(QStringLiteral("b"), QStringLiteral("sphere"), {0.2}, {1, 0, 0})},
                            true);
    model.labels.insert(QStringLiteral("b"), QStringLiteral("Ball"));
    scene.load(model);
    latch.run(0);
    // Runs past the end of the build, so the grow-in has stopped changing the parts and a pose
    // signal counted below could come only from the spin.
    while (scene.play()->time() < scene.play()->buildTime() + 0.1)
        scene.advance(0.1);
    QVERIFY(scene.animating());

    int posed = 0;
    QList<QMetaObject::Connection> counted;
    for (QObject* shape : scene.parts())
        counted << connect(static_cast<ModelScenePart*>(shape), &ModelScenePart::posed, [&posed] { ++posed; });
    const QQuaternion before = scene.spin();
    const QList<ModelLabels::Placed> placed = labels.points();
    // One second in all, a sixteenth of a full turn, which is enough to move the label visibly.
    for (int frame = 0; frame < 4; ++frame)
        scene.advance(0.25);
    // The counting lambdas refer to the local counter, which is destroyed before the scene, so
    // they must not stay connected.
    for (const QMetaObject::Connection& connection : counted)
        disconnect(connection);
    QCOMPARE(posed, 0);
    QVERIFY(scene.spin() != before);
    QCOMPARE(labels.points().size(), 1);
    QVERIFY(placed.size() == 1 && labels.points()[0].point != placed[0].point);
    // The label sits where the turned part is seen (placed again now).
    scene.setViewSize(481, 360);
    // The spin is not in the part's position, so it is applied here before projecting, just as the
    // root node does when the model is drawn.
    const QVector3D seen = scene.spin().rotatedVector(
        static_cast<ModelScenePart*>(scene.parts().constLast())->position());
    const std::optional<QPointF> at = scene.project(seen);
    QVERIFY(at);
    QVERIFY((labels.points()[0].point - *at).manhattanLength() < 1e-3);
}

// The studio's light probe comes prefiltered, so no view prefilters it:
// a cube of six levels marked as baked, the sky above.
void TestModels::studioProbeIsPrebaked()
{
    QFile file(QStringLiteral(":/qt/qml/Vimsel/Boards/studio.ktx"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(QByteArray("\xABKTX 11\xBB\r\n\x1A\n", 12)));
    // Reads a 32-bit header value at a byte offset. It is copied out because the offset need not
    // be aligned for a quint32, and it is taken in the machine's own byte order.
    const auto field = [&bytes](qsizetype at) {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData() + at, sizeof value);
        return value;
    };
    // Half floats, RGBA16F, a square cube with six levels.
    QCOMPARE(field(16), 0x140Bu);
    QCOMPARE(field(28), 0x881Au);
    // The values at 36 and 40 are width and height, at 52 the number of faces, at 56 the number of
    // levels and at 60 the length of the key data that begins at 64.
    const quint32 size = field(36);
    QCOMPARE(field(40), size);
    QCOMPARE(field(52), 6u);
    QCOMPARE(field(56), 6u);
    const quint32 keyBytes = field(60);
    QVERIFY(bytes.mid(64, keyBytes).contains("QT_IBL_BAKER_VERSION"));
    // The first level's faces follow its size; +y is the sky, −y the floor.
    const qsizetype faces = 64 + keyBytes + 4;
    QCOMPARE(field(64 + keyBytes), size * size * 8);
    // Averages the green channel of one face of the first level, standing in for its brightness;
    // the offset of 2 skips the red half float. Faces are stored +x, −x, +y, −y, +z, −z, so 2 is
    // up and 3 is down.
    const auto brightness = [&](int face) {
        double sum = 0;
        const char* texels = bytes.constData() + faces + qsizetype(face) * size * size * 8;
        for (quint32 i = 0; i < size * size; ++i) {
            qfloat16 green;
            std::memcpy(&green, texels + i * 8 + 2, sizeof green);
            sum += float(green);
        }
        return sum / (size * size);
    };
    QVERIFY2(brightness(2) > 3 * brightness(3), qPrintable(QStringLiteral("%1 %2").arg(brightness(2)).arg(brightness(3))));
}

void TestModels::itemTexts()
{
    test::FakeClock clock;
    BoardMotion motion(clock);
    const BoardMetrics metrics;
    LatchedWorker latch;
    QList<Model3D::Part> parts;
    for (int i = 0; i < 12; ++i)
        parts.append(part(QStringLiteral("p%1").arg(i), QStringLiteral("sphere"), {0.1}, {i * 0.3, 0, 0}));
    // The latch is shared by the three items of this test, which build in the order they are made:
    // this one is job 0, "plain" is job 1 and "none" is job 2.
    ModelItemLook look(motion, metrics, modelOf(parts, true), {latch.worker(), [] { return false; }},
                       m_preferences.get(), true, false, 600, 400);
    // Until the worker has answered there is no count of parts to show, so the text is the bare
    // word.
    QCOMPARE(look.buildingText(), QStringLiteral("Building"));
    QCOMPARE(look.caption(), QStringLiteral("3D view · labels arrive when it is built"));
    QCOMPARE(look.motionControl(), QString());
    QVERIFY(look.building());
    // The pointer there while it builds: the play button waits for the build.
    look.setHover(true);
    QVERIFY(!look.playVisible());

    latch.run(0);
    QCOMPARE(look.buildingText(), QStringLiteral("Building · 0 of 12 parts"));
    QVERIFY(look.scene()->animating());
    QStringList counts;
    // The limit of 200 frames, about 3.3 s of model time, ends the loop if the build never does. A
    // text is noted only when it changes, so the list shows that the count goes through 0 to 12
    // without skipping or going back.
    for (int frame = 0; frame < 200 && look.building(); ++frame) {
        look.scene()->advance(1.0 / 60);
        if (counts.isEmpty() || counts.last() != look.buildingText())
            counts << look.buildingText();
    }
    QStringList expected;
    for (int built = 0; built <= 12; ++built)
        expected << QStringLiteral("Building · %1 of 12 parts").arg(built);
    QCOMPARE(counts, expected);
    QVERIFY(!look.building());
    QCOMPARE(look.caption(), QStringLiteral("3D view · drag to turn"));
    // The pointer has been over the item since before the build ended, so the button appears with
    // no new hover event.
    QVERIFY(look.playVisible());
    QCOMPARE(look.shownToolbarWidth(), look.toolbarWidth(true));
    look.setHover(false);
    QCOMPARE(look.shownHint(), QStringLiteral("Drag to turn"));

    // Still until the user turns it on; a still model asks for no frames.
    QCOMPARE(look.motionControl(), QStringLiteral("button"));
    QCOMPARE(look.motionSymbol(), QStringLiteral("play"));
    QCOMPARE(look.motionWord(), QStringLiteral("Still"));
    QCOMPARE(look.motionHelp(), QStringLiteral("Turn it again"));
    QVERIFY(!look.scene()->animating());
    // One toggle must change the symbol, word and help together and set the scene going again.
    look.labels()->toggleTurning();
    QCOMPARE(look.motionSymbol(), QStringLiteral("pause"));
    QCOMPARE(look.motionWord(), QStringLiteral("Turning"));
    QCOMPARE(look.motionHelp(), QStringLiteral("Stop turning"));
    QVERIFY(look.scene()->animating());

    // The toolbar's play button only under the pointer.
    QCOMPARE(look.hint(false), QStringLiteral("Drag to turn"));
    QCOMPARE(look.hint(true), QStringLiteral("Drag to turn · scroll to zoom"));
    QVERIFY(!look.playShown(false));
    QVERIFY(look.playShown(true));
    QVERIFY(look.toolbarWidth(true) > look.toolbarWidth(false));

    // A model without motion offers no control.
    ModelItemLook plain(motion, metrics, modelOf({parts[0]}), {latch.worker(), {}}, m_preferences.get(), false,
                        true, 600, 400);
    latch.run(1);
    // One second is more than the 0.54 s that a single part needs, so the missing control is
    // judged on a finished build.
    plain.scene()->advance(1);
    QCOMPARE(plain.motionControl(), QString());
    QVERIFY(!plain.playShown(true));
    // Turning was switched on through the first item and is remembered in the shared preferences,
    // so this item's help has its stop form from the start.
    QCOMPARE(plain.motionHelp(), QStringLiteral("Stop moving"));

    // Nothing buildable: the still card.
    ModelItemLook none(motion, metrics, modelOf({part(QStringLiteral("t"), QStringLiteral("tube"), {0.1})}),
                       {latch.worker(), {}}, m_preferences.get(), true, false, 600, 400);
    // That nothing can be built is known only when the job has run; until then the item is not yet
    // a still card.
    QVERIFY(!none.still());
    latch.run(2);
    QVERIFY(none.still());
    QVERIFY(!none.building());
}

void TestModels::reduceMotionPill()
{
    test::FakeClock clock;
    BoardMotion motion(clock);
    LatchedWorker latch;
    // This model asks to spin while its service reports Reduce Motion, so the item explains why it
    // is still and offers no button.
    ModelItemLook look(motion, BoardMetrics(), modelOf({part(QStringLiteral("a"), QStringLiteral("sphere"), {0.3})}, true),
                       {latch.worker(), [] { return true; }}, m_preferences.get(), true, false, 600, 400);
    latch.run(0);
    look.scene()->advance(1);
    QCOMPARE(look.motionControl(), QStringLiteral("still"));
    QCOMPARE(look.stillText(), QStringLiteral("Still · Reduce Motion is on"));

    // In a still picture nothing builds and the labels take their places.
    setRendersStill(true);
    Model3D labelled = modelOf({part(QStringLiteral("a"), QStringLiteral("sphere"), {0.3})});
    labelled.labels = {{QStringLiteral("a"), QStringLiteral("Ball")}};
    ModelItemLook still(motion, BoardMetrics(), labelled, {latch.worker(), {}}, m_preferences.get(), true, false,
                        400, 300);
    QVERIFY(still.still());
    // The count stays at the one job of the first item: the still item never asked the worker for
    // a build, and so its labels cannot come from projected parts.
    QCOMPARE(latch.jobs.size(), 1);
    QCOMPARE(still.drawnLabels(400, 300), ModelLabels::fallbackPlaces(labelled.labels, 400, 300));
    setRendersStill(false);
}

QTEST_MAIN(TestModels)
#include "tst_models.moc"
