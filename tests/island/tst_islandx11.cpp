#include "FakeAssistantController.h"
#include "FakeDictationController.h"
#include "FakeJobManager.h"
#include "FakeMeetingServices.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "island/MakeFlowBar.h"
#include "kit/BrandFonts.h"
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/overlay/X11OverlayShaping.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Vimsel_IslandPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

using Phase = DictationController::Phase;
test::XServer* server = nullptr;

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QList<QRect> shape(QWindow& window, xcb_shape_sk_t kind)
{
    QList<QRect> rects;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window.winId(), kind), nullptr);
    if (!reply)
        return rects;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        rects.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
    std::free(reply);
    return rects;
}

QRect united(const QList<QRect>& rects)
{
    QRect all;
    for (const QRect& r : rects)
        all |= r;
    return all;
}

// A managed window under the island that counts the presses it gets.
class Below : public QWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void click(QPoint at)
{
    server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                            QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// The island on a real X server with a window manager and no compositor.
class IslandX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void clicksShapesAndStacking();
    void withACompositorTheWholePanelIsDrawn();
};

void IslandX11Test::clicksShapesAndStacking()
{
    platform::X11OverlayShaping shaping;
    // What shapes every overlay, as in the app.
    OverlayPresenter::install(&shaping);
    const auto uninstall = qScopeGuard([] { OverlayPresenter::install(nullptr); });
    QVERIFY(shaping.available());
    QVERIFY(!shaping.compositing());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    test::FakeDictationController dictation;
    test::FakeAssistantController assistant;
    test::FakeMeetingRecorder meetings;
    test::FakeVideoRecorder video;
    test::FakeMeetingDetector detector;
    test::FakeVideoDirector director;
    test::FakeJobManager jobs;
    FlowBarSetup setup;
    setup.engine = &engine;
    setup.context.settings = [] { return Settings(); };
    auto controller = makeFlowBar({&dictation, &assistant, &meetings, &video, &detector, &director, &jobs}, setup);

    Below below;
    below.setGeometry(300, 0, 840, 300);
    below.show();
    QTRY_VERIFY_WITH_TIMEOUT(below.isExposed(), 20000);

    // Hands-free: the island's buttons take clicks, the rest of the panel passes them on.
    dictation.isHandsFree = true;
    dictation.setPhase(Phase::recording());
    QTRY_VERIFY_WITH_TIMEOUT(controller->layout().drawnVisible(), 5000);
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (qobject_cast<NotchCardPanel*>(w) && w->isVisible())
            window = w;
    QVERIFY(window);
    QCOMPARE(window->position(), QPoint(720 - 320, 0));
    const QRectF island = *controller->islandFrame();
    QCOMPARE(island.width(), 500.0);
    const QList<QRect> input = shape(*window, XCB_SHAPE_SK_INPUT);
    QCOMPARE(input.size(), 1);
    QCOMPARE(input.first(), QRect(320 - 250 - 6, 0, 512, int(island.height()) + 6));
    // No compositor: the window is cut to the island's shape.
    QTRY_COMPARE_WITH_TIMEOUT(united(shape(*window, XCB_SHAPE_SK_BOUNDING)), QRect(320 - 250, 0, 500, int(island.height())), 20000);

    auto* finish = static_cast<NotchCardPanel*>(window)->card()->findChild<QQuickItem*>(QStringLiteral("finishButton"));
    QVERIFY(finish);
    // The island springs open: the button is in place once the shape settled.
    const auto finishCentre = [&] { return window->position() + finish->mapToScene(QPointF(12, 12)).toPoint(); };
    QTRY_VERIFY_WITH_TIMEOUT(island.contains(finishCentre()) && finishCentre().x() > island.center().x(), 20000);
    // Sprung: the button holds its place over some frames.
    QVERIFY2(QTest::qWaitFor([&] {
        const QPoint before = finishCentre();
        QTest::qWait(100);
        return finishCentre() == before;
    }, 20000), "the island's spring never settled");
    const QPoint centre = finishCentre();
    click(centre);
    QTRY_COMPARE_WITH_TIMEOUT(dictation.calls, QStringList{QStringLiteral("finish")}, 5000);
    QCOMPARE(below.presses, 0);
    click(QPoint(int(island.right()) + 20, int(island.center().y())));
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 5000);

    // A raised window does not cover the island.
    below.raise();
    QTest::qWait(300);
    click(centre);
    QTRY_COMPARE_WITH_TIMEOUT(dictation.calls.size(), 2, 5000);

    // Push to talk: every click passes through.
    dictation.isHandsFree = false;
    dictation.setHandsFree(false);
    QTRY_VERIFY_WITH_TIMEOUT(shape(*window, XCB_SHAPE_SK_INPUT).isEmpty(), 20000);
    click(centre);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 2, 5000);
}

void IslandX11Test::withACompositorTheWholePanelIsDrawn()
{
    platform::X11OverlayShaping shaping;
    // What shapes every overlay, as in the app.
    OverlayPresenter::install(&shaping);
    const auto uninstall = qScopeGuard([] { OverlayPresenter::install(nullptr); });
    QVERIFY(server->startCompositor());
    QTRY_VERIFY_WITH_TIMEOUT(shaping.compositing(), 10000);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    test::FakeDictationController dictation;
    test::FakeAssistantController assistant;
    test::FakeMeetingRecorder meetings;
    test::FakeVideoRecorder video;
    test::FakeMeetingDetector detector;
    test::FakeVideoDirector director;
    test::FakeJobManager jobs;
    FlowBarSetup setup;
    setup.engine = &engine;
    setup.context.settings = [] { return Settings(); };
    auto controller = makeFlowBar({&dictation, &assistant, &meetings, &video, &detector, &director, &jobs}, setup);
    dictation.setPhase(Phase::recording());
    QTRY_VERIFY_WITH_TIMEOUT(controller->layout().drawnVisible(), 5000);
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (qobject_cast<NotchCardPanel*>(w) && w->isVisible())
            window = w;
    QVERIFY(window);
    // Blended: transparent pixels show what lies beneath, so nothing is cut.
    QCOMPARE(united(shape(*window, XCB_SHAPE_SK_BOUNDING)), QRect(0, 0, 640, 400));
    server->stopCompositor();
    QTRY_VERIFY_WITH_TIMEOUT(!shaping.compositing(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(united(shape(*window, XCB_SHAPE_SK_BOUNDING)).width(), 420, 5000);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<IslandX11Test, QGuiApplication>(argc, argv, {}, &server);
}

#include "tst_islandx11.moc"
