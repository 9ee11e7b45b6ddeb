// Board models drawn by Qt Quick 3D on the X server's OpenGL (llvmpipe in
// CI): pattern coverage, the cut-away, a violet part shown rose, the
// shadow-only floor, labels on the projected anchors, and a built, still
// model that stops asking for frames.

#include "boards/ModelLabels.h"
#include "boards/ModelMaterial.h"
#include "boards/ModelScene.h"
#include "boards/ModelScenePart.h"
#include "boards/ModelSceneBuilder.h"
#include "boards/api/Model3D.h"
#include "boards/shapes/ModelShapes.h"

#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML strings below import Vimsel.Boards by name at run time. With a statically linked plugin
// nothing in the C++ refers to it, so this line keeps it in the program; without it the import
// would not resolve.
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

// A flat 6 × 6 plate seen face on, 100 pixels to a unit; `cut` cuts it
// away beyond z = 0 when it lies flat under a camera above.
const char* plateQml = R"(
import QtQuick
import QtQuick3D
import Vimsel.Boards
View3D {
    id: root
    width: 400; height: 400
    required property ModelScenePart part
    property bool fromAbove: false
    property real cutZ: 1e9
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color; clearColor: "black" }
    OrthographicCamera {
        position: root.fromAbove ? Qt.vector3d(0, 10, 0) : Qt.vector3d(0, 0, 10)
        eulerRotation.x: root.fromAbove ? -90 : 0
        horizontalMagnification: 100
        verticalMagnification: 100
    }
    DirectionalLight { eulerRotation.x: root.fromAbove ? -90 : 0; ambientColor: "#606060" }
    Node {
        eulerRotation.x: root.fromAbove ? -90 : 0
        ModelPart { part: root.part; cutZ: root.cutZ }
    }
}
)";

// The white rectangle lies behind the view, so a floor that tinted anything outside its shadow
// would show in the corner pixels.
const char* sceneQml = R"(
import QtQuick
import Vimsel.Boards
Rectangle {
    width: 400; height: 400
    color: "white"
    required property ModelScene scene
    ModelSceneView { anchors.fill: parent; scene: parent.scene }
}
)";

// Members go in reverse order, so the root item is destroyed before the window it is placed in.
// The part or scene it shows is not owned here: tests declare that first, so that it outlives this
// struct.
struct Shown {
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> root;

    QImage grab()
    {
        // Two swapped frames so the scene has drawn what it was last given,
        // however slow the machine is.
        for (int i = 0; i < 2; ++i) {
            // The spy exists before update() is called, so the swap cannot be missed, and each
            // pass has a new one, so an earlier frame does not count. A timeout only warns and the
            // grab goes on.
            QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
            window->update();
            if (!swapped.wait(30000))
                qWarning("no frame was drawn in 30 s");
        }
        // RGB32 makes every pixel opaque, so pixels can be compared directly with qRgb() values.
        return window->grabWindow().convertToFormat(QImage::Format_RGB32);
    }
};

// Turns a QML string into an item in an exposed 400 × 400 window. QML that does not compile or
// create ends the whole run through qFatal, while a window that is late only warns.
Shown show(QQmlEngine& engine, const char* qml, const QVariantMap& properties)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///test.qml")));
    while (component.isLoading())
        QCoreApplication::processEvents();
    if (!component.isReady())
        qFatal("%s", qPrintable(component.errorString()));
    Shown shown;
    // The roots declare required properties, which must have their values during creation; setting
    // them afterwards would be too late.
    shown.root.reset(component.createWithInitialProperties(properties));
    if (!shown.root)
        qFatal("%s", qPrintable(component.errorString()));
    shown.window = std::make_unique<QQuickWindow>();
    shown.window->resize(400, 400);
    // This sets only the visual parent. Ownership stays with shown.root, so the window does not
    // delete the item.
    if (auto* item = qobject_cast<QQuickItem*>(shown.root.get()))
        item->setParentItem(shown.window->contentItem());
    shown.window->show();
    if (!QTest::qWaitForWindowExposed(shown.window.get(), 30000))
        qWarning("the window was not exposed in 30 s");
    return shown;
}

// The fraction of pixels, 0 to 1, that the predicate accepts. An empty image gives 0 / 0, a NaN,
// which fails the range checks made on it.
double share(const QImage& image, const std::function<bool(QRgb)>& counts)
{
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += counts(image.pixel(x, y)) ? 1 : 0;
    return double(n) / double(image.width() * image.height());
}

// The margin of 20 leaves out the black background, where blue equals red, and the red of the
// plate.
bool inky(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 20;
}

// At 100 pixels to a unit the plate is 600 pixels wide in a 400 pixel view, so it covers every
// pixel and background shows only where something is cut away. The caller must keep the part while
// a view shows it.
std::unique_ptr<ModelScenePart> plate(std::optional<SketchPattern> pattern)
{
    const ModelMaterial material = ModelMaterial::make(QStringLiteral("matte"), QStringLiteral("#ff0000"), pattern);
    auto part = std::make_unique<ModelScenePart>(*ModelShapes::box({6, 6, 0.1f}, 0, 1), material, QVector3D(1, 1, 1));
    part->setPose(QMatrix4x4());  // grown
    return part;
}

// Blue ink on the red plate lets inky() tell the pattern from the part by channel alone; only kind
// and amount differ between the tests.
SketchPattern patternOf(SketchPattern::Kind kind, float amount)
{
    SketchPattern pattern;
    pattern.kind = kind;
    pattern.color = QStringLiteral("#0000ff");
    pattern.scale = 1;
    pattern.axis = 0;
    pattern.amount = amount;
    return pattern;
}

Model3D::Part part(const QString& name, const QString& shape, QList<double> size, const QString& color)
{
    Model3D::Part p;
    p.name = name;
    p.shape = shape;
    p.size = std::move(size);
    p.color = color;
    p.material = QStringLiteral("matte");
    return p;
}

// Arrival is awaited first, so that a scene at rest means a finished build and not one still to
// come.
void finishBuild(ModelScene& scene)
{
    QTRY_VERIFY_WITH_TIMEOUT(scene.arrived(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!scene.animating(), 10000);
}

} // namespace

class TestModelPixels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checker_data();
    void checker();
    void bandsAreRings();
    void cutAway();
    void sceneFloorAndColour();

private:
    // Made once in initTestCase() and shared by the tests; the Shown objects are locals, so they
    // are gone before the engine is.
    std::unique_ptr<QQmlEngine> m_engine;
};

void TestModelPixels::initTestCase()
{
    // A failure in initTestCase() keeps the other tests from running, so no picture is judged on a
    // platform that cannot draw it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QFAIL("needs an X server with OpenGL");
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void TestModelPixels::checker_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("covered");
    QTest::newRow("none") << 0.0 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("all") << 1.0 << 1.0;
}

void TestModelPixels::checker()
{
    QFETCH(double, amount);
    QFETCH(double, covered);
    auto part = plate(patternOf(SketchPattern::Kind::Checker, float(amount)));
    Shown shown = show(*m_engine, plateQml, {{QStringLiteral("part"), QVariant::fromValue(part.get())}});
    const QImage image = shown.grab();
    // For the half row, ink may cover 0.48 to 0.52 of the picture, and the check after it asks for
    // at least 0.98 − 0.5 = 0.48 in red. Together they show that ink and part fill the plate
    // between them.
    const double got = share(image, inky);
    QVERIFY2(std::abs(got - covered) <= 0.02, qPrintable(QString::number(got)));
    // The rest is the part's own red, not background.
    QVERIFY(share(image, [](QRgb p) { return qRed(p) > qBlue(p) + 20; }) >= 0.98 - covered);
}

void TestModelPixels::bandsAreRings()
{
    auto bands = plate(patternOf(SketchPattern::Kind::Bands, 0.3f));
    auto rings = plate(patternOf(SketchPattern::Kind::Rings, 0.3f));
    Shown a = show(*m_engine, plateQml, {{QStringLiteral("part"), QVariant::fromValue(bands.get())}});
    const QImage first = a.grab();
    Shown b = show(*m_engine, plateQml, {{QStringLiteral("part"), QVariant::fromValue(rings.get())}});
    const QImage second = b.grab();
    // Compared pixel for pixel, with no tolerance: the plates differ only in kind, and both kinds
    // must draw the same picture.
    QCOMPARE(first, second);
    const double got = share(first, inky);
    QVERIFY2(std::abs(got - 0.3) <= 0.03, qPrintable(QString::number(got)));
}

void TestModelPixels::cutAway()
{
    auto whole = plate(patternOf(SketchPattern::Kind::Bands, 0));
    auto cut = plate(patternOf(SketchPattern::Kind::Bands, 0));
    // Near black in all three channels means the view's clear colour; the lit red plate fails on
    // its red channel.
    const auto background = [](QRgb p) { return qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10; };
    Shown shownWhole = show(*m_engine, plateQml,
                            {{QStringLiteral("part"), QVariant::fromValue(whole.get())},
                             {QStringLiteral("fromAbove"), true}});
    QVERIFY(share(shownWhole.grab(), background) < 0.01);
    // The view shows z from −2 to 2. Cutting beyond z = 0 removes half of that, hence the 0.5
    // below. The first view keeps the default cutZ of 1e9, far outside the plate, so it loses
    // nothing.
    Shown shownCut = show(*m_engine, plateQml,
                          {{QStringLiteral("part"), QVariant::fromValue(cut.get())},
                           {QStringLiteral("fromAbove"), true},
                           {QStringLiteral("cutZ"), 0.0}});
    const double got = share(shownCut.grab(), background);
    QVERIFY2(std::abs(got - 0.5) <= 0.02, qPrintable(QString::number(got)));
}

void TestModelPixels::sceneFloorAndColour()
{
    ModelLabels labels(nullptr);
    // The worker runs the build inside load() itself. The scene is given the labels, so they are
    // declared first and outlive it.
    ModelScene scene(labels, {[](std::function<void()> job) { job(); }, {}});
    Model3D model;
    model.parts = {part(QStringLiteral("ball"), QStringLiteral("sphere"), {0.5}, QStringLiteral("#8b5cf6"))};
    model.labels = {{QStringLiteral("ball"), QStringLiteral("Ball")}};
    // With no spin and no moves, nothing is left to animate after the build, which the frame clock
    // check below depends on.
    model.spin = false;
    scene.load(model);
    Shown shown = show(*m_engine, sceneQml, {{QStringLiteral("scene"), QVariant::fromValue(&scene)}});
    finishBuild(scene);

    // Built and still: the frame clock stops.
    auto* frames = shown.root->findChild<QObject*>(QStringLiteral("modelFrames"));
    QVERIFY(frames);
    QCOMPARE(frames->property("running").toBool(), false);

    const QImage image = shown.grab();
    // Off the shadow the floor is clear; under the ball it is dark.
    QCOMPARE(image.pixel(5, 395), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(395, 5), qRgb(255, 255, 255));
    auto* view = shown.root->findChild<QQuickItem*>(QStringLiteral("modelView"));
    QVERIFY(view);
    QVector3D under;
    QMetaObject::invokeMethod(view, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, under),
                              Q_ARG(QVector3D, QVector3D(0.12f, float(scene.floorY()), -0.25f)));
    // Samples every second pixel in a patch 80 wide and 30 high from the projected floor point
    // down, skipping points outside the image. It starts at 255, so a patch wholly outside fails
    // the check.
    int darkest = 255;
    for (int dx = -40; dx <= 40; dx += 2) {
        for (int dy = 0; dy <= 30; dy += 2) {
            const QPoint p(int(under.x()) + dx, int(under.y()) + dy);
            if (image.rect().contains(p))
                darkest = std::min(darkest, qGray(image.pixel(p)));
        }
    }
    QVERIFY2(darkest < 235, qPrintable(QString::number(darkest)));

    // The violet ball is shown rose: lit from the first frame by the studio
    // and its cool fill, its face is far nearer the rose (340) than the
    // violet (258) it was given.
    QVector3D centre;
    QMetaObject::invokeMethod(view, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, centre),
                              Q_ARG(QVector3D, QVector3D(0, 0, 0)));
    const QColor middle = QColor(image.pixel(int(centre.x()), int(centre.y()))).toHsv();
    // Saturation is checked as well because the hue of a near grey means little. The hue must lie
    // within 324 to 356, which leaves the violet's 258 far outside.
    QVERIFY2(middle.hsvSaturation() > 60 && std::abs(middle.hsvHue() - 340) <= 16, qPrintable(middle.name()));

    // The label's dot sits on the anchor the view projects.
    QCOMPARE(labels.points().size(), 1);
    // Parts keep their positions in unturned model space, so the spin is applied before
    // projecting, as the label must have done to land within a pixel.
    QVector3D anchor;
    QMetaObject::invokeMethod(view, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, anchor),
                              Q_ARG(QVector3D, scene.spin().rotatedVector(
                                                   scene.parts().constFirst()->property("position").value<QVector3D>())));
    QVERIFY(std::abs(labels.points()[0].point.x() - anchor.x()) < 1);
    QVERIFY(std::abs(labels.points()[0].point.y() - anchor.y()) < 1);
}

// A private X server: what other tests leave on the shared display never
// reaches these pictures.
int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestModelPixels, QGuiApplication>(
        argc, argv, test::DesktopOptions().withoutWindowManager().withGraphicsStack());
}

#include "tst_modelpixels.moc"
