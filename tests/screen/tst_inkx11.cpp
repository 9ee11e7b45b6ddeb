/*
 * Runs the ink stage, pen board, marks, cursor companion and typed question card against a real X
 * server with synthetic pointer and key input. One stage and one window shaping are made before
 * the first case and shared by the cases, so a case removes the ink it added, and a compositor
 * started by a case is stopped after it. Helpers read the server's own view through window shapes,
 * stacking order, damage notices and screen pixels. Since the server answers asynchronously, cases
 * mostly wait for a state with a timeout before checking what depends on it.
 */
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "screen/Companion.h"
#include "screen/CursorOverlay.h"
#include "screen/InkStage.h"
#include "screen/InkStageOverlay.h"
#include "screen/MarkOverlay.h"
#include "screen/PenBoard.h"
#include "screen/PenLine.h"
#include "screen/TypedQuestionPanel.h"

#include <QAbstractNativeEventFilter>
#include <QBuffer>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

// Static QML plugins register nothing unless something refers to them; these macros pull both
// modules into the program.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ScreenPlugin)

using namespace vimsel;

namespace {
// Filled in through the pointer main passes on; the cases use it to start a compositor and to run
// X tools.
test::XServer* server = nullptr;

// Qt's own connection, borrowed and not to be closed here. The native interface exists only on the
// xcb platform.
xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QRegion united(const QList<QRect>& rects)
{
    QRegion region;
    for (const QRect& rect : rects)
        region += rect;
    return region;
}

// Asks the server for a window's bounding or input shape, in window coordinates. It blocks for the
// reply, so it sees the requests sent earlier on this connection. Without a reply the list is
// empty.
QList<QRect> shapeRectangles(QWindow& window, xcb_shape_sk_t kind)
{
    QList<QRect> rects;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window.winId(), kind), nullptr);
    if (!reply)
        return rects;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        rects.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
    // xcb replies are allocated with malloc and belong to the caller; r points into the reply, so
    // it is freed after the copy.
    std::free(reply);
    return rects;
}

// Where the window stands among the root's children, bottom first.
int stackingIndex(QWindow& window)
{
    // Only direct children of the root are listed. An overlay that bypasses the window manager is
    // one; a window reparented into a frame is not, and gives -1.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root), nullptr);
    if (!tree)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int index = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == xcb_window_t(window.winId()))
            index = i;
    }
    std::free(tree);
    return index;
}

// Input comes from a short-lived connection through XTest, so the server treats it as a device's.
// CurrentTime is 0, read here as no delay. Qt hears of the move later through its own connection,
// so callers that depend on the new place wait for QCursor::pos or run the event loop.
void moveTo(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

// Presses or releases button 1. Closing the connection syncs with the server, so a press is
// handled before a release sent on the next connection.
void button(bool down)
{
    Display* display = XOpenDisplay(nullptr);
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

void clickAt(int x, int y)
{
    moveTo(x, y);
    QTest::qWait(50);
    button(true);
    button(false);
}

// The frames a window presents, as X Damage tells them, on a connection
// of its own: each notice is subtracted, so the next draw tells again.
class DamageProbe {
public:
    explicit DamageProbe(WId window)
        : m_display(XOpenDisplay(nullptr))
    {
        // With no server connection or no Damage extension m_damage stays 0 and isOpen tells the
        // caller so.
        int error = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &m_event, &error))
            return;
        // NonEmpty reports once when the damaged area stops being empty, then stays silent until
        // that area is subtracted.
        m_damage = XDamageCreate(m_display, Window(window), XDamageReportNonEmpty);
        // Waits until the server has made the damage object, so drawing from here on is counted.
        XSync(m_display, False);
    }
    ~DamageProbe()
    {
        if (m_damage)
            XDamageDestroy(m_display, m_damage);
        if (m_display)
            XCloseDisplay(m_display);
    }
    // Must hold before frames is called, which needs the open connection.
    bool isOpen() const { return m_damage != 0; }
    // The frames drawn since the last call.
    int frames()
    {
        // Fetches the notices the server has already sent out; XPending alone could miss ones
        // still under way.
        XSync(m_display, False);
        int count = 0;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == m_event + XDamageNotify) {
                ++count;
                // Emptying the area arms the next notice. The sync after it may bring in a new
                // one, which the loop then counts too; draws close together can share one notice.
                XDamageSubtract(m_display, m_damage, None, None);
                XSync(m_display, False);
            }
        }
        return count;
    }

private:
    Display* m_display;
    // First event number of the extension, given by the server; notices are told apart by their
    // offset from it.
    int m_event = 0;
    Damage m_damage = 0;
};

// A managed window that counts the presses it gets.
class Beneath : public QWindow {
public:
    // Covers x 100 to 700 and y 100 to 500, so the clicks at (300, 300) and (400, 300) land on it
    // if nothing above takes them.
    Beneath()
    {
        setGeometry(100, 100, 600, 400);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// The ink stage, the board, the cursor and the typed card on a real X server.
class InkX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The shaping goes in before the stage is built, so it is in place for the windows the
        // stage makes.
        OverlayPresenter::install(&m_shaping);
        m_stage = std::make_unique<InkStage>(InkStageOverlay::dependencies());
        InkStageOverlay::followScreens(*m_stage);
    }

    // Runs after each case and each data row, so the next begins without a compositor.
    void cleanup() { server->stopCompositor(); }

    void aStageTakesNoClicks()
    {
        Beneath beneath;
        QVERIFY(QTest::qWaitForWindowExposed(&beneath, 30000));
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        QVERIFY(stage);
        QCOMPARE(m_stage->stages().size(), size_t(1));
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        QVERIFY(window);
        // Read from the server with xwininfo: override redirect keeps the window manager from
        // placing or framing the overlay.
        QTRY_VERIFY_WITH_TIMEOUT(server->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())})
                        .contains("Override Redirect State: yes"), 20000);
        // An empty input shape lets pointer events fall through to the window below while the ink
        // stays visible.
        QCOMPARE(shapeRectangles(*window, XCB_SHAPE_SK_INPUT).size(), 0);
        window->raise();
        clickAt(300, 300);
        QTRY_COMPARE_WITH_TIMEOUT(beneath.presses, 1, 20000);
    }

    // A window's move is told to the root for the overlays' stacking; Qt,
    // which reads such a notice as the screens changing and asks the server
    // for all of them again, never gets it.
    void movesOfTheRootsChildrenDoNotReachQt()
    {
        struct RootNotices final : QAbstractNativeEventFilter {
            xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
            int children = 0;
            bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
            {
                const auto* event = static_cast<const xcb_generic_event_t*>(message);
                // The top bit only marks events sent by another client, so it is masked off before
                // the type is compared.
                if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                    const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                    // A notice whose event window is the root but whose moved window is another
                    // one tells of a root child; the comparison adds 0 or 1.
                    children += configure->event == root && configure->window != root;
                }
                return false;
            }
        } notices;
        // Filters run newest first: this one sees what the shaping passes on.
        qGuiApp->installNativeEventFilter(&notices);
        // Built after the counter is installed, its filter runs ahead of it. The other way round,
        // the counter would see notices before this shaping could hold them back.
        platform::X11OverlayShaping shaping;
        QWindow moved;
        // Bypassing the window manager keeps this window a direct child of the root, so its moves
        // are what the root is told of.
        moved.setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        moved.setGeometry(50, 50, 40, 40);
        moved.show();
        QVERIFY(QTest::qWaitForWindowExposed(&moved, 30000));
        QTest::qWait(200);
        notices.children = 0;
        for (int step = 1; step <= 10; ++step) {
            moved.setPosition(50 + 10 * step, 50);
            QTest::qWait(20);
        }
        // 50 + 10 * 10 = 150 after the tenth step. The wait that follows leaves time for late
        // notices before the count is read.
        QTRY_COMPARE_WITH_TIMEOUT(moved.position(), QPoint(150, 50), 20000);
        QTest::qWait(200);
        qGuiApp->removeNativeEventFilter(&notices);
        QCOMPARE(notices.children, 0);
    }

    void withoutACompositorTheStageIsCutToItsInk()
    {
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        QVERIFY(!m_shaping.compositing());
        QPainterPath path;
        path.moveTo(60, 70);
        path.lineTo(80, 70);
        // Its box is the path's grown by twice the width plus 4.
        auto* box = new PenLine(path, 2, QColor(232, 84, 26), Qt::white, stage->root());
        // Three steps keep the stage's clock running, so frames pass in which the new ink can
        // reach the window's shape.
        int frames = 0;
        m_stage->addAnimation({}, [&](double) { return ++frames < 3; });
        QTRY_VERIFY_WITH_TIMEOUT(frames >= 3, 20000);
        // Cut to the stroke's outline, inside that box.
        QTRY_VERIFY_WITH_TIMEOUT(united(shapeRectangles(*window, XCB_SHAPE_SK_BOUNDING)).contains(QPoint(70, 70)), 20000);
        const QRegion cut = united(shapeRectangles(*window, XCB_SHAPE_SK_BOUNDING));
        // Twice the width plus 4 is 8: the path from (60, 70) to (80, 70) grows to x 52 to 88 and
        // y 62 to 78.
        QVERIFY(QRegion(QRect(52, 62, 36, 16)).contains(cut.boundingRect()));
        // A corner of that box away from the stroke: it would be inside if the cut were the box
        // rather than the outline.
        QVERIFY(!cut.contains(QPoint(53, 63)));
        QVERIFY(server->startCompositor());
        QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        // With a compositor transparency works, so the cut gives way to one rectangle over the
        // whole window.
        QTRY_COMPARE_WITH_TIMEOUT(shapeRectangles(*window, XCB_SHAPE_SK_BOUNDING), QList<QRect>{QRect(QPoint(0, 0), window->size())}, 20000);
        // The stage outlives the case, and ink left on it would show up in later ones.
        delete box;
    }

    // Qt asks for the next frame 5 ms after a swap; steps that each move
    // ink would draw three times a refresh.
    void theStageStepsAtMostOnceARefresh()
    {
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        QVERIFY(stage);
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        QVERIFY(window && window->screen());
        const double refresh = window->screen()->refreshRate() > 0 ? window->screen()->refreshRate() : 60;
        auto* dot = new QQuickItem(stage->root());
        int steps = 0;
        QElapsedTimer elapsed;
        m_stage->addAnimation({}, [&](double) {
            if (steps++ == 0)
                elapsed.start();
            // Moves back and forth between 0 and 40, so each step gives the scene something to
            // redraw.
            dot->setX(dot->x() == 0 ? 40 : 0);
            return steps < 31;
        });
        QTRY_VERIFY_WITH_TIMEOUT(steps >= 31, 20000);
        // 30 steps after the first; a late one is no fault, an early one is.
        const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
        // Allows 20 percent and two steps of slack. At 60 Hz, 30 steps need at least 28 / 72 =
        // 0.39 s; three steps a refresh would take 0.17 s, giving about 14, and fail.
        QVERIFY2(30 <= seconds * refresh * 1.2 + 2,
                 qPrintable(QStringLiteral("30 steps in %1 s at %2 Hz").arg(seconds).arg(refresh)));
        delete dot;
    }

    void withThePenOutADragInksAndNothingBeneathIsClicked_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }

    void withThePenOutADragInksAndNothingBeneathIsClicked()
    {
        QFETCH(bool, compositor);
        if (compositor) {
            QVERIFY(server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        }
        Beneath beneath;
        QVERIFY(QTest::qWaitForWindowExposed(&beneath, 30000));
        PenBoard::Dependencies deps;
        deps.stage = m_stage.get();
        deps.pointer = [] { return QPointF(QCursor::pos()); };
        deps.log = [](const QString&) {};
        PenBoard board(deps);
        moveTo(300, 300);
        // The board takes the pointer's place through QCursor, so Qt must know of the move before
        // the pen comes out.
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(300, 300), 20000);
        board.penOut(false);
        QVERIFY(board.isDrawing());
        QTest::qWait(200);
        button(true);
        // Steps of 10 pixels from 300 to 500, with the event loop running between them so the drag
        // arrives piece by piece.
        for (int x = 300; x <= 500; x += 10) {
            moveTo(x, 300);
            QTest::qWait(15);
        }
        button(false);
        QTRY_VERIFY_WITH_TIMEOUT(board.hasMarks(), 20000);
        QCOMPARE(beneath.presses, 0);
        auto* stageWindow = dynamic_cast<InkStageOverlay*>(&m_stage->stageAt({300, 300})->window());
        if (!compositor) {
            // Cut to the stroke even while drawing: the rest of the desktop stays in view.
            QTRY_VERIFY_WITH_TIMEOUT(united(shapeRectangles(*stageWindow, XCB_SHAPE_SK_BOUNDING)).contains(QPoint(400, 300)), 20000);
            const QRect cut = united(shapeRectangles(*stageWindow, XCB_SHAPE_SK_BOUNDING)).boundingRect();
            // 20 pixels of room around the stroke, which runs from (300, 300) to (500, 300).
            QVERIFY(QRect(280, 280, 240, 40).contains(cut));
        }
        const QList<DrawingBoard::Stroke> strokes = board.strokesForQuestion();
        QCOMPARE(strokes.size(), 1);
        QCOMPARE(strokes.first().first(), QPointF(300, 300));
        // Its pixels are inked.
        QTRY_COMPARE_WITH_TIMEOUT(stageWindow->grabWindow().pixelColor(400, 300).rgb(), QColor(232, 84, 26).rgb(), 20000);
        // The pen away, clicks reach the window beneath again.
        clickAt(400, 300);
        QTRY_COMPARE_WITH_TIMEOUT(beneath.presses, 1, 20000);
        board.clear();
    }

    void marksDrawOnTheStage_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }

    // Over a screenshot light on the left and dark on the right.
    void marksDrawOnTheStage()
    {
        QFETCH(bool, compositor);
        if (compositor) {
            QVERIFY(server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        }
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        const QSizeF size = stage->bounds().size();
        // Half the display's size: the marks are given as fractions, so picture and display need
        // not match.
        QImage picture(size.toSize() / 2, QImage::Format_RGB32);
        picture.fill(Qt::black);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width() / 2; ++x)
                picture.setPixel(x, y, qRgb(250, 250, 250));
        MarkShot shot;
        QBuffer buffer(&shot.jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 90);
        shot.displayBounds = stage->bounds();
        shot.taken = QDateTime::currentDateTimeUtc();

        MarkOverlay::Dependencies deps;
        deps.stage = m_stage.get();
        deps.clock = &platform::Clock::system();
        MarkOverlay overlay(deps);
        const double W = size.width(), H = size.height();
        // The first ring falls on the light half, the second on the dark half at 0.7; the third
        // point is a note with its text on a card.
        overlay.showMarks({MarkPoint{0.2, 0.3, {}, {}, 0, 0}, MarkPoint{0.7, 0.3, {}, {}, 0, 0},
                           MarkPoint{0.2, 0.75, QStringLiteral("Click Save first."), QStringLiteral("note"), 0, 0}},
                          shot);
        // Centred at (0.5, 0.1) and 0.2 by 0.05 in size, so it spans 0.4 to 0.6 of the width.
        overlay.showActionTarget(MarkPoint{0.5, 0.1, {}, {}, 0.2, 0.05}, size);
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        const QRgb ink = QColor(232, 84, 26).rgb();
        const QList<QRectF> places = overlay.notes().places();
        QCOMPARE(places.size(), 1);
        // Drawn once the first ring's ink, the note's paper and the target's
        // dashes show.
        QImage grab;
        const auto rgb = [&](double x, double y) { return grab.pixelColor(int(x), int(y)).rgb(); };
        // The target's upper edge: its centre less half its height, and 8 pixels further out. With
        // H = 800 that is 80 - 20 - 8 = 52.
        const double top = 0.1 * H - 0.025 * H - 8;
        // Each try grabs the window anew, and the last grab is what the checks below read.
        QVERIFY2(QTest::qWaitFor([&] {
            grab = window->grabWindow();
            bool ringed = false;
            // Looks along a short vertical line above the ring's centre, so the exact radius does
            // not matter.
            for (int dy = -26; dy <= -10; ++dy)
                ringed = ringed || rgb(0.2 * W, 0.3 * H + dy) == ink;
            int dashes = 0;
            for (int x = int(0.45 * W); x < int(0.55 * W); ++x)
                dashes += rgb(x, top) == ink;
            return ringed && dashes > 10
                && rgb(places.first().center().x(), places.first().bottom() - 6) == QColor(220, 239, 251).rgb();
        }, 20000), "the marks were never drawn");
        // The rings' ink, with a near-black edge on light and white on dark.
        const auto column = [&](double x, double y) {
            QSet<QRgb> seen;
            for (int dy = -26; dy <= -10; ++dy)
                seen.insert(rgb(x, y + dy));
            return seen;
        };
        const QSet<QRgb> light = column(0.2 * W, 0.3 * H), dark = column(0.7 * W, 0.3 * H);
        QVERIFY(light.contains(ink) && light.contains(QColor(22, 22, 29).rgb()));
        QVERIFY(!light.contains(QColor(255, 255, 255).rgb()));
        QVERIFY(dark.contains(ink) && dark.contains(QColor(255, 255, 255).rgb()));
        QVERIFY(!dark.contains(QColor(22, 22, 29).rgb()));
        // The dashed target: ink dashes with gaps showing the edge.
        int inked = 0, edged = 0;
        for (int x = int(0.45 * W); x < int(0.55 * W); ++x) {
            inked += rgb(x, top) == ink;
            edged += rgb(x, top) == QColor(255, 255, 255).rgb();
        }
        QVERIFY(inked > 10);
        QVERIFY(edged > 10);
        // The note card's paper beside its target.
        QCOMPARE(rgb(places.first().center().x(), places.first().bottom() - 6), QColor(220, 239, 251).rgb());
        // Nothing else is drawn.
        QCOMPARE(grab.pixelColor(int(0.9 * W), int(0.6 * H)).alpha(), 0);

        // A spotlight dims outside its hole only, and only where that blends.
        overlay.showMarks({MarkPoint{0.75, 0.75, {}, QStringLiteral("spotlight"), 0.1, 0.1}}, shot);
        // 128 of 255 is about half. Without a compositor a half-transparent dim cannot blend, so
        // this spot stays undrawn.
        QTRY_COMPARE_WITH_TIMEOUT(window->grabWindow().pixelColor(int(0.9 * W), int(0.6 * H)).alpha(), compositor ? 128 : 0,
                                  20000);
        const QImage dimmed = window->grabWindow();
        QCOMPARE(dimmed.pixelColor(int(0.75 * W), int(0.75 * H)).alpha(), 0);
        overlay.clear();
    }

    void overlaysLeaveTheDesktopInView_data()
    {
        QTest::addColumn<QString>("compositor");
        QTest::newRow("without a compositor") << QString();
        QTest::newRow("with a compositor") << QStringLiteral("before");
        QTest::newRow("a compositor starting") << QStringLiteral("after");
    }

    // Read on the screen itself: around what the marks, a stroke and the
    // cursor draw, the window beneath stays in view.
    void overlaysLeaveTheDesktopInView()
    {
        QFETCH(QString, compositor);
        // "before" means the compositor runs while the windows are drawn; "after" starts it once
        // all is on screen, so the overlays must change over while showing.
        if (compositor == u"before") {
            QVERIFY(server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        }
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        const QRect screen = window->geometry();
        test::SolidBackdrop backdrop(QColor(40, 140, 90), screen);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop, 30000));
        // Proves the backdrop itself is on screen, without which a point showing its colour would
        // mean nothing.
        QCOMPARE(test::screenPixelOnceItShows(screen.center(), backdrop.colour().rgb(), 5000), backdrop.colour().rgb());
        window->raise();

        MarkOverlay::Dependencies deps;
        deps.stage = m_stage.get();
        deps.clock = &platform::Clock::system();
        MarkOverlay overlay(deps);
        MarkShot shot;
        shot.displayBounds = stage->bounds();
        shot.taken = QDateTime::currentDateTimeUtc();
        const QSizeF size = stage->bounds().size();
        overlay.showMarks({MarkPoint{0.2, 0.3, {}, {}, 0, 0}}, shot);
        overlay.showActionTarget(MarkPoint{0.5, 0.5, {}, {}, 0.125, 0.1}, size);
        QPainterPath path;
        path.moveTo(300, 600);
        path.lineTo(600, 700);
        auto* stroke = new PenLine(path, 3, QColor(232, 84, 26), Qt::white, stage->root());
        platform::X11PointerWatch watch;
        QVERIFY(watch.start());
        Companion::Dependencies cursorDeps;
        cursorDeps.stage = m_stage.get();
        cursorDeps.pointerWatch = &watch;
        cursorDeps.pointer = [] { return QPointF(QCursor::pos()); };
        cursorDeps.log = [](const QString&) {};
        cursorDeps.makeWindow = []() -> std::unique_ptr<CursorWindow> { return std::make_unique<CursorOverlay>(); };
        Companion cursor(cursorDeps);
        cursor.setEnabled(true);
        for (int i = 0; i < 10; ++i) {
            moveTo(1000 + i, 300);
            QTest::qWait(20);
        }
        // The last move ends at x = 1009; the cursor rests 24 right of and 26 below the pointer.
        QTRY_COMPARE_WITH_TIMEOUT(cursor.position(), QPointF(1009 + 24, 300 + 26), 20000);
        QTest::qWait(1500);
        if (compositor == u"after") {
            QVERIFY(server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
            QTest::qWait(500);
        }

        QList<QPoint> clear;
        // Inside the ring's box, off the ring.
        const QPoint ring(int(0.2 * size.width()), int(0.3 * size.height()));
        // 26 each way is about 37 from the centre, while the ring itself is looked for at 18 to
        // 22.
        for (const QPoint corner : {QPoint(-26, -26), QPoint(26, -26), QPoint(-26, 26), QPoint(26, 26)})
            clear << ring + corner;
        // Inside the box mark.
        const QPoint box(int(0.5 * size.width()), int(0.5 * size.height()));
        clear << box << box + QPoint(-60, -30) << box + QPoint(60, 30);
        // All around the stroke, inside its box.
        for (int x = 320; x <= 580; x += 40) {
            // The stroke falls 100 over 300 across, one third per pixel; at x = 360 it is at y =
            // 620, so 602 and 638 are tested.
            const int y = 600 + (x - 300) / 3;
            clear << QPoint(x, y - 18) << QPoint(x, y + 18);
        }
        // The corners of the cursor's box.
        const QRectF drawn = cursor.holder()->mapRectToScene(cursor.holder()->childrenRect());
        QVERIFY(!drawn.isEmpty());
        // From scene to desktop coordinates by adding the window's position, then drawn in
        // slightly so that the four corners lie within the box.
        const QRect cursorBox =
            drawn.toAlignedRect().translated(cursor.holder()->window()->position()).adjusted(1, 1, -2, -2);
        clear << cursorBox.topLeft() << cursorBox.topRight() << cursorBox.bottomLeft() << cursorBox.bottomRight();
        QTRY_VERIFY2_WITH_TIMEOUT(test::pointsNotShowing(clear, backdrop.colour()).isEmpty(),
                     qPrintable(test::pointsNotShowing(clear, backdrop.colour())), 20000);
        // What is drawn shows, the cursor's glass arrow among it.
        QVERIFY(test::screenPixel(QPoint(450, 650)) != backdrop.colour().rgb());
        // Samples every sixth pixel; one point that is not the backdrop's colour is enough, as the
        // arrow fills only part of its box.
        QList<QPoint> inCursor;
        for (int y = cursorBox.top(); y <= cursorBox.bottom(); y += 6)
            for (int x = cursorBox.left(); x <= cursorBox.right(); x += 6)
                inCursor << QPoint(x, y);
        QVERIFY(!test::pointsNotShowing(inCursor, backdrop.colour()).isEmpty());
        QVERIFY(test::screenPixel(ring + QPoint(0, -18)) != backdrop.colour().rgb()
                || test::screenPixel(ring + QPoint(0, -22)) != backdrop.colour().rgb());

        // A spotlight dims the rest of the screen only where that can blend.
        delete stroke;
        cursor.setEnabled(false);
        overlay.showMarks({MarkPoint{0.75, 0.75, {}, QStringLiteral("spotlight"), 0.1, 0.1}}, shot);
        // A plain wait, as without a compositor the expected colour is already showing and a
        // retrying check would pass before a wrong dim could appear.
        QTest::qWait(800);
        const QPoint outside(int(0.3 * size.width()), int(0.2 * size.height()));
        if (compositor.isEmpty()) {
            QCOMPARE(test::screenPixel(outside), backdrop.colour().rgb());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(outside) != backdrop.colour().rgb(), 20000);
            // Dimmed, not blacked out: the backdrop's green is 140, and a black dim of alpha 128
            // would leave about 70.
            QVERIFY(QColor(test::screenPixel(outside)).green() > 30);
        }
        overlay.clear();
    }

    void theCursorSettlesBesideThePointer()
    {
        platform::X11PointerWatch watch;
        QVERIFY(watch.start());
        Companion::Dependencies deps;
        deps.stage = m_stage.get();
        deps.pointerWatch = &watch;
        deps.pointer = [] { return QPointF(QCursor::pos()); };
        deps.log = [](const QString&) {};
        deps.makeWindow = []() -> std::unique_ptr<CursorWindow> { return std::make_unique<CursorOverlay>(); };
        Companion cursor(deps);
        cursor.setEnabled(true);
        for (int i = 0; i < 10; ++i) {
            moveTo(600 + i, 400);
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(cursor.position(), QPointF(609 + 24, 400 + 26), 20000);
        // In a window of its own beside the pointer, past the window manager.
        QQuickWindow* window = cursor.holder()->window();
        QVERIFY(window && window != dynamic_cast<QQuickWindow*>(&m_stage->stageAt({600, 400})->window()));
        QCOMPARE(window->position() + cursor.holder()->position().toPoint(), QPoint(609 + 24, 400 + 26));
        QVERIFY(window->width() < 160 && window->height() < 160);
        QTRY_VERIFY_WITH_TIMEOUT(server->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())})
                                     .contains("Override Redirect State: yes"), 20000);
        // Ink appearing raises the stage; the cursor stays over it.
        auto* stageWindow = dynamic_cast<InkStageOverlay*>(&m_stage->stageAt({600, 400})->window());
        QPainterPath path;
        path.moveTo(620, 420);
        path.lineTo(700, 440);
        auto* ink = new PenLine(path, 3, QColor(232, 84, 26), Qt::white, stageWindow->root());
        QTRY_VERIFY_WITH_TIMEOUT(!stageWindow->presenter().drawn().isEmpty(), 20000);
        // A higher index is nearer the top. The stage must be found too, since a missing window
        // gives -1 and any cursor index would beat it.
        QTRY_VERIFY_WITH_TIMEOUT(stackingIndex(*window) > stackingIndex(*stageWindow) && stackingIndex(*stageWindow) >= 0,
                                 20000);
        delete ink;
        cursor.setEnabled(false);
    }

    void theCursorFollowsThePointerAndRestsWithoutFrames_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }

    // Read on the screen: the body goes after the pointer and settles
    // beside it; moving, its window moves and draws nothing again, at rest
    // nothing draws at all, and the pointer's place comes from the watch,
    // never a query each frame.
    void theCursorFollowsThePointerAndRestsWithoutFrames()
    {
        QFETCH(bool, compositor);
        if (compositor) {
            QVERIFY(server->startCompositor());
            QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        }
        InkStage::Stage* stage = m_stage->stageAt({10, 10});
        auto* window = dynamic_cast<InkStageOverlay*>(&stage->window());
        const QRect screen = window->geometry();
        test::SolidBackdrop backdrop(QColor(40, 140, 90), screen);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop, 30000));
        QCOMPARE(test::screenPixelOnceItShows(screen.center(), backdrop.colour().rgb(), 5000), backdrop.colour().rgb());
        window->raise();
        moveTo(500, 400);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(500, 400), 20000);

        platform::X11PointerWatch watch;
        QVERIFY(watch.start());
        int asked = 0;
        Companion::Dependencies deps;
        deps.stage = m_stage.get();
        deps.pointerWatch = &watch;
        deps.pointer = [&asked] {
            ++asked;
            return QPointF(QCursor::pos());
        };
        deps.log = [](const QString&) {};
        deps.makeWindow = []() -> std::unique_ptr<CursorWindow> { return std::make_unique<CursorOverlay>(); };
        Companion cursor(deps);
        cursor.setEnabled(true);
        const QPoint offset(24, 26);
        QTRY_COMPARE_WITH_TIMEOUT(cursor.position(), QPointF(QPoint(500, 400) + offset), 20000);
        QQuickWindow* own = cursor.holder()->window();
        QVERIFY(own && own != window);
        const auto drawnBox = [&] {
            return cursor.holder()->mapRectToScene(cursor.holder()->childrenRect()).toAlignedRect().translated(
                own->position());
        };
        // True when any sampled pixel inside the box differs from the backdrop; a margin of about
        // 2 pixels at the rim is left out.
        const auto showsBody = [&](const QRect& box) {
            QList<QPoint> inside;
            for (int y = box.top() + 2; y < box.bottom() - 1; y += 3)
                for (int x = box.left() + 2; x < box.right() - 1; x += 3)
                    inside << QPoint(x, y);
            return test::pointsNotShowing(inside, backdrop.colour()).size() > 0;
        };
        const QRect before = drawnBox();
        QVERIFY(!before.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(showsBody(before), 20000);

        // The full-screen stage draws nothing for it; its own small
        // window is moved, not drawn again, for each step.
        DamageProbe stageFrames(window->winId()), ownFrames(own->winId());
        QVERIFY(stageFrames.isOpen() && ownFrames.isOpen());
        // What was drawn before the count is not counted.
        QTest::qWait(300);
        stageFrames.frames();
        ownFrames.frames();
        asked = 0;
        for (int step = 1; step <= 4; ++step) {
            moveTo(500 + 40 * step, 400);
            QTest::qWait(30);
        }
        const QPointF target(QPoint(660, 400) + offset);
        // Four steps of 40 end at 660, so the cursor settles at (684, 426).
        QTRY_COMPARE_WITH_TIMEOUT(cursor.position(), target, 20000);
        QCOMPARE(asked, 0);
        QCOMPARE(stageFrames.frames(), 0);
        const int drawn = ownFrames.frames();
        // Up to two frames are allowed, fewer than the four steps, as moving the window does not
        // redraw its content.
        QVERIFY2(drawn <= 2, qPrintable(QStringLiteral("%1 frames for 4 steps").arg(drawn)));
        const QRect after = drawnBox();
        QCOMPARE(after.topLeft() - before.topLeft(), QPoint(160, 0));
        // Drawn at its new place, gone from the old one.
        QTRY_VERIFY_WITH_TIMEOUT(showsBody(after), 20000);
        QVERIFY(!before.intersects(after));
        QTRY_VERIFY_WITH_TIMEOUT(!showsBody(before), 20000);

        // Settled and resting: not one frame, the stage's clock at rest.
        QTRY_VERIFY_WITH_TIMEOUT(!m_stage->clockRunning(), 20000);
        QTest::qWait(200);
        stageFrames.frames();
        ownFrames.frames();
        // A second and a half with no input: a single frame in either window fails the case.
        QTest::qWait(1500);
        QCOMPARE(stageFrames.frames(), 0);
        QCOMPARE(ownFrames.frames(), 0);
        QCOMPARE(asked, 0);
        cursor.setEnabled(false);
    }

    void theTypedCardGrowsForTheAgentAndReturnHandsItOn()
    {
        TypedQuestionPanel::Dependencies deps;
        deps.engine = &m_engine;
        TypedQuestionPanel typed(deps);
        QStringList submitted;
        typed.onSubmit = [&](const QString& text) { submitted << text; };
        moveTo(700, 500);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(700, 500), 20000);
        typed.show();
        QVERIFY(typed.panel());
        // Key events from xdotool go to the focused window, so the card must be active before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(typed.panel()));
        server->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                                QStringLiteral("agent: x")});
        // The panel is asked for on each try and may be gone, so a null pointer reads as height 0.
        QTRY_COMPARE_WITH_TIMEOUT(typed.panel() ? typed.panel()->height() : 0, 206, 20000);
        QCOMPARE(typed.panel()->y(), 0);
        server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_COMPARE_WITH_TIMEOUT(submitted, QStringList{"agent: x"}, 20000);
        QVERIFY(!typed.panel());
    }

private:
    QQmlEngine m_engine;
    // Declared before the stage, so it is destroyed after it; the presenter was given a pointer to
    // it.
    platform::X11OverlayShaping m_shaping;
    std::unique_ptr<InkStage> m_stage;
};

int main(int argc, char** argv)
{
    // The address of server is passed so that the cases can reach the X server this run uses.
    return test::runOnPrivateDesktop<InkX11Test, QGuiApplication>(argc, argv, {}, &server);
}

#include "tst_inkx11.moc"
