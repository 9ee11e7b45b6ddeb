// A sketch panel on a real X server with a window manager, without and with
// a compositor: the focused window stays focused, the screen shows the card
// and, at its cut corners, the window beneath, a click on a corner reaches
// that window while one on the card does not, and a close unmaps the panel.

#include "FakeClock.h"
#include "FakeSketches.h"
#include "BelowWindow.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/BrandFonts.h"
#include "notch/NotchCardPanel.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "sketches/stage/SketchStage.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>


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

} // namespace

class SketchesX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void withoutACompositor() { run(false); }
    void withACompositor() { run(true); }

private:
    void run(bool composited);
};

void SketchesX11Test::run(bool composited)
{
    if (composited)
        QVERIFY(server->startCompositor());
    platform::X11OverlayShaping shaping;
    QVERIFY(shaping.available());
    QTRY_COMPARE_WITH_TIMEOUT(shaping.compositing(), composited, 10000);

    test::BelowWindow below(belowColor);
    below.setGeometry(0, 0, 1440, 900);
    below.show();
    below.requestActivate();
    QTRY_VERIFY(below.isExposed());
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
    QVERIFY(stage.start(QStringLiteral("desk"), QStringLiteral("Desk"), false, QRectF(0, 0, 1440, 900)));
    QWindow* panel = stage.panel(QStringLiteral("desk"));
    QVERIFY(panel);
    QCOMPARE(static_cast<NotchCardPanel*>(panel)->error(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QRect(0, 0, 1440, 900).contains(panel->geometry()), 20000);
    const QRect frame = panel->geometry();

    // The card where it is; the window beneath at its cut corner.
    const QPoint onCard = frame.topLeft() + QPoint(frame.width() / 2, 8);
    const QPoint corner = frame.topLeft() + QPoint(2, 2);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onCard), cardColor, 24), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(corner), belowColor, 40), 5000);
    QCOMPARE(activeWindow(), belowId);

    // The corner's click reaches the window beneath; the card's does not,
    // and neither takes the focus.
    click(corner);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 5000);
    click(onCard);
    QVERIFY(test::clicksDelivered(*server, below, corner));
    QCOMPARE(below.presses, 1);
    QCOMPARE(activeWindow(), belowId);

    // A close unmaps the panel once its fade is over.
    QPointer<QWindow> closing(panel);
    stage.close(QStringLiteral("desk"));
    QCOMPARE(stage.openCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onCard), belowColor, 40), 5000);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<SketchesX11Test, QGuiApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_sketchesx11.moc"
