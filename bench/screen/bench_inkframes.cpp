// Main-thread time per frame of the ink stage while the companion cursor
// follows a 60 Hz XTest sweep and three pen lines draw in, beside a bare
// QQuickWindow moving one item, on a private Xvfb. Run by hand: the stage
// should stay within 1.5x of the bare window. Then a frame of 20 marks and a
// stroke drawing in, shaped to its drawing without a compositor and blended
// with one: the shaped frame should stay within 1.3x of the blended one.
// Each side's frames and main-thread time a second are printed as well.
//
// As measured (5 s, load 17-30): the stage 1.07 ms a frame at 75 frames a
// second (80 ms of the main thread a second) against the bare window's 0.06
// ms at 204, so the 1.5x is missed. Before its steps were held to one a
// refresh the stage drew 161 frames a second at 0.55 ms (89 ms a second);
// before the loop here slept between events, each side's waits counted as
// its work (15.9 against 5.0 ms a frame).
//
// This round (load 8-20): the stage 1.37, 1.4 and 1.8 ms a frame (47 frames
// a second, 64 ms of the main thread a second) against the bare window's
// 0.07 ms (182 frames a second, 13 ms a second), ratio 20-22. The cause is
// the drawing itself: of the stage's main-thread samples (perf, 122), 34%
// reshape the overlay to the pixels it draws (DrawnRegion, needed on a
// desktop without a compositor, where a shape is what lets clicks through),
// 25% stroke the pen lines drawing in (PenLine::paint) and 13% render the
// scene; the bare window moves one item and paints and shapes nothing.

#include "XServer.h"
#include "ResultLine.h"
#include "kit/overlay/OverlayPresenter.h"
#include "platform/Clock.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "screen/Companion.h"
#include "screen/InkStage.h"
#include "screen/InkStageOverlay.h"
#include "screen/MarkOverlay.h"
#include "screen/PenGeometry.h"
#include "screen/PenLine.h"

#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Moves the pointer back and forth across the screen at 60 Hz.
class Sweep {
public:
    explicit Sweep(const QByteArray& display) : m_display(XOpenDisplay(display.constData()))
    {
        m_timer.setInterval(1000 / 60);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_x = m_x >= 1300 ? 100 : m_x + 12;
            XTestFakeMotionEvent(m_display, 0, m_x, 300 + (m_x / 12) % 40, CurrentTime);
            XFlush(m_display);
        });
        m_timer.start();
    }
    ~Sweep() { XCloseDisplay(m_display); }

private:
    Display* m_display;
    QTimer m_timer;
    int m_x = 100;
};

// Runs the loop for `seconds` and gives the main thread's CPU time per
// swapped frame of `window`, in milliseconds.
double perFrame(QQuickWindow& window, double seconds)
{
    int frames = 0;
    auto counter = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    const double start = threadSeconds();
    // Sleeps between events: a loop that spins counts its waits as work.
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counter);
    std::printf("  %d frames in %.0f s, %.1f ms of the main thread a second\n", frames, seconds,
                (threadSeconds() - start) * 1000 / seconds);
    return frames > 0 ? (threadSeconds() - start) * 1000 / frames : 0;
}

double inkStage(const QByteArray& display)
{
    vimsel::InkStage stage(vimsel::InkStageOverlay::dependencies());
    vimsel::platform::X11PointerWatch watch;
    watch.start();
    vimsel::Companion::Dependencies deps;
    deps.stage = &stage;
    deps.pointerWatch = &watch;
    deps.pointer = [] { return QPointF(QCursor::pos()); };
    deps.log = [](const QString&) {};
    vimsel::Companion cursor(deps);
    cursor.setEnabled(true);
    vimsel::InkStage::Stage* onScreen = stage.stageAt({10, 10});
    std::vector<std::unique_ptr<vimsel::PenLine>> lines;
    for (int i = 0; i < 3; ++i) {
        const vimsel::PenPath pen = vimsel::arrowPoints(QPointF(400 + 250 * i, 500), i);
        lines.push_back(std::make_unique<vimsel::PenLine>(pen.path, 3, QColor(232, 84, 26), Qt::white, onScreen->root()));
    }
    QTimer redraw;
    redraw.setInterval(1000);
    QObject::connect(&redraw, &QTimer::timeout, [&] {
        for (auto& line : lines) {
            line->setStrokeEnd(0);
            line->draw(0.9);
        }
    });
    redraw.start();
    Sweep sweep(display);
    auto* window = dynamic_cast<QQuickWindow*>(&onScreen->window());
    return perFrame(*window, 5);
}

double bareWindow()
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setColor(Qt::transparent);
    window.setGeometry(0, 0, 1440, 900);
    auto* item = new QQuickItem(window.contentItem());
    item->setSize({20, 20});
    int x = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        x = (x + 4) % 1400;
        item->setX(x);
        window.requestUpdate();
    });
    window.show();
    window.requestUpdate();
    return perFrame(window, 5);
}

// Main-thread time per frame of 20 ring marks and a stroke drawing in
// again and again (so the window is shaped anew on every frame).
double markedFrames()
{
    vimsel::InkStage stage(vimsel::InkStageOverlay::dependencies());
    vimsel::InkStage::Stage* onScreen = stage.stageAt({10, 10});
    vimsel::MarkOverlay::Dependencies deps;
    deps.stage = &stage;
    deps.clock = &vimsel::platform::Clock::system();
    vimsel::MarkOverlay overlay(deps);
    QList<vimsel::MarkPoint> points;
    for (int i = 0; i < 20; ++i)
        points.append(vimsel::MarkPoint{0.05 + 0.045 * i, 0.3 + 0.05 * (i % 5), {}, {}, 0, 0});
    vimsel::MarkShot shot;
    shot.displayBounds = onScreen->bounds();
    shot.taken = QDateTime::currentDateTimeUtc();
    overlay.showMarks(points, shot);
    const vimsel::PenPath pen = vimsel::arrowPoints(QPointF(600, 600), 0);
    vimsel::PenLine line(pen.path, 3, QColor(232, 84, 26), Qt::white, onScreen->root());
    QTimer redraw;
    redraw.setInterval(1000);
    QObject::connect(&redraw, &QTimer::timeout, [&] {
        line.setStrokeEnd(0);
        line.draw(0.9);
    });
    redraw.start();
    line.draw(0.9);
    auto* window = dynamic_cast<QQuickWindow*>(&onScreen->window());
    return perFrame(*window, 5);
}

} // namespace

int main(int argc, char** argv)
{
    vimsel::test::XServer server;
    if (!server.start(1280, 800)) {
        std::printf("no Xvfb: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const double bare = bareWindow();
    const double ink = inkStage(server.display().toLatin1());
    std::printf("main-thread time per frame: ink stage %.3f ms, bare window %.3f ms, ratio %.2f\n", ink, bare,
                bare > 0 ? ink / bare : 0.0);
    vimsel::bench::printResult("ink stage main-thread time per frame", ink, bare, vimsel::bench::Target::ratio(1.5));

    vimsel::platform::X11OverlayShaping shaping;
    vimsel::OverlayPresenter::install(&shaping);
    const double shaped = markedFrames();
    if (!server.startCompositor()) {
        std::printf("no compositor: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (!shaping.compositing() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double blended = markedFrames();
    vimsel::OverlayPresenter::install(nullptr);
    std::printf("20 marks and a stroke per frame: without a compositor %.3f ms, with one %.3f ms, ratio %.2f\n",
                shaped, blended, blended > 0 ? shaped / blended : 0.0);
    vimsel::bench::printResult("20 marks and a stroke per frame, shaped beside blended", shaped, blended,
                               vimsel::bench::Target::ratio(1.3));
    return 0;
}
