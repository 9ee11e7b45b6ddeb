/*
 * Drives the region picker with real pointer and key input on a private X server, then grabs a
 * picked region and checks its pixels. One picker is built in initTestCase() and reused by the
 * tests, which run their gestures through pick(). For the capture test the executable starts
 * itself again with `--pattern`, so that a window of another process is on the screen. That
 * window's single colour shows whether anything of this process got into the picture.
 */
#include "kit/surface/NotchCardPanel.h"
#include "panels/RegionCapture.h"
#include "panels/RegionPicker.h"
#include "platform/capture/X11ScreenCapture.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

// A window painted in one colour, to find in a capture.
class Pattern final : public QRasterWindow {
public:
    explicit Pattern(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

const QColor patternColour(20, 160, 90);

// `--pattern`: another program's window of one colour at 100,100 200×150.
int runPattern(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Pattern pattern(patternColour);
    pattern.setGeometry(100, 100, 200, 150);
    pattern.show();
    // The parent waits for "ready", so it is printed only once the window is on the screen. If
    // that fails, the process ends without printing it.
    if (!QTest::qWaitForWindowExposed(&pattern, 30000))
        return 1;
    std::printf("ready\n");
    // Standard output to a pipe is buffered in full, so without the flush the line would stay in
    // this process while the parent waits.
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TestX11RegionPick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void dragPicksTheRectangle();
    void escapeCancels();
    void clickPicksTheWholeScreen();
    void captureLeavesOutTheOverlay();

private:
    // Runs one gesture against a freshly started picker. The outer optional is empty when the
    // window did not appear or no answer came in time; the inner one is empty when the picker
    // reported a cancel.
    std::optional<std::optional<QRectF>> pick(const std::function<void()>& gesture);

    QQmlEngine m_engine;
    // Declared after the engine it uses, so it is destroyed first. It is built in initTestCase()
    // because the import path has to be set before.
    std::unique_ptr<RegionPicker> m_picker;
};

void TestX11RegionPick::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_picker = std::make_unique<RegionPicker>(RegionPicker::Services{m_engine, platform::Clock::system(), [] { return true; }});
}

void TestX11RegionPick::init()
{
    // Gives each test the same starting point for the pointer; the click test clicks right there.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("450")});
}

std::optional<std::optional<QRectF>> TestX11RegionPick::pick(const std::function<void()>& gesture)
{
    std::optional<std::optional<QRectF>> result;
    // Assigning an optional to an optional of optionals makes it the held value. A cancel
    // therefore still sets `result`, to an empty region, and has_value() below turns true.
    m_picker->start([&](std::optional<QRectF> region) { result = region; });
    if (!QTest::qWaitForWindowExposed(m_picker->window(), 30000))
        return std::nullopt;
    QTest::qWait(100);
    gesture();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
        return std::nullopt;
    return result;
}

void TestX11RegionPick::dragPicksTheRectangle()
{
    const auto result = pick([] {
        // The button stays down between the xdotool calls, as the server keeps its state, so the
        // three calls make one drag.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
    });
    QVERIFY(result);
    // The drag ran up and to the left, from (500, 400) to (200, 100). The region must still start
    // at the smaller corner, with a positive size of 300 by 300.
    QCOMPARE(*result, std::optional<QRectF>(QRectF(200, 100, 300, 300)));
    QVERIFY(!m_picker->window()->isVisible());
}

void TestX11RegionPick::escapeCancels()
{
    const auto result = pick([] { xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); });
    QVERIFY(result);
    QCOMPARE(*result, std::nullopt);
}

void TestX11RegionPick::clickPicksTheWholeScreen()
{
    // Press and release fall on the same point, (700, 450) from init(), so there is no rectangle
    // to pick.
    const auto result = pick([] { xdotool({QStringLiteral("click"), QStringLiteral("1")}); });
    QVERIFY(result);
    QCOMPARE(*result, std::optional<QRectF>(QRectF(QGuiApplication::primaryScreen()->geometry())));
}

void TestX11RegionPick::captureLeavesOutTheOverlay()
{
    platform::X11ScreenCapture screen;
    QVERIFY(screen.available() && screen.composing());
    QProcess other;
    // The pattern must belong to another process: the capture below is given this process's id,
    // and the windows of this process are what it must leave out.
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pattern")});
    QVERIFY(other.waitForReadyRead(30000) && other.readAll().contains("ready"));
    QTest::qWait(200);
    const auto result = pick([] {
        // Picks (150, 150) to (250, 200), which lies wholly inside the pattern's 100 to 300 by 100
        // to 250. Each pixel of the grab should thus have the pattern's colour.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("150"), QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("200"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
    });
    // Both layers are checked, because `**result` is read below.
    QVERIFY(result && *result);
    // A card of ours over the pattern, and the pointer inside the region.
    Pattern card(Qt::red);
    card.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    // Covers x 140 to 219 and y 140 to 179, so 70 by 30 pixels of the picked region would be red
    // if the card were captured.
    card.setGeometry(140, 140, 80, 40);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card, 30000));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("175")});
    QTest::qWait(200);

    RegionCapture capture(screen, QCoreApplication::applicationPid());
    // Runs the event loop until the coroutine is done, as the test function itself cannot await
    // it.
    const std::optional<QImage> picture = QCoro::waitFor(capture.grab(**result));
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(100, 50));
    // Only the pattern: no card, no dimming of the overlay, no pointer.
    const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            QCOMPARE(QColor(rgb.pixel(x, y)), patternColour);
    }
    // Clipped at the screen's edge.
    const QRect bounds = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last column inside the rectangle. On a screen 1280 wide that is 1279,
    // so the grab starts at 1220 and only 60 of the 100 columns asked for exist.
    const std::optional<QImage> edge = QCoro::waitFor(capture.grab(QRectF(bounds.right() - 59, 10, 100, 40)));
    QVERIFY(edge);
    QCOMPARE(edge->size(), QSize(60, 40));
    other.kill();
    other.waitForFinished(3000);
}

int main(int argc, char** argv)
{
    // Decided before the harness is entered, so the child only shows its window and runs no tests.
    if (argc > 1 && qstrcmp(argv[1], "--pattern") == 0)
        return runPattern(argc, argv);
    return test::runOnPrivateDesktop<TestX11RegionPick, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11regionpick.moc"
