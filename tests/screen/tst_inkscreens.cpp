/*
 * Checks that InkStage puts one window on each screen and that the Companion's cursor window moves
 * between them. Its main function writes a screen layout to a temporary file and has Qt's
 * offscreen platform load it, so the coordinates in both slots depend on that layout.
 */
#include "FakeClock.h"

#include "screen/Companion.h"
#include "screen/CursorOverlay.h"
#include "screen/InkStage.h"
#include "screen/InkStageOverlay.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

// Real stage windows on two screens of the offscreen platform, the second
// at twice the pixel density.
class InkScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStagePerScreen()
    {
        InkStage stage(InkStageOverlay::dependencies());
        // Confirms that the layout was loaded; the checks below mean nothing on a single screen.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        InkStage::Stage* right = stage.stageAt({900, 100});
        QVERIFY(right);
        // Asking for one point created the stages of both screens.
        QCOMPARE(stage.stages().size(), size_t(2));
        QCOMPARE(right->bounds(), QRectF(800, 0, 1024, 768));
        QCOMPARE(right->scale(), 2.0);
        auto* window = dynamic_cast<QQuickWindow*>(&right->window());
        QVERIFY(window);
        QCOMPARE(window->geometry(), QRect(800, 0, 1024, 768));
        QCOMPARE(window->screen()->name(), QStringLiteral("B"));
        QVERIFY(window->flags() & Qt::X11BypassWindowManagerHint);
        QVERIFY(window->flags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(stage.stageAt({10, 10})->bounds(), QRectF(0, 0, 800, 600));
    }

    void theCursorCrossesToTheOtherStage()
    {
        // The stage and clock are declared before the cursor, which holds plain pointers to them
        // and so must be destroyed first.
        InkStage stage(InkStageOverlay::dependencies());
        test::FakeClock clock;
        Companion::Dependencies deps;
        deps.stage = &stage;
        deps.clock = &clock;
        deps.pointer = [] { return QPointF(100, 100); };
        deps.log = [](const QString&) {};
        deps.makeWindow = []() -> std::unique_ptr<CursorWindow> { return std::make_unique<CursorOverlay>(); };
        Companion cursor(deps);
        cursor.setEnabled(true);
        auto* window = dynamic_cast<QQuickWindow*>(cursor.window());
        QVERIFY(window && window->isVisible());
        QCOMPARE(cursor.holder()->window(), window);
        QCOMPARE(window->screen()->name(), QStringLiteral("A"));
        // The target's right edge is 1200 + 50 = 1250 and its top is 300. The cursor comes to rest
        // 9 further on both axes, at (1259, 309), which is on B.
        cursor.fly(QRectF(1200, 300, 50, 50), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(cursor.motion(), Companion::MotionKind::hold, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window->screen()->name(), QStringLiteral("B"), 20000);
        // On whole device pixels of the second screen.
        QCOMPARE(QPointF(window->position()) + cursor.holder()->position(), QPointF(1250 + 9, 300 + 9));
        // The window pointer is read again afterwards, so disabling must hide the window and not
        // destroy it.
        cursor.setEnabled(false);
        QVERIFY(!window->isVisible());
    }
};

// Written out because the platform is chosen when QGuiApplication is constructed, so the variable
// must be set before that.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [
        {"name": "A", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "B", "x": 800, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    // Flushes the layout to disk before the platform reads it.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    QGuiApplication app(argc, argv);
    InkScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inkscreens.moc"
