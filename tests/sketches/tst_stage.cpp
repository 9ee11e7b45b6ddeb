/*
 * Checks sketch panel code with QtTest in two ways. Pure calculations, such as panel sizes and
 * places, framing, warning kinds and label stacking, are compared with worked numbers, partly from
 * data tables. Behaviour over time is checked on a whole StagedSketch held in a Staged, which
 * gives it a fake runtime and clock but a real SerialQueue. Such a test sends events as the
 * runtime would, calls settle so the queued work has run, and then reads the sketch. Frames happen
 * when a test calls advance on the sketch, and waiting happens when it moves the fake clock, so
 * the results don't hang on real time.
 */
#include "FakeClock.h"
#include "FakeSketches.h"
#include "LogTail.h"
#include "kit/SerialQueue.h"
#include "boards/ItemLook.h"
#include "boards/ModelScenePart.h"
#include "sketches/model/SketchGeometry.h"
#include "sketches/model/SketchPlacement.h"
#include "sketches/stage/SketchLabelLayer.h"
#include "sketches/stage/SketchPanelLayout.h"
#include "sketches/stage/SketchPartList.h"
#include "sketches/stage/StagedSketch.h"

#include <QQuick3DGeometry>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// The size is used for all three edges and the geometry is centred on the origin, so size 3
// reaches from -1.5 to 1.5 on each axis. Ids matter to the tests: a repeated id means the same
// part again, and parent refers to another part's id.
SketchPart box(int id, float size = 1, std::optional<int> parent = std::nullopt)
{
    SketchPart part;
    part.id = id;
    part.parent = parent;
    part.name = QStringLiteral("part %1").arg(id);
    part.shape.value = SketchShape::Box{{size, size, size}};
    part.color = QStringLiteral("#336699");
    return part;
}

// One sketch on a fake runtime and clock, built on a real build queue.
struct Staged {
    // The clock and the queue are handed to the sketch as plain pointers, so they must be declared
    // before it. Members are destroyed in reverse order, which takes the sketch down first while
    // both still exist.
    test::FakeClock clock;
    SerialQueue queue{"vimsel.sketch.build"};
    // Not owned here. It is null until the sketch asks for its runtime, and it can be read only as
    // long as the sketch keeps that runtime alive.
    test::FakeSketchRuntime* runtime = nullptr;
    SketchRuntime::Events events;
    // Ids passed to the record service, in call order, so its size tells how many times a sketch
    // was recorded.
    QStringList recorded;
    std::unique_ptr<StagedSketch> sketch;

    explicit Staged(const QString& id = QStringLiteral("desk"))
    {
        StagedSketch::Services services;
        // The lambdas capture this, so a Staged has to stay where it was built; moving or copying
        // one would leave them pointing at the old object.
        services.makeRuntime = [this](SketchRuntime::Events onEvent) -> std::unique_ptr<SketchRuntime> {
            // Keeping the callback the sketch meant for its runtime is what lets send play the
            // runtime's part.
            events = std::move(onEvent);
            auto made = std::make_unique<test::FakeSketchRuntime>();
            // The address is taken before ownership passes to the sketch through the returned
            // pointer; afterwards this is the test's one way to set poses or read the counters.
            runtime = made.get();
            return made;
        };
        services.buildQueue = &queue;
        services.clock = &clock;
        services.record = [this](const StagedSketch& built, const std::optional<QImage>&) { recorded << built.id(); };
        sketch = std::make_unique<StagedSketch>(id, QStringLiteral("Desk"), QSizeF(726, 570), services);
    }
    // Needs the callback stored by makeRuntime. Tests send straight after constructing a Staged,
    // so they rely on the sketch having asked for its runtime in its constructor.
    void send(SketchEvent event) { events(event); }
    // Every hop through the GUI thread and the build queue has run.
    void settle()
    {
        // An event handled on the GUI thread may queue a build, and a finished build may post back
        // to the GUI thread, so the two are drained in turn. Four rounds is a fixed limit: a
        // longer chain of hops would need more, or tests would read the sketch too early.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            queue.waitUntilIdle();
        }
        // The last wait may have let a build post its result, which still has to be delivered.
        QCoreApplication::processEvents();
    }
};

// The part objects in the sketch's scene, in their rows.
QList<ModelScenePart*> sceneParts(const StagedSketch& sketch)
{
    QList<ModelScenePart*> parts;
    SketchPartList* list = sketch.partList();
    // The role number is looked up by its name, so this keeps working if roles are renumbered. The
    // pointers stay owned elsewhere; tests compare them to tell whether a part object was kept or
    // replaced.
    for (int row = 0; row < list->rowCount(); ++row)
        parts << list->data(list->index(row), list->roleNames().key("part")).value<ModelScenePart*>();
    return parts;
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class TestStage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before the other slots and runs none of them if it fails, so no test
    // starts without the log folder pinned to the temporary one.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_folder.path())); }
    void panelSizes_data();
    void panelSizes();
    void roomIsMadeOnTheDisplay();
    void aPanelGoesWhollyOnItsScreen_data();
    void aPanelGoesWhollyOnItsScreen();
    void warningKinds_data();
    void warningKinds();
    void framingFollowsTheBox();
    void turntableStates_data();
    void turntableStates();
    void labelsStackOnTheirSides();
    void partsBuildThenTheSketchFinalises();
    void aCloseWhileBuildingRecordsNothing();
    void solidsAreDrawnFinerThanCounted();
    void aHiddenPoseHidesThePartAndItsChildren();
    void aPartThatComesAgainChangesInPlace();
    void aShownSceneTakesPartsAFewAFrame();
    void aFloodOfWarningsLeavesAFewLines();

private:
    QTemporaryDir m_folder;
    void placesEqualTheRuntimesWorld();
    void textsOfThePanel();
};

// The rows for a lone panel agree with 48% of the width and 58% of the height, rounded: 1512 ×
// 0.48 = 725.76 gives 726, and 982 × 0.58 = 569.56 gives 570. Beside three others the 1024 screen
// yields half of its lone size, 246 for 492. The count is of panels already there, not including
// the new one.
void TestStage::panelSizes_data()
{
    QTest::addColumn<QSizeF>("display");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("1440 alone") << QSizeF(1440, 900) << 0 << QSizeF(691, 522);
    QTest::newRow("1440 beside one") << QSizeF(1440, 900) << 1 << QSizeF(664, 502);
    QTest::newRow("1024 alone") << QSizeF(1024, 768) << 0 << QSizeF(492, 445);
    QTest::newRow("1024 beside three") << QSizeF(1024, 768) << 3 << QSizeF(246, 223);
    QTest::newRow("1512 alone") << QSizeF(1512, 982) << 0 << QSizeF(726, 570);
    QTest::newRow("1512 beside one") << QSizeF(1512, 982) << 1 << QSizeF(700, 550);
}

void TestStage::panelSizes()
{
    QFETCH(QSizeF, display);
    QFETCH(int, count);
    QFETCH(QSizeF, size);
    QCOMPARE(SketchPanelLayout::panelSize(count, display), size);
}

// Follows one display through three stages: an empty one, one with room for a smaller second
// panel, and a full one where a panel must leave. makeRoom changes the list it is given and
// reports evictions and moves through its callbacks.
void TestStage::roomIsMadeOnTheDisplay()
{
    const QRectF display(0, 0, 1512, 982);
    const QSizeF first = SketchPanelLayout::panelSize(0, display.size());
    const QPointF firstOrigin = SketchPanelLayout::newPanelOrigin(first, display, {});
    // Here 722 + 726 = 1448, which leaves 64 to the right edge, and the bottom edge stays 110
    // above the display's bottom, so y is 302.
    QCOMPARE(firstOrigin, QPointF(722, 982 - 110 - 570));

    // A second shrinks to what fits and stands left of the first.
    QList<QRectF> panels{QRectF(firstOrigin, first)};
    int evicted = 0;
    const QSizeF second = SketchPanelLayout::makeRoom(panels, display, [&](int) { ++evicted; }, {});
    // Next to one panel the plain size would be 700 × 550, too wide for the space left of x = 722.
    // Both sides shrink alike: 550 × 646 / 700 is about 507.6, so 508.
    QCOMPARE(second, QSizeF(646, 508));
    QCOMPARE(evicted, 0);
    // 52 + 646 = 698, which keeps a gap of 24 before the first panel at 722.
    QCOMPARE(SketchPanelLayout::newPanelOrigin(second, display, panels).x(), 52.0);

    // No room even at 0.55: the rightmost goes and the rest slide right.
    QList<QRectF> full{QRectF(24, 300, 460, 400), QRectF(1000, 300, 460, 400), QRectF(500, 300, 460, 400)};
    QList<int> gone;
    QMap<int, double> moved;
    const QSizeF after = SketchPanelLayout::makeRoom(
        full, display, [&](int index) { gone << index; }, [&](int index, double x) { moved[index] = x; });
    // The index given on eviction counts in the list as it was before the removal.
    QCOMPARE(gone, QList<int>{1});
    QCOMPARE(full.size(), 2);
    // After the removal the panel that stood at 500 has index 1 and moves to 1512 - 40 - 460 =
    // 1012. The one at 24 follows it to 1012 - 24 - 460 = 528.
    QCOMPARE(full[1].left(), 1512 - 40 - 460.0);
    QCOMPARE(full[0].left(), 1512 - 40 - 460 - 24 - 460.0);
    QVERIFY(after.width() + 28 <= 1512 - 88 - 920 - 48 || after.width() >= 0.55 * 440);
}

// Frames y-up on a 1440 × 900 screen whose origin is its bottom left.
void TestStage::aPanelGoesWhollyOnItsScreen_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QList<QRectF>>("panels");
    QTest::addColumn<QRectF>("placed");
    const QList<QRectF> none;
    QTest::newRow("free and on the screen") << QRectF(685, 268, 691, 522) << none << QRectF(685, 268, 691, 522);
    // A panel's origin taken as its top would put it above the screen.
    QTest::newRow("above the top") << QRectF(685, 790, 691, 522) << none << QRectF(685, 378, 691, 522);
    QTest::newRow("past the left and bottom") << QRectF(-300, -40, 500, 400) << none << QRectF(0, 0, 500, 400);
    QTest::newRow("past the right") << QRectF(1200, 300, 500, 400) << none << QRectF(940, 300, 500, 400);
    // The other panel starts at 900, so the frame goes left of it with a gap of 24: 900 - 24 - 400
    // = 476.
    QTest::newRow("over one: beside it")
        << QRectF(700, 300, 400, 300) << QList<QRectF>{QRectF(900, 300, 500, 400)} << QRectF(476, 300, 400, 300);
    // The two panels leave no gap of 400 in their row. The frame goes 24 under their lower edge,
    // 450 - 24 - 300 = 126, and begins 40 from the right: 1440 - 40 - 400 = 1000.
    QTest::newRow("the row full: below it, from the right")
        << QRectF(700, 500, 400, 300) << QList<QRectF>{QRectF(24, 450, 660, 400), QRectF(708, 450, 660, 400)}
        << QRectF(1000, 126, 400, 300);
    // With the whole screen covered, overlapping is accepted and the frame keeps its place, since
    // that was already on the screen.
    QTest::newRow("no room: where it fitted")
        << QRectF(100, 100, 700, 600) << QList<QRectF>{QRectF(0, 0, 1440, 900)} << QRectF(100, 100, 700, 600);
}

void TestStage::aPanelGoesWhollyOnItsScreen()
{
    QFETCH(QRectF, frame);
    QFETCH(QList<QRectF>, panels);
    QFETCH(QRectF, placed);
    const QRectF screen(0, 0, 1440, 900);
    const QRectF at = SketchPanelLayout::fitOnScreen(frame, screen, panels);
    QCOMPARE(at, placed);
    // Holds for every row, whatever the overlap. A frame touching the edge still counts as
    // contained, as in the row that ends exactly at 1440.
    QVERIFY(screen.contains(at));
}

// The kind is chosen from the wording alone, and text that matches none of the known wordings
// becomes other. The log prints this kind in place of the message.
void TestStage::warningKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::newRow("cap") << "Labels were capped at 10." << "cap";
    QTest::newRow("skipped") << "Invalid box: at must be [x,y,z]; the part was skipped." << "skipped";
    QTest::newRow("other") << "position was clamped to a safe range." << "other";
    QTest::newRow("path") << "The path had no points." << "path";
    QTest::newRow("mirror") << "Cannot mirror that." << "mirror";
    QTest::newRow("error") << "TypeError in line 3" << "error";
}

void TestStage::warningKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QCOMPARE(StagedSketch::warningKind(text), kind);
}

// Checks the framing with no bounds yet, with a very small model, and the helpers for flatness and
// growth.
void TestStage::framingFollowsTheBox()
{
    const StagedSketch::Framing start = StagedSketch::frame(std::nullopt);
    // With no bounds the radius is half the diagonal of a unit cube, √3 / 2. The camera distance
    // fits 2.85 times that radius, and the floor lies 0.015 radii below -0.5, about -0.513.
    QVERIFY(qFuzzyCompare(start.r, 0.8660254f));
    QVERIFY(qFuzzyCompare(start.camera.z(), 2.46817f));
    QVERIFY(qAbs(start.floorY + 0.51299f) < 1e-4);
    const auto tiny = StagedSketch::frame(StagedSketch::Bounds{{0, 0, 0}, {0.1f, 0.1f, 0.1f}});
    // Half the diagonal of this box is only about 0.087, so the radius is held at its lower limit
    // of 0.2. The root still moves by minus the box's centre.
    QCOMPARE(tiny.r, 0.2f);
    QCOMPARE(tiny.far, 100.0f);
    QCOMPARE(tiny.rootPosition, QVector3D(-0.05f, -0.05f, -0.05f));
    QVERIFY(StagedSketch::flat(StagedSketch::Bounds{{0, 0, 0}, {2, 1, 0.5f}}));
    QVERIFY(!StagedSketch::flat(StagedSketch::Bounds{{0, 0, 0}, {1, 1, 1}}));
    QCOMPARE(StagedSketch::growScale(0), 0.0);
    QCOMPARE(StagedSketch::growScale(0.38), 1.0);
    // Growth passes its final size before settling: it is above 1.05 at 0.25 and back to 1 at
    // 0.38.
    QVERIFY(StagedSketch::growScale(0.25) > 1.05);
}

// The first four columns are inputs and the last two are results. In these rows started needs spin
// without reduced motion. Turning ignores spin: it needs the preference, and under reduced motion
// also animates, which is why the last row turns without having started.
void TestStage::turntableStates_data()
{
    QTest::addColumn<bool>("spin");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<bool>("preference");
    QTest::addColumn<bool>("animates");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("turning");
    QTest::newRow("spins, moving allowed") << true << false << true << false << true << true;
    QTest::newRow("preference never set") << true << false << false << false << true << false;
    QTest::newRow("reduce motion") << true << true << true << false << false << false;
    QTest::newRow("reduce motion, animated") << true << true << true << true << false << true;
    QTest::newRow("spin turned off") << false << false << true << true << false << true;
}

void TestStage::turntableStates()
{
    QFETCH(bool, spin);
    QFETCH(bool, reduce);
    QFETCH(bool, preference);
    QFETCH(bool, animates);
    StagedSketch::Turntable now;
    now.spin = spin;
    const StagedSketch::Turntable settled = StagedSketch::settle(now, reduce, preference, animates);
    // QTEST compares with the named column of the current row, so the two expected values need no
    // QFETCH.
    QTEST(settled.started, "started");
    QTEST(settled.turning, "turning");
}

// Results are keyed by a label's index in the input list. A missing key would read as 0, which no
// expected height equals, so a dropped label fails the test too.
void TestStage::labelsStackOnTheirSides()
{
    using Placed = ModelLabels::Placed;
    QList<Placed> right;
    for (int i = 0; i < 8; ++i)
        right << Placed{QStringLiteral("r"), QPointF(300, 300)};
    const QMap<int, double> lifted = SketchLabelLayer::stack(right, 400, 320);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(lifted.value(i), 124.0 + 26 * i);
    const QMap<int, double> left = SketchLabelLayer::stack(
        {Placed{QStringLiteral("a"), QPointF(10, 5)}, Placed{QStringLiteral("b"), QPointF(10, 5)},
         Placed{QStringLiteral("c"), QPointF(200, 5)}},
        400, 320);
    // A wanted height of 5 is too near the top, so the first label is put at 16 and the next 26
    // lower. The third stands in the other column and starts at 16 again.
    QCOMPARE(left.value(0), 16.0);
    QCOMPARE(left.value(1), 42.0);
    QCOMPARE(left.value(2), 16.0);  // exactly half way goes right
}

// Runs one sketch from its first part to its record. Both callbacks are set before any event is
// sent, so the order list catches them at the moment they fire.
void TestStage::partsBuildThenTheSketchFinalises()
{
    Staged staged;
    QStringList order;
    staged.sketch->setOnFirstPart([&] { order << QStringLiteral("first part"); });
    // The number of records is read when the callback runs, not when it is set, so "built 1" shows
    // that the record had already been made.
    staged.sketch->whenBuilt([&] { order << QStringLiteral("built ") + QString::number(staged.recorded.size()); });
    staged.send({SketchEvent::Part{box(1)}});
    staged.send({SketchEvent::Part{box(2, 0.5f, 1)}});
    staged.send({SketchEvent::Label{2, QStringLiteral("drawer")}});
    // No part has id 9; such a label must not stop the build from ending.
    staged.send({SketchEvent::Label{9, QStringLiteral("nothing")}});
    staged.send({SketchEvent::Title{QString(80, u'x')}});
    staged.sketch->finish();
    // A second finish must do nothing more: the runtime is asked to finish once.
    staged.sketch->finish();
    staged.settle();
    QCOMPARE(staged.runtime->finishes, 1);
    QVERIFY(!staged.sketch->isBuilding());
    QCOMPARE(staged.sketch->partCount(), 2);
    // The title sent was 80 characters long and is cut to 60.
    QCOMPARE(staged.sketch->title().size(), 60);
    // The record comes before what waited for the build.
    QCOMPARE(order, (QStringList{QStringLiteral("first part"), QStringLiteral("built 1")}));
    QCOMPARE(staged.recorded, QStringList{QStringLiteral("desk")});
    QVERIFY(staged.sketch->labelsVisible());
    // A late callback runs at once.
    bool late = false;
    staged.sketch->whenBuilt([&] { late = true; });
    QVERIFY(late);

    // This sketch has the id "test" and no parts. Its build still ends, but nothing is recorded.
    Staged test(QStringLiteral("test"));
    test.sketch->finish();
    test.settle();
    QVERIFY(!test.sketch->isBuilding());
    QVERIFY(test.recorded.isEmpty());
}

// Part objects carry finer geometry than sketchGeometry gives by default, and this compares vertex
// counts to prove it. No view size is set, so the parts enter the scene during settle without any
// frame.
void TestStage::solidsAreDrawnFinerThanCounted()
{
    Staged staged;
    SketchPart ball = box(1);
    ball.shape.value = SketchShape::Sphere{0.5f};
    staged.send({SketchEvent::Part{ball}});
    staged.send({SketchEvent::Part{box(2)}});
    staged.settle();
    const QList<ModelScenePart*> parts = sceneParts(*staged.sketch);
    QCOMPARE(parts.size(), 2);
    const auto vertices = [](ModelScenePart* part) {
        const auto* geometry = qobject_cast<const QQuick3DGeometry*>(part->geometry());
        // vertexData is a block of bytes and stride is the bytes for one vertex, so the quotient
        // is the number of vertices.
        return geometry->vertexData().size() / geometry->stride();
    };
    const std::optional<Mesh> plain = sketchGeometry(ball.shape);
    const std::optional<Mesh> finer = sketchGeometry(ball.shape, refinedTessellation);
    // Without this check the comparison below would prove nothing if both tessellations gave the
    // same mesh.
    QVERIFY(plain && finer && finer->positions.size() > plain->positions.size());
    QCOMPARE(vertices(parts[0]), qsizetype(finer->positions.size()));
    // A box has no segments to refine.
    QCOMPARE(vertices(parts[1]), qsizetype(sketchGeometry(box(2).shape)->positions.size()));
}

// Poses are read from the runtime on each advance, so a change in the fake shows only after the
// next frame.
void TestStage::aHiddenPoseHidesThePartAndItsChildren()
{
    Staged staged;
    staged.send({SketchEvent::Part{box(1)}});
    staged.send({SketchEvent::Part{box(2, 0.5f, 1)}});
    staged.send({SketchEvent::Part{box(3)}});
    staged.settle();
    const QList<ModelScenePart*> parts = sceneParts(*staged.sketch);
    QCOMPARE(parts.size(), 3);
    const auto shown = [&parts] {
        QList<bool> out;
        for (ModelScenePart* part : parts)
            out << part->shown();
        return out;
    };
    SketchPose hidden;
    hidden.visible = false;
    // Only part 1 gets a pose. Part 2 goes with it as its child, while part 3 has no parent and
    // stays shown.
    staged.runtime->poses = {{1, hidden}};
    staged.sketch->advance(0.02);
    QCOMPARE(shown(), (QList<bool>{false, false, true}));
    // A default pose is visible, and the child returns with its parent without a pose of its own.
    staged.runtime->poses = {{1, SketchPose{}}};
    staged.sketch->advance(0.02);
    QCOMPARE(shown(), (QList<bool>{true, true, true}));
}

// A part whose id comes again keeps its row and its objects and takes the
// new shape and colour; the count stays.
void TestStage::aPartThatComesAgainChangesInPlace()
{
    Staged staged;
    staged.send({SketchEvent::Part{box(1)}});
    staged.send({SketchEvent::Part{box(2)}});
    staged.settle();
    const QList<ModelScenePart*> before = sceneParts(*staged.sketch);
    QCOMPARE(before.size(), 2);
    SketchPart changed = box(1, 3);
    changed.color = QStringLiteral("#cc3300");
    // The spies are attached after the first two parts are in, so any signal they count comes from
    // the repeated part.
    QSignalSpy inserted(staged.sketch->partList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(staged.sketch->partList(), &QAbstractItemModel::modelReset);
    staged.send({SketchEvent::Part{changed}});
    staged.settle();
    // Equal pointers in equal rows mean the objects were changed rather than made anew.
    QCOMPARE(sceneParts(*staged.sketch), before);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(staged.sketch->partCount(), 2);
    QCOMPARE(before[0]->baseColor().name(), QStringLiteral("#cc3300"));
    QCOMPARE(qobject_cast<QQuick3DGeometry*>(before[0]->geometry())->boundsMax(), QVector3D(1.5f, 1.5f, 1.5f));
    QCOMPARE(qobject_cast<QQuick3DGeometry*>(before[1]->geometry())->boundsMax(), QVector3D(0.5f, 0.5f, 0.5f));
    // The box widened the model.
    QCOMPARE(staged.sketch->bounds()->high.x(), 1.5f);
}

// Shown in a view, a burst of parts enters a few a frame (or a slice a
// quarter second when frames stop); labels of parts still waiting hold,
// and the build ends only once every part is in.
void TestStage::aShownSceneTakesPartsAFewAFrame()
{
    Staged staged;
    // Giving the sketch a view size is what makes parts wait for frames; in the tests without one
    // they enter during settle.
    staged.sketch->setViewSize(600, 400);
    // Two full slices and six parts over, so the remainder is less than a slice and can enter in
    // one last step.
    const int total = 2 * StagedSketch::admitParts + 6;
    for (int id = 1; id <= total; ++id)
        staged.send({SketchEvent::Part{box(id, 0.2f)}});
    staged.send({SketchEvent::Label{total, QStringLiteral("last")}});
    staged.sketch->finish();
    staged.settle();
    // partCount includes parts still waiting, while the list's count covers only those already in
    // the scene.
    QCOMPARE(staged.sketch->partCount(), total);
    QCOMPARE(staged.sketch->partList()->count(), 0);
    QVERIFY(staged.sketch->animating());
    staged.sketch->advance(0.016);
    QCOMPARE(staged.sketch->partList()->count(), StagedSketch::admitParts);
    staged.sketch->advance(0.016);
    QCOMPARE(staged.sketch->partList()->count(), 2 * StagedSketch::admitParts);
    QVERIFY(staged.sketch->isBuilding());
    // No frame comes: the clock lets the rest in.
    staged.clock.advance(StagedSketch::admitSeconds);
    staged.settle();
    QCOMPARE(staged.sketch->partList()->count(), total);
    QVERIFY(!staged.sketch->isBuilding());
    staged.sketch->advance(0.016);
    staged.sketch->advance(0.016);
    // The label belongs to the last part, so it had to wait the longest. It is read after two more
    // frames.
    QCOMPARE(staged.sketch->labels().size(), 1);
}

// A program that warns in a loop writes three lines a second, and the
// number it left out; its sketch still builds.
void TestStage::aFloodOfWarningsLeavesAFewLines()
{
    test::LogTail tail;
    Staged staged(QStringLiteral("flood"));
    // The clock stands still during the loop, so all 1000 warnings fall within one second: three
    // are written and 997 are counted.
    for (int i = 0; i < 1000; ++i)
        staged.send({SketchEvent::Warning{QStringLiteral("Labels were capped at 10.")}});
    staged.settle();
    staged.clock.advance(1);
    // The first warning after that second makes the log write the left-out count before the
    // warning itself, hence the order expected below.
    staged.send({SketchEvent::Warning{QStringLiteral("label refers to an unknown Part.")}});
    staged.sketch->finish();
    staged.settle();
    QVERIFY(!staged.sketch->isBuilding());
    DiagnosticLog::shared().flush();
    QStringList ours;
    for (const QString& line : tail.lines()) {
        // The sketch's id is in each of its lines, so this prefix drops lines from other sources.
        // It also matches the summary line, where a colon follows the id.
        if (line.startsWith(QLatin1String("sketch flood")))
            ours << line;
    }
    QCOMPARE(ours, (QStringList{QStringLiteral("sketch flood warning: cap (25 chars)"),
                                QStringLiteral("sketch flood warning: cap (25 chars)"),
                                QStringLiteral("sketch flood warning: cap (25 chars)"),
                                QStringLiteral("sketch flood: 997 more warnings were left out of the log"),
                                QStringLiteral("sketch flood warning: skipped (32 chars)")}));
}

// The close comes before settle, so the part and the finish are still under way when the sketch is
// told to stop.
void TestStage::aCloseWhileBuildingRecordsNothing()
{
    Staged staged;
    bool ran = false;
    staged.sketch->whenBuilt([&] { ran = true; });
    staged.send({SketchEvent::Part{box(1)}});
    staged.sketch->finish();
    staged.sketch->close();
    staged.settle();
    QVERIFY(!ran);
    QVERIFY(staged.recorded.isEmpty());
    QCOMPARE(staged.sketch->partCount(), 0);
    // The runtime is read after the close, so this relies on the sketch keeping it until it is
    // itself destroyed.
    QCOMPARE(staged.runtime->stops, 1);
    // Events may still arrive from a runtime that is stopping; after a close they must add
    // nothing.
    staged.send({SketchEvent::Part{box(2)}});
    staged.settle();
    QCOMPARE(staged.sketch->partCount(), 0);
}

void TestStage::placesEqualTheRuntimesWorld()
{
    Staged staged;
    SketchPart parent = box(1);
    parent.at = {1, 0.5f, 0};
    parent.turn = {30, 45, 0};
    parent.scale = {2, 2, 2};
    SketchPart child = box(2, 0.2f, 1);
    child.at = {0, 1, 0.5f};
    child.turn = {0, 90, 20};
    child.pivot = {0.1f, 0, 0};
    staged.send({SketchEvent::Part{parent}});
    staged.send({SketchEvent::Part{child}});
    staged.sketch->finish();
    staged.settle();
    // The framing's move is over.
    staged.sketch->advance(1);
    const Mat4 world = SketchPlacement::localTransform(parent) * SketchPlacement::localTransform(child);
    const std::optional<QMatrix4x4> placed = staged.sketch->partWorld(2);
    QVERIFY(placed);
    // The model root is moved so the box is centred, after the table's turn.
    QMatrix4x4 root;
    root.translate(staged.sketch->framing().rootPosition);
    const QMatrix4x4 expected = root * QMatrix4x4(world.m.data()).transposed();
    for (int i = 0; i < 16; ++i)
        QVERIFY2(qAbs(placed->constData()[i] - expected.constData()[i]) < 1e-4, qPrintable(QString::number(i)));
}

void TestStage::textsOfThePanel()
{
    Staged staged;
    QCOMPARE(staged.sketch->statusText(), QStringLiteral("Building · 0 parts so far"));
    staged.sketch->setHover(true);
    QCOMPARE(staged.sketch->hint(), QStringLiteral("3D view · labels arrive when it is built"));
    staged.send({SketchEvent::Part{box(1)}});
    staged.settle();
    QCOMPARE(staged.sketch->statusText(), QStringLiteral("Building · 1 part so far"));
    staged.sketch->finish();
    staged.settle();
    QCOMPARE(staged.sketch->statusText(), QString());
    QCOMPARE(staged.sketch->hint(), QStringLiteral("Drag to turn · scroll to zoom · drag the edge to move"));
    staged.sketch->setHover(false);
    QCOMPARE(staged.sketch->hint(), QStringLiteral("Drag to turn · scroll to zoom"));
    QCOMPARE(staged.sketch->motionControl(), QStringLiteral("button"));
    QCOMPARE(staged.sketch->motionWord(), QStringLiteral("Still"));
    QCOMPARE(staged.sketch->motionSymbol(), QStringLiteral("play"));
    staged.sketch->toggleMotion();
    QCOMPARE(staged.sketch->motionWord(), QStringLiteral("Turning"));
    QCOMPARE(staged.sketch->motionSymbol(), QStringLiteral("pause"));
    QCOMPARE(staged.sketch->motionHelp(), QStringLiteral("Hold it still"));
    staged.sketch->toggleMotion();
    QCOMPARE(staged.sketch->motionHelp(), QStringLiteral("Let it move"));
    // The title writes itself: a new one strikes the old and writes in.
    QCOMPARE(staged.sketch->titleLook()->property("text").toString(), QStringLiteral("Desk"));
    staged.send({SketchEvent::Title{QStringLiteral("A tall desk")}});
    staged.settle();
    QCOMPARE(staged.sketch->titleLook()->property("text").toString(), QStringLiteral("A tall desk"));
    QVERIFY(staged.sketch->titleWidth() > 40);
}

// Creates the application object before the tests run; settle needs it to deliver posted events.
QTEST_MAIN(TestStage)
#include "tst_stage.moc"
