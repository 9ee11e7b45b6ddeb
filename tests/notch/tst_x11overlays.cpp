/*
 * Shows the notch windows on an X server with a window manager and checks what the server itself
 * reports: map state, stacking, shapes, desktop hints and pixels. Tests reach that server through
 * one shared pointer, which runs tools such as xwininfo and xdotool and starts or stops a
 * compositor. Panels made by present() are kept by the test class, and cleanup() drops them and
 * the compositor after each test so that the next one starts afresh. Server, window manager and Qt
 * act at different times, so states are waited for before they are compared.
 */
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "TestPaths.h"
#include "WindowStacking.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"

#include "kit/surface/NotchCardPanel.h"
#include "notch/CardStack.h"
#include "notch/KeyCardDesktops.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarks.h"
#include "notch/NotchSurface.h"
#include "platform/drag/X11DragWatch.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace vimsel;

namespace {
// Filled in through the address main() hands on. The helpers use it unchecked, so they work only
// while the tests run.
test::XServer* server = nullptr;

// Asks from outside Qt, so the text shows the server's view and not Qt's own record. winId()
// creates the native window if there is none yet.
QByteArray windowInfo(QWindow& window)
{
    return server->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
}

xcb_connection_t* connection()
{
    // Works only on the xcb platform; elsewhere the interface is null.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// How many rectangles a window's input (or bounding) shape has.
int inputRectangles(QWindow& window, xcb_shape_sk_t kind = XCB_SHAPE_SK_INPUT)
{
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window.winId(), kind), nullptr);
    // -1 marks a failed request. 0 is a real answer: an empty shape, which as an input shape lets
    // clicks pass through.
    const int count = reply ? xcb_shape_get_rectangles_rectangles_length(reply) : -1;
    // The caller owns an xcb reply and releases it with free(), which accepts null.
    std::free(reply);
    return count;
}

// A window's bounding (or input) shape.
QRegion shapeRegion(QWindow& window, xcb_shape_sk_t kind = XCB_SHAPE_SK_BOUNDING)
{
    QRegion region;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window.winId(), kind), nullptr);
    // A failed request gives the same empty region as an empty shape, so waits for a non-empty
    // region simply try again.
    if (!reply)
        return region;
    // The rectangles lie inside the reply and are relative to the window's corner, so they are
    // copied before the reply is freed.
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return region;
}

using test::stackedAbove;
using test::topLevel;

// Real pointer motion through XTest (a warp makes no raw motion).
void moveTo(int x, int y)
{
    // With no name given, the display comes from the DISPLAY variable, which has to name the
    // server under test.
    Display* display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

void button(bool down)
{
    // Button 1 is the left one. It stays down after the call, so a press needs a matching release.
    Display* display = XOpenDisplay(nullptr);
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

// Moves in small steps, letting both ends of a drag talk in between.
void glide(QPoint from, QPoint to)
{
    for (int i = 1; i <= 20; ++i) {
        // Multiplying before dividing keeps the whole-number steps even: from 200 to 230 the first
        // step is 200 + 30 * 1 / 20 = 201, and step 20 lands exactly on the target.
        moveTo(from.x() + (to.x() - from.x()) * i / 20, from.y() + (to.y() - from.y()) * i / 20);
        // Waiting runs the event loop, so our own windows can answer the drag's messages. A full
        // glide takes at least 600 ms.
        QTest::qWait(30);
    }
}
} // namespace

// Notch overlays on a real X server with a window manager.
class X11OverlaysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pointerWatchSeesMotion();
    void compositorFollowed();
    void cardsBypassTheWindowManagerAndStayOnTop();
    void theIslandStaysOverTheCards();
    void foldedCardTakesNoClicks();
    void dismissThenPresentStaysMapped();
    void foldTabTakesClicksOnlyWhereDrawn();
    void withoutCompositorMarksAreCutToTheirDrawing();
    void dragFromAnotherProgramOpensTheNotch_data();
    void dragFromAnotherProgramOpensTheNotch();
    void keyCardsAreOnEveryDesktopAndOffTheTaskbar();
    void clearedCardsLeaveNothingAtTheTop_data();
    void clearedCardsLeaveNothingAtTheTop();

private:
    QWindow* present(CardStack& stack, NotchStack::Slot slot = NotchStack::Slot::Notice, double height = 100);
    QQmlEngine m_engine;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    QTemporaryDir m_dir;
    // Kept here and not in the tests, so that panels outlive a test's CardStack, which is given
    // plain pointers. Declared after the engine, so they are destroyed before it.
    std::vector<std::unique_ptr<NotchCardPanel>> m_panels;
};

void X11OverlaysTest::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // What shapes every overlay, as in the app.
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    // Only a plain pointer is handed over, so cleanupTestCase() has to withdraw it before the
    // object goes.
    OverlayPresenter::install(m_shaping.get());
    QFile file(m_dir.filePath("Card.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nRectangle { implicitWidth: 400; implicitHeight: 100; color: 'black' }\n");
}

void X11OverlaysTest::cleanupTestCase()
{
    // Panels go first, while the shaping they were shown with is still installed.
    m_panels.clear();
    OverlayPresenter::install(nullptr);
}

// Runs after a failed test too, so a compositor left on half way does not change what the next one
// sees.
void X11OverlaysTest::cleanup()
{
    m_panels.clear();
    server->stopCompositor();
}

// Makes a panel, hands it to the stack and lays out at once, so callers can read its geometry
// straight away. The returned pointer is good until cleanup().
QWindow* X11OverlaysTest::present(CardStack& stack, NotchStack::Slot slot, double height)
{
    m_panels.push_back(std::make_unique<NotchCardPanel>(m_engine, QUrl::fromLocalFile(m_dir.filePath("Card.qml")),
                                                        QVariantMap{}));
    NotchCardPanel* panel = m_panels.back().get();
    panel->card()->setImplicitHeight(height); // what the stack measures again after presenting
    stack.present(panel, slot, QStringLiteral("Card"), [] {}, QSizeF(400, height));
    stack.relayout(false);
    return panel;
}

void X11OverlaysTest::pointerWatchSeesMotion()
{
    platform::X11PointerWatch watch;
    QVERIFY(watch.start());
    QSignalSpy moved(&watch, &platform::PointerWatch::moved);
    QSignalSpy released(&watch, &platform::PointerWatch::buttonReleased);
    // The watch selects its events on its own thread's connection: post until they arrive.
    for (int i = 0; i < 50 && moved.isEmpty(); ++i) {
        // x switches between 100 and 101 so that each post is a real move. Fifty tries of 100 ms
        // give the watch about five seconds to get ready.
        moveTo(100 + i % 2, 120);
        moved.wait(100);
    }
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().first().toPoint().y(), 120);
    // One click is a press and a release; the watch has to report the release with its button
    // number.
    server->run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(released.wait(5000));
    QCOMPARE(released.last().first().toInt(), 1);
}

void X11OverlaysTest::compositorFollowed()
{
    platform::X11OverlayShaping shaping;
    QVERIFY(shaping.available());
    // cleanup() stops the compositor after each test, so none is running here.
    QVERIFY(!shaping.compositing());
    QSignalSpy changed(&shaping, &platform::OverlayShaping::compositingChanged);
    QVERIFY(server->startCompositor());
    QTRY_VERIFY_WITH_TIMEOUT(shaping.compositing(), 10000);
    server->stopCompositor();
    QTRY_VERIFY_WITH_TIMEOUT(!shaping.compositing(), 10000);
    // At least one signal for the start and one for the stop; more are allowed.
    QVERIFY(changed.count() >= 2);
}

void X11OverlaysTest::cardsBypassTheWindowManagerAndStayOnTop()
{
    // The two null pointers stand where a pointer watch and a drag watch would go, so no real
    // mouse movement gets in the way.
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    QWindow* card = present(surface.stack());
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*card).contains("Map State: IsViewable"), 20000);
    // The window manager neither places nor stacks such a window, so the program itself has to
    // bring it back on top.
    QVERIFY(windowInfo(*card).contains("Override Redirect State: yes"));
    QCOMPARE(card->geometry(), QRect(520, 34, 400, 100));

    // A managed window mapped and raised above: the card comes back on top.
    QWindow other;
    other.setGeometry(400, 0, 600, 400);
    other.show();
    QTRY_VERIFY_WITH_TIMEOUT(other.isExposed(), 20000);
    other.raise();
    // The window manager may wrap a managed window in a frame, and it is the frame that is stacked
    // among the top windows. topLevel() finds it, while the card can be compared as it is.
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(card->winId(), topLevel(other.winId())), 10000);
    surface.stack().dismiss(card);
}

void X11OverlaysTest::theIslandStaysOverTheCards()
{
    NotchCardPanel island(m_engine, QUrl::fromLocalFile(m_dir.filePath("Card.qml")), QVariantMap{});
    // Set before the island is shown, so that it already has its level when the first card
    // arrives.
    island.presenter().setLevel(OverlayPresenter::Level::island);
    island.setGeometry(520, 0, 400, 100);
    island.show();
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(island).contains("Map State: IsViewable"), 20000);

    // A card shown after the island is raised as it shows, then put back under it.
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    QWindow* card = present(surface.stack());
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*card).contains("Map State: IsViewable"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(island.winId(), card->winId()), 10000);

    // A window raised over both: both come back over it, in that order.
    QWindow other;
    other.setGeometry(400, 0, 600, 400);
    other.show();
    QTRY_VERIFY_WITH_TIMEOUT(other.isExposed(), 20000);
    other.raise();
    // Both orders are tested in one wait, because restacking can pass through a moment when only
    // one of them holds.
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(card->winId(), topLevel(other.winId()))
                                 && stackedAbove(island.winId(), card->winId()),
                             10000);
    surface.stack().dismiss(card);
}

void X11OverlaysTest::foldedCardTakesNoClicks()
{
    CardStack::Dependencies d;
    // Only the top 300 px are usable. The first card takes 34 to 134, and the second would run
    // from 144 to 394, so it folds.
    d.screens = [] { return ScreenSpace({{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 300)}}); };
    d.pointer = [] { return QPointF(5, 890); };
    CardStack stack(d);
    present(stack, NotchStack::Slot::Talk, 100);
    QWindow* folded = present(stack, NotchStack::Slot::Notice, 250);
    QCOMPARE(stack.lastPlan().folded, QList<qsizetype>{1});
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*folded).contains("Map State: IsViewable"), 20000);
    // A folded card stays mapped, so map state alone does not stop it from catching clicks. Its
    // input shape has to be empty.
    QTRY_COMPARE_WITH_TIMEOUT(inputRectangles(*folded), 0, 20000);
    // The card still in view keeps its input shape.
    QVERIFY(inputRectangles(*m_panels.front()) > 0);
    stack.dismiss(folded);
}

void X11OverlaysTest::dismissThenPresentStaysMapped()
{
    CardStack::Dependencies d;
    d.pointer = [] { return QPointF(5, 890); };
    CardStack stack(d);
    QWindow* card = present(stack);
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*card).contains("Map State: IsViewable"), 20000);
    stack.dismiss(card);
    stack.present(card, NotchStack::Slot::Notice, QString(), {}, QSizeF(400, 100));
    // Long enough for the fade begun by dismiss() to end. If presenting again did not call it off,
    // the card would be hidden by now.
    QTest::qWait(2 * CardStack::fadeMs);
    QVERIFY(card->isVisible());
    QVERIFY(windowInfo(*card).contains("Map State: IsViewable"));
    stack.dismiss(card);
    // Dismissed for good, the card is unmapped once its fade is over.
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*card).contains("Map State: IsUnMapped"), 20000);
}

void X11OverlaysTest::foldTabTakesClicksOnlyWhereDrawn()
{
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    CardStack& stack = surface.stack();
    // 500 px from 34 end at 534, so a second card of 400 would reach 944 on a screen 900 high. It
    // folds and the tab appears.
    present(stack, NotchStack::Slot::Talk, 500);
    QWindow* folded = present(stack, NotchStack::Slot::Notice, 400);
    QWindow* tab = stack.control(CardStack::Control::FoldTab);
    QVERIFY(tab);
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*tab).contains("Map State: IsViewable"), 20000);

    // A click on the tab's clear corner reaches the window beneath.
    QWindow beneath;
    // Bypassing the window manager keeps this window unframed and exactly where it is put.
    beneath.setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    beneath.setGeometry(tab->geometry().adjusted(-20, 0, 20, 40));
    beneath.show();
    QTRY_VERIFY_WITH_TIMEOUT(beneath.isExposed(), 20000);
    // The new window came up on top, so the tab has to be raised again before the pointer can tell
    // them apart.
    tab->raise();
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(tab->winId(), beneath.winId()), 20000);
    const auto windowAt = [](QPoint point) {
        // xdotool names the window the server finds under the pointer. That search follows input
        // shapes, so it tells where a click would go.
        return server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                       QString::number(point.y()), QStringLiteral("getmouselocation")});
    };
    // The tab is 400 by 52: (4, 48) lies in its empty lower left corner, and (200, 20) in the
    // middle of what is drawn.
    const QByteArray corner = windowAt(tab->geometry().topLeft() + QPoint(4, 48));
    QVERIFY2(corner.contains("window:" + QByteArray::number(qulonglong(beneath.winId()))), corner.constData());
    const QByteArray pill = windowAt(tab->geometry().topLeft() + QPoint(200, 20));
    QVERIFY2(pill.contains("window:" + QByteArray::number(qulonglong(tab->winId()))), pill.constData());
    stack.dismiss(folded);
}

void X11OverlaysTest::withoutCompositorMarksAreCutToTheirDrawing()
{
    platform::X11OverlayShaping shaping;
    // Without a compositor clear pixels cannot blend with what lies beneath, so the window itself
    // has to be cut to its drawing.
    QVERIFY(!shaping.compositing());
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return true; }, [] { return true; }, {}, {}, {}, {}, {}, {}, nullptr});
    surface.marks().start();
    surface.drops().start();
    QCOMPARE(surface.marks().marks().size(), size_t(1));
    QCOMPARE(surface.drops().panels().size(), size_t(1));
    QWindow& marks = *surface.marks().marks().front().window;
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(marks).contains("Map State: IsViewable"), 20000);
    // Far from the pointer: only the short line is drawn.
    surface.marks().track(QPoint(100, 800));
    QTRY_VERIFY_WITH_TIMEOUT(!shapeRegion(marks).isEmpty(), 20000);
    // Waits for the resting shape before it is kept for comparison; it must be shorter than the
    // window.
    QTRY_VERIFY_WITH_TIMEOUT(shapeRegion(marks).boundingRect().height() < marks.height(), 20000);
    const QRect far = shapeRegion(marks).boundingRect();
    // Near it, more is drawn, and the cut follows.
    surface.marks().track(QPoint(720, 5));
    // Growth in either direction will do, as the check is that the cut follows the drawing and not
    // how it grows.
    QTRY_VERIFY_WITH_TIMEOUT(shapeRegion(marks).boundingRect().height() > far.height()
                || shapeRegion(marks).boundingRect().width() > far.width(), 20000);
    // Even when drawn larger the cut must not fall back to the whole rectangle.
    QVERIFY(shapeRegion(marks) != QRegion(QRect(QPoint(0, 0), marks.size())));
    // The drop panel shows only while a drag may drop.
    QWindow& drop = *surface.drops().panels().front().window;
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(drop).contains("Map State: IsViewable"), 20000);
    // Mapped but with an empty bounding shape, so nothing of it is on the screen.
    QTRY_COMPARE_WITH_TIMEOUT(inputRectangles(drop, XCB_SHAPE_SK_BOUNDING), 0, 20000);
    surface.drops().dragStarted();
    // Armed, it is drawn as the notch it covers: its rounded outline.
    QTRY_VERIFY_WITH_TIMEOUT(shapeRegion(drop).contains(QPoint(drop.width() / 2, drop.height() / 2)), 20000);
    // The lowest right pixel lies outside the rounded corner.
    QVERIFY(!shapeRegion(drop).contains(QPoint(drop.width() - 1, drop.height() - 1)));
}

void X11OverlaysTest::dragFromAnotherProgramOpensTheNotch_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Two toolkits, because each has its own code for the X drag protocol.
    QTest::newRow("from a Qt program") << vimsel::test::builtFile("DRAG_SOURCE") << QStringList();
    QTest::newRow("from a GTK program") << QStringLiteral("/usr/bin/python3") << QStringList{vimsel::test::projectFile(QStringLiteral("tests/support/GtkDragSource.py"))};
}

void X11OverlaysTest::dragFromAnotherProgramOpensTheNotch()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    platform::X11PointerWatch pointer;
    QVERIFY(pointer.start());
    platform::X11DragWatch drags;
    QVERIFY(drags.available());
    // Counts drag starts, so that the end of the test can show no further one was seen.
    QSignalSpy started(&drags, &platform::DragWatch::dragStarted);
    QList<QList<QUrl>> dropped;
    int pops = 0;
    NotchSurface surface({&m_engine, &pointer, &drags, [] { return true; }, {},
                          [&](const QList<QUrl>& files) { dropped << files; }, [&] { ++pops; }, {}, {}, {}, {}, nullptr});
    surface.drops().start();
    QWindow& panel = *surface.drops().panels().front().window;
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(panel).contains("Map State: IsViewable"), 20000);

    // The files are not created; only their addresses travel with the drag. The space in the first
    // name checks that encoding is undone on arrival.
    const QStringList files{m_dir.filePath("first notes.txt"), m_dir.filePath("second.pdf")};
    QProcess source;
    // Error output is merged in, so a source that fails to start shows its reason when the wait
    // below runs out.
    source.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    connect(&source, &QProcess::readyRead, &source, [&] { said += source.readAll(); });
    source.start(program, arguments + files);
    QVERIFY(source.waitForStarted(5000));
    // The source has to say it is ready before the press, or the button would go down with no
    // window under it.
    QTRY_VERIFY2_WITH_TIMEOUT(said.contains("ready"), said.constData(), 10000);
    moveTo(200, 400);
    QTest::qWait(100);
    button(true);
    // A short pull with the button held, far enough for the source to take it as a drag and not as
    // a click.
    glide(QPoint(200, 400), QPoint(230, 380));
    // The panel has to accept the mouse before the pointer gets there, or the drag would pass
    // through to the window beneath.
    QTRY_VERIFY_WITH_TIMEOUT(surface.drops().takingMouse(), 5000);
    // 720 is the screen's middle and 12 is half of the notch's 24 px.
    glide(QPoint(230, 380), QPoint(720, 12));
    // Gives both programs time to agree on the drop before the button goes up.
    QTest::qWait(200);
    button(false);
    // The notch lit up for the files, and both arrive in order.
    QTRY_VERIFY_WITH_TIMEOUT(said.contains("done"), 10000);
    QCOMPARE(pops, 1);
    QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, 5000);
    QCOMPARE(dropped.first(), (QList<QUrl>{QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])}));
    // Later clicks on the notch reach what lies beneath.
    QTRY_VERIFY_WITH_TIMEOUT(!surface.drops().takingMouse(), 5000);
    QCOMPARE(inputRectangles(panel), 0);

    // Our own selection owner is no drag of another program.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, 13, "XdndSelection"), nullptr);
    // Taking this selection is how a drag source announces itself. Here the owner is a window of
    // this program, so the watch has to stay quiet.
    xcb_set_selection_owner(connection(), panel.winId(), atom->atom, XCB_CURRENT_TIME);
    xcb_flush(connection());
    std::free(atom);
    const int before = started.count();
    QTest::qWait(200);
    QCOMPARE(started.count(), before);
    QVERIFY(!surface.drops().takingMouse());

    source.kill();
    source.waitForFinished(3000);
}

void X11OverlaysTest::keyCardsAreOnEveryDesktopAndOffTheTaskbar()
{
    platform::X11OverlayShaping shaping;
    KeyCardDesktops desktops(shaping);
    // Installed on the application, the filter sees the events of its windows and can act on a
    // card as it is shown.
    qGuiApp->installEventFilter(&desktops);
    const auto properties = [](QWindow& window) {
        return server->run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                     QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_STATE")});
    };
    const auto pinned = [](const QByteArray& shown) {
        // 4294967295 is the largest 32-bit number, which window managers read as "on all
        // desktops".
        return shown.contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295") && shown.contains("_NET_WM_STATE_SKIP_TASKBAR")
            && shown.contains("_NET_WM_STATE_SKIP_PAGER") && shown.contains("_NET_WM_STATE_ABOVE");
    };
    // The last argument makes it a card that takes the keyboard, and such a card is left to the
    // window manager.
    NotchCardPanel card(m_engine, QUrl::fromLocalFile(m_dir.filePath("Card.qml")), {}, true);
    // Shown twice: the window manager drops the states of a withdrawn window.
    for (int round = 0; round < 2; ++round) {
        card.show();
        QTRY_VERIFY_WITH_TIMEOUT(windowInfo(card).contains("Map State: IsViewable"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(pinned(properties(card)), properties(card).constData(), 10000);
        card.hide();
        QTRY_VERIFY_WITH_TIMEOUT(windowInfo(card).contains("Map State: IsUnMapped"), 20000);
    }
    // A window already managed is pinned through the window manager.
    QWindow managed;
    managed.setGeometry(300, 300, 200, 100);
    managed.show();
    QTRY_VERIFY_WITH_TIMEOUT(managed.isExposed(), 20000);
    // Shows that the window starts on a single desktop, so the change further down comes from the
    // call.
    QVERIFY(!properties(managed).contains("4294967295"));
    shaping.keepOnAllDesktops(managed.winId());
    QTRY_VERIFY2_WITH_TIMEOUT(properties(managed).contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295")
                                  && properties(managed).contains("_NET_WM_STATE_SKIP_TASKBAR"),
                              properties(managed).constData(), 10000);
    // Cards that bypass the window manager are left alone.
    NotchCardPanel overlay(m_engine, QUrl::fromLocalFile(m_dir.filePath("Card.qml")), {});
    overlay.show();
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(overlay).contains("Map State: IsViewable"), 20000);
    QVERIFY(!properties(overlay).contains("SKIP_TASKBAR"));
    qGuiApp->removeEventFilter(&desktops);
}

void X11OverlaysTest::clearedCardsLeaveNothingAtTheTop_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// Read on the screen: once Esc has cleared the cards, neither they nor
// "Clear all" are left drawn under the notch.
void X11OverlaysTest::clearedCardsLeaveNothingAtTheTop()
{
    QFETCH(bool, compositor);
    // The shared object and not a new one, because this is the one the panels follow.
    platform::X11OverlayShaping& shaping = *m_shaping;
    if (compositor) {
        QVERIFY(server->startCompositor());
        // The panels must know about the compositor before they are shown, or the row would test
        // the other way of drawing.
        QTRY_VERIFY_WITH_TIMEOUT(shaping.compositing(), 10000);
    }
    // One flat colour over the whole screen, so that a pixel of any other colour is something left
    // over.
    test::SolidBackdrop backdrop(QColor(40, 140, 90), QRect(0, 0, 1440, 900));
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop, 30000));
    // (720, 60) is a spot the first card will cover, since cards begin at 34. Its colour has to be
    // the backdrop's beforehand.
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(QPoint(720, 60)), backdrop.colour().rgb(), 20000);

    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    CardStack& stack = surface.stack();
    QList<QWindow*> cards;
    for (const NotchStack::Slot slot : {NotchStack::Slot::Talk, NotchStack::Slot::Notice}) {
        m_panels.push_back(std::make_unique<NotchCardPanel>(m_engine, QUrl::fromLocalFile(m_dir.filePath("Card.qml")),
                                                            QVariantMap{}));
        QWindow* card = m_panels.back().get();
        // The clear action dismisses its own card; clearAll() relies on it to empty the stack.
        stack.present(card, slot, QStringLiteral("Card"), [&stack, card] { stack.dismiss(card); }, QSizeF(400, 100));
        cards << card;
    }
    stack.relayout(false);
    QTRY_VERIFY_WITH_TIMEOUT(stack.showsClearAll(), 20000);
    QWindow* clear = stack.control(CardStack::Control::ClearAll);
    QVERIFY(clear);
    QTRY_VERIFY_WITH_TIMEOUT(windowInfo(*clear).contains("Map State: IsViewable"), 20000);
    const QPoint drawn = cards.first()->geometry().center();
    // Proves that a drawn card can be seen at this point. Without it the last check could pass
    // with nothing ever shown.
    QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(drawn) != backdrop.colour().rgb(), 20000);

    stack.clearAll();
    QList<QPoint> top;
    // A grid of 35 rows and 31 columns. It covers the cards at x 520 to 920 with 100 px on either
    // side, and goes well below the button under them.
    for (int y = 2; y < 420; y += 12)
        for (int x = 420; x <= 1020; x += 20)
            top << QPoint(x, y);
    // The grid is read afresh on each try, so the fade may run its course, but within five seconds
    // no point may differ.
    QTRY_VERIFY2_WITH_TIMEOUT(test::pointsNotShowing(top, backdrop.colour()).isEmpty(),
                              qPrintable(test::pointsNotShowing(top, backdrop.colour())), 5000);
}

int main(int argc, char** argv)
{
    // Passing the address of the shared pointer is what lets the helpers above reach the private
    // server.
    return test::runOnPrivateDesktop<X11OverlaysTest, QGuiApplication>(argc, argv, {}, &server);
}

#include "tst_x11overlays.moc"
