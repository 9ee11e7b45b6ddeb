// A sketch panel on a real X server with a window manager, without and with
// a compositor, shaped by its presenter as in the app: the focused window
// stays focused, the screen shows the card and, at its four cut corners, the
// window beneath, also once the sketch is built, hovered and left; a click
// on a corner reaches that window while one on the card does not, and a
// close unmaps the panel. Save and Close stay where the first frame that
// draws them puts them.
// A program streamed to the real runner a statement a line shows every part
// on the screen as it comes, then a part moved and one hidden by the
// program's animation. The panel's Save, pressed the moment the build ends,
// writes the model, its picture and the program, and stars the sketch once
// it is filed. A new panel's first frame, which Qt's render loop makes the
// GUI thread wait for, holds no 3-D scene: the scene's first frame, held on
// the render thread, leaves the GUI thread running.
// A panel torn down as the app quits, while its render thread is in a
// frame, leaves the program running.

#include "FakeClock.h"
#include "FakeSketches.h"
#include "BelowWindow.h"
#include "HeldFrame.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"
#include "XServer.h"

#include "boards/ModelLabels.h"
#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/Clock.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/stage/SketchPartList.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <utility>


Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* server = nullptr;
const QColor belowColor(0x99, 0x33, 0x33);
const QColor cardColor(0xDC, 0xEF, 0xFB);

void click(QPoint at)
{
    test::clickAt(*server, at);
}

QByteArray activeWindow()
{
    return test::activeWindow(*server);
}

bool red(QColor pixel)
{
    return pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60;
}

// The red balls in `area` of the screen: patches of touching red pixels
// of a ball's size, none of a shadow's or an edge's.
int redBalls(const QRect& area, QImage* seen = nullptr)
{
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (seen)
        *seen = image;
    QList<bool> visited(image.width() * image.height(), false);
    int balls = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (visited[y * image.width() + x] || !red(image.pixelColor(x, y)))
                continue;
            int size = 0;
            QList<QPoint> stack{QPoint(x, y)};
            visited[y * image.width() + x] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++size;
                for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (!image.rect().contains(next) || visited[next.y() * image.width() + next.x()]
                        || !red(image.pixelColor(next)))
                        continue;
                    visited[next.y() * image.width() + next.x()] = true;
                    stack << next;
                }
            }
            balls += size >= 80 ? 1 : 0;
        }
    }
    return balls;
}

// A stage on the system clock whose sketches run a fake runtime.
SketchStage::Services fakeRuntimeStage(QQmlEngine& engine, platform::OverlayShaping& shaping)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    SketchStage::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    services.sketch.clock = &platform::Clock::system();
    services.sketch.makeRuntime = [](SketchRuntime::Events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<test::FakeSketchRuntime>();
    };
    return services;
}

} // namespace

class SketchesX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void withoutACompositor() { run(false); }
    void streamedPartsWithoutACompositor() { stream(false); }
    void savedFromThePanel();
    void theSceneComesAfterTheFirstFrame();
    void theControlsKeepTheirPlaces();
    void withACompositor() { run(true); }
    void streamedPartsWithACompositor() { stream(true); }
    void quittingWithAPanelShown();

private:
    void run(bool composited);
    void stream(bool composited);
};

void SketchesX11Test::run(bool composited)
{
    if (composited)
        QVERIFY(server->startCompositor());
    platform::X11OverlayShaping shaping;
    QVERIFY(shaping.available());
    QTRY_COMPARE_WITH_TIMEOUT(shaping.compositing(), composited, 10000);
    // Every overlay is shaped by its presenter, as in the app.
    OverlayPresenter::install(&shaping);

    test::BelowWindow below(belowColor);
    below.setGeometry(0, 0, 1440, 900);
    below.show();
    below.requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(below.isExposed(), 20000);
    const QByteArray belowId = QByteArray::number(below.winId());
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), belowId, 5000);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    test::FakeClock clock;
    SketchStage::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    services.sketch.clock = &clock;
    services.sketch.makeRuntime = [](SketchRuntime::Events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<test::FakeSketchRuntime>();
    };
    SketchStage stage(services);
    Sketch* sketch = stage.start(QStringLiteral("desk"), QStringLiteral("Desk"), false, QRectF(0, 0, 1440, 900));
    QVERIFY(sketch);
    StagedSketch* staged = stage.staged(QStringLiteral("desk"));
    auto* panel = static_cast<NotchCardPanel*>(stage.panel(QStringLiteral("desk")));
    QVERIFY(panel);
    QCOMPARE(panel->error(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QRect(0, 0, 1440, 900).contains(panel->geometry()), 20000);
    const QRect frame = panel->geometry();

    // The card where it is; the window beneath at its cut corners, once
    // the panel's content is in and again once it is built, hovered and
    // left: the shape is the card's on every frame after each change.
    const QPoint onCard = frame.topLeft() + QPoint(frame.width() / 2, 8);
    const QList<QPoint> corners{frame.topLeft() + QPoint(2, 2), frame.topRight() + QPoint(-2, 2),
                                frame.bottomLeft() + QPoint(2, -2), frame.bottomRight() + QPoint(-2, -2)};
    const auto cornersShowBelow = [&] {
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onCard), cardColor, 24), 5000);
        for (const QPoint corner : corners) {
            QVERIFY(!panel->presenter().drawn().contains(panel->mapFromGlobal(corner)));
            QTRY_VERIFY2_WITH_TIMEOUT(test::nearColor(test::screenPixel(corner), belowColor, 40),
                                      qPrintable(test::screenPixel(corner).name()), 5000);
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(staged->sceneShown(), 30000);
    cornersShowBelow();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(activeWindow(), belowId);
    sketch->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!staged->isBuilding(), 30000);
    server->run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(onCard.x()), QString::number(onCard.y() + 100)});
    QTRY_VERIFY_WITH_TIMEOUT(staged->hover(), 5000);
    server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("880")});
    QTRY_VERIFY_WITH_TIMEOUT(!staged->hover(), 5000);
    // Settled: frames drawn since the hover ended, each shaping the panel.
    // A settled card draws only when asked, so each frame is asked for.
    QSignalSpy shaped(&panel->presenter(), &OverlayPresenter::reshaped);
    for (int drawn = 1; drawn <= 3; ++drawn) {
        panel->update();
        QTRY_VERIFY_WITH_TIMEOUT(shaped.size() >= drawn, 20000);
    }
    cornersShowBelow();
    if (QTest::currentTestFailed())
        return;

    // A corner's click reaches the window beneath; the card's does not,
    // and neither takes the focus.
    for (const QPoint corner : corners) {
        const int before = below.presses;
        click(corner);
        QTRY_COMPARE_WITH_TIMEOUT(below.presses, before + 1, 5000);
    }
    click(onCard);
    QVERIFY(test::clicksDelivered(*server, below, corners.first()));
    QCOMPARE(below.presses, 4);
    QCOMPARE(activeWindow(), belowId);

    // A close unmaps the panel once its fade is over.
    QPointer<QWindow> closing(panel);
    stage.close(QStringLiteral("desk"));
    QCOMPARE(stage.openCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onCard), belowColor, 40), 5000);
    OverlayPresenter::install(nullptr);
}

void SketchesX11Test::stream(bool composited)
{
    platform::X11OverlayShaping shaping;
    QTRY_COMPARE_WITH_TIMEOUT(shaping.compositing(), composited, 10000);
    test::BelowWindow below(belowColor);
    below.setGeometry(0, 0, 1440, 900);
    below.show();
    QTRY_VERIFY_WITH_TIMEOUT(below.isExposed(), 20000);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    preferences.setBool(QLatin1String(ModelLabels::turningKey), true);
    SketchStage::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    services.sketch.clock = &platform::Clock::system();
    services.sketch.preferences = &preferences;
    services.sketch.makeRuntime = [](SketchRuntime::Events events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(events), vimsel::test::builtFile("SKETCH_RUNNER"));
    };
    SketchStage stage(services);
    Sketch* sketch = stage.start(QStringLiteral("balls"), QStringLiteral("Balls"), false, QRectF(0, 0, 1440, 900));
    StagedSketch* staged = stage.staged(QStringLiteral("balls"));
    QWindow* panel = stage.panel(QStringLiteral("balls"));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 10000);
    // The scene view comes after the panel's first frame.
    QQuickItem* card = static_cast<NotchCardPanel*>(panel)->card();
    QTRY_VERIFY_WITH_TIMEOUT(card->findChild<QQuickItem*>(QStringLiteral("sketchView")), 10000);
    auto* view = card->findChild<QQuickItem*>(QStringLiteral("sketchView"));
    const QRect scene(panel->position() + view->mapToScene(QPointF(0, 0)).toPoint(), view->size().toSize());

    // One ball a line, each on screen before the next comes; the model
    // stands still so that the balls stay apart.
    sketch->runtime()->feed(QStringLiteral("spin(false)\n"));
    QImage seen;
    for (int i = 0; i < 10; ++i) {
        sketch->runtime()->feed(QStringLiteral("var s%1 = sphere({r: 0.3, at: [%2, %3, 0], color: '#d02020'})\n")
                                    .arg(i)
                                    .arg((i % 5 - 2) * 1.0)
                                    .arg(i / 5 * 1.0));
        // A line ends its statement when the next begins.
        QTRY_VERIFY2_WITH_TIMEOUT(redBalls(scene, &seen) == i, qPrintable(QStringLiteral("%1 of %2 balls on screen")
                                                                              .arg(redBalls(scene)).arg(i)),
                                  30000);
    }
    // Two seconds in, ball 2 moves up out of its row; at six ball 7 hides.
    sketch->runtime()->feed(
        QStringLiteral("animate(function (t) { if (t > 2) s2.at = [0, 1.8, 0]; s7.visible = t < 6 })\n"));
    sketch->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!sketch->isBuilding(), 30000);
    QCOMPARE(staged->partList()->count(), 10);
    const auto onScreen = [&](const QVector3D& world) {
        QVector3D at;
        QMetaObject::invokeMethod(view, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, at), Q_ARG(QVector3D, world));
        return scene.topLeft() + QPoint(int(at.x()), int(at.y()));
    };
    const auto now = [&](int id) { return onScreen(staged->partWorld(id)->map(QVector3D())); };
    // Ball 2 is part 3, ball 7 part 8; the table stands still.
    const QVector3D before = QVector3D(0, 0, 0) + staged->rootPosition();
    QTRY_VERIFY2_WITH_TIMEOUT(staged->partWorld(3)->map(QVector3D()).y() > 1 && redBalls(scene, &seen) == 10
                                  && red(test::screenPixel(now(3))) && !red(test::screenPixel(onScreen(before))),
                              qPrintable(QStringLiteral("%1 balls, the moved one %2").arg(redBalls(scene))
                                             .arg(test::screenPixel(now(3)).name())),
                              30000);
    const QPoint hidden = now(8);
    QTRY_VERIFY2_WITH_TIMEOUT(redBalls(scene, &seen) == 9 && !red(test::screenPixel(hidden)),
                              qPrintable(QStringLiteral("%1 balls").arg(redBalls(scene))), 30000);
    stage.closeAll();
}

void SketchesX11Test::savedFromThePanel()
{
    platform::X11OverlayShaping shaping;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    SketchStage::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    services.sketch.clock = &platform::Clock::system();
    services.sketch.preferences = &preferences;
    services.sketch.makeRuntime = [](SketchRuntime::Events events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(events), vimsel::test::builtFile("SKETCH_RUNNER"));
    };
    QStringList filed;
    QImage filedPicture;
    services.sketch.record = [&](const StagedSketch& sketch, const std::optional<QImage>& picture) {
        filed << sketch.id();
        filedPicture = picture.value_or(QImage());
    };
    QStringList starred;
    services.star = [&](const QString& id) { starred << (filed.contains(id) ? id : QStringLiteral("before filing")); };
    const QString documents = folder.filePath(QStringLiteral("Documents"));
    services.saveSketch = [documents](StagedSketch& sketch) {
        return sketch.save(documents, QDateTime(QDate(2025, 3, 4), QTime(10, 20)));
    };
    QStringList revealed;
    services.reveal = [&](const QString& saved) { revealed << saved; };
    QStringList bubbles;
    services.showBubble = [&](const QString& text) { bubbles << text; };
    SketchStage stage(services);
    Sketch* sketch = stage.start(QStringLiteral("cube"), QStringLiteral("Cube"), false, QRectF(0, 0, 1440, 900));
    StagedSketch* staged = stage.staged(QStringLiteral("cube"));
    QTRY_VERIFY_WITH_TIMEOUT(stage.panel(QStringLiteral("cube"))->isExposed(), 10000);
    // Save, the moment the Save button shows: before the sketch is filed.
    bool pressed = false;
    connect(staged, &StagedSketch::changed, this, [&] {
        if (!staged->isBuilding() && !std::exchange(pressed, true))
            staged->requestSave();
    });
    const QString program = QStringLiteral("box({size: [1, 1, 1], color: '#e02020'})\n");
    sketch->runtime()->feed(program);
    sketch->finish();
    QTRY_COMPARE_WITH_TIMEOUT(bubbles, QStringList{"Saved to Vimsel Sketches."}, 60000);
    QCOMPARE(filed, QStringList{"cube"});
    QVERIFY(!filedPicture.isNull());
    QCOMPARE(starred, QStringList{"cube"});
    QVERIFY(staged->saved());
    const QString saved = QDir(documents).filePath(QStringLiteral("Vimsel Sketches/Cube 2025-03-04 10.20.00"));
    QCOMPARE(revealed, QStringList{saved});
    QDir written(saved);
    QCOMPARE(written.entryList(QDir::Files, QDir::Name), (QStringList{"model.usdz", "picture.png", "sketch.js"}));
    QFile source(written.filePath(QStringLiteral("sketch.js")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(source.readAll()), program);
    // The picture shows the red cube; the model holds its triangles, at
    // least a plain cube's twelve.
    const QImage picture(written.filePath(QStringLiteral("picture.png")));
    int reds = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            reds += red(picture.pixelColor(x, y)) ? 1 : 0;
    }
    QVERIFY2(reds > 400, qPrintable(QString::number(reds)));
    QFile model(written.filePath(QStringLiteral("model.usdz")));
    QVERIFY(model.open(QIODevice::ReadOnly));
    const QByteArray usda = model.readAll();
    QVERIFY(usda.contains("def Mesh \"Shape\""));
    const QByteArray field("int[] faceVertexCounts = [");
    const qsizetype counts = usda.indexOf(field) + field.size();
    QVERIFY(counts > field.size());
    const QByteArray triangles = usda.mid(counts, usda.indexOf(']', counts) - counts);
    QVERIFY2(triangles.count("3") >= 12, triangles.left(200).constData());
    stage.closeAll();
}

void SketchesX11Test::theSceneComesAfterTheFirstFrame()
{
    platform::X11OverlayShaping shaping;
    QQmlEngine engine;
    SketchStage stage(fakeRuntimeStage(engine, shaping));
    QVERIFY(stage.start(QStringLiteral("desk"), QStringLiteral("Desk"), false, QRectF(0, 0, 1440, 900)));
    auto* panel = qobject_cast<NotchCardPanel*>(stage.panel(QStringLiteral("desk")));
    QQuickItem* card = panel->card();
    // Read on the render thread while the GUI thread waits in the sync.
    QMutex lock;
    QList<bool> sceneAtSync;
    std::atomic<bool> sceneNow{false};
    std::atomic<bool> holding{true};
    QSemaphore inFrame;
    QSemaphore letGo;
    std::atomic<int> held{0};
    connect(panel, &QQuickWindow::afterSynchronizing, panel, [&] {
        const auto* view = card->findChild<QQuickItem*>(QStringLiteral("sketchView"));
        QMutexLocker locked(&lock);
        sceneAtSync << (view && view->isVisible());
        sceneNow = view && view->isVisible();
    }, Qt::DirectConnection);
    connect(panel, &QQuickWindow::afterRendering, panel, [&] {
        if (sceneNow && holding.exchange(false)) {
            inFrame.release();
            held = letGo.tryAcquire(1, 20000) ? 1 : 2;
        }
    }, Qt::DirectConnection);
    QTRY_VERIFY2_WITH_TIMEOUT(inFrame.available() > 0, "no frame drew the scene", 30000);
    letGo.release();
    QTRY_VERIFY_WITH_TIMEOUT(held != 0, 30000);
    QVERIFY2(held == 1, "the GUI thread waited for the scene's first frame");
    QMutexLocker locked(&lock);
    QVERIFY(!sceneAtSync.isEmpty());
    QVERIFY2(!sceneAtSync.first(), "the panel's first frame drew the 3-D scene");
    locked.unlock();
    stage.closeAll();
}

// A sketch built once its panel shows, as a replay is: from the first frame
// that draws the header, Save and Close stand where they will stay, on the
// screen, while the scene comes in, the build ends and Save shows.
void SketchesX11Test::theControlsKeepTheirPlaces()
{
    platform::X11OverlayShaping shaping;
    QQmlEngine engine;
    SketchStage stage(fakeRuntimeStage(engine, shaping));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Sketch* sketch = stage.start(QStringLiteral("desk"), QStringLiteral("Desk"), false, screen);
    auto* panel = qobject_cast<NotchCardPanel*>(stage.panel(QStringLiteral("desk")));
    QQuickItem* card = panel->card();
    // Where each control is drawn, read while the GUI thread waits in the sync.
    struct Drawn {
        QPointF save;
        QPointF close;
        QPoint window;
        bool saveShown = false;
    };
    QMutex lock;
    QList<Drawn> frames;
    connect(panel, &QQuickWindow::afterSynchronizing, panel, [&] {
        const auto* save = card->findChild<QQuickItem*>(QStringLiteral("sketchSave"));
        const auto* close = card->findChild<QQuickItem*>(QStringLiteral("sketchClose"));
        if (!save || !close || !close->isVisible())
            return;
        QMutexLocker locked(&lock);
        frames << Drawn{save->mapToScene(QPointF()), close->mapToScene(QPointF()), panel->position(),
                        save->isVisible() && save->opacity() > 0.5};
    }, Qt::DirectConnection);
    std::atomic<int> swapped{0};
    connect(panel, &QQuickWindow::frameSwapped, panel, [&] { ++swapped; }, Qt::DirectConnection);
    const auto moreFrames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            const int before = swapped;
            panel->update();
            QTRY_VERIFY_WITH_TIMEOUT(swapped > before, 30000);
        }
    };
    StagedSketch* staged = stage.staged(QStringLiteral("desk"));
    QTRY_VERIFY_WITH_TIMEOUT(staged->sceneShown(), 30000);
    moreFrames(3);
    sketch->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!staged->isBuilding(), 30000);
    moreFrames(5);
    QMutexLocker locked(&lock);
    QVERIFY(!frames.isEmpty() && frames.last().saveShown);
    const Drawn first = frames.first();
    for (const Drawn& frame : std::as_const(frames)) {
        QVERIFY2(frame.save == first.save && frame.close == first.close && frame.window == first.window,
                 qPrintable(QStringLiteral("Save at %1 then %2, Close at %3 then %4")
                                .arg(first.save.x()).arg(frame.save.x()).arg(first.close.x()).arg(frame.close.x())));
    }
    QVERIFY(first.save.x() + 28 < first.close.x());
    QVERIFY(screen.contains(QRect(first.window, panel->size())));
    locked.unlock();
    stage.closeAll();
}

void SketchesX11Test::quittingWithAPanelShown()
{
    platform::X11OverlayShaping shaping;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    SketchStage::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    services.sketch.clock = &platform::Clock::system();
    services.sketch.makeRuntime = [](SketchRuntime::Events events) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(events), vimsel::test::builtFile("SKETCH_RUNNER"));
    };
    auto stage = std::make_unique<SketchStage>(services);
    Sketch* sketch = stage->start(QStringLiteral("desk"), QStringLiteral("Desk"), false, QRectF(0, 0, 1440, 900));
    StagedSketch* staged = stage->staged(QStringLiteral("desk"));
    auto* panel = static_cast<NotchCardPanel*>(stage->panel(QStringLiteral("desk")));
    sketch->runtime()->feed(QStringLiteral("const top = box({size: [2, 0.1, 1], color: '#d02020'})\n"));
    sketch->finish();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed() && !sketch->isBuilding() && staged->partCount() == 1, 30000);

    // The stage goes, as at quit, while the panel's render thread is in a
    // frame: the card goes only once that frame is done.
    test::HeldFrame frame(*panel, *panel->card());
    QTRY_VERIFY_WITH_TIMEOUT(frame.held(), 30000);
    stage.reset();
    QVERIFY2(!frame.goneInFrame(), "the card went while a frame drew it");
}

int main(int argc, char** argv)
{
    // As on most desktops: each window drawn on a render thread of its own.
    qputenv("QSG_RENDER_LOOP", "threaded");
    return test::runOnPrivateDesktop<SketchesX11Test, QGuiApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_sketchesx11.moc"
