// Board panels on a real X server with a window manager, without and with
// a compositor: the focused window stays focused, clicks in the clear margin
// reach the window beneath, the screen shows the paper and not the margin,
// a drag on the tape moves the panel, and a close unmaps it after the fade.
// A model board shows its title on a white capsule, no dark rim at its
// rounded corners, and its backdrop under the pointer when it hovers over
// the model itself: with the pointer away the windows beneath show around
// the model, with a compositor or without.

#include "BelowWindow.h"
#include "FakeClock.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "boards/BoardPanels.h"
#include "boards/BoardViewModel.h"
#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/overlay/X11OverlayShaping.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

test::XServer* server = nullptr;
const QColor belowColor(0x33, 0x66, 0x99);

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's shape of that kind as the X server holds it.
QRegion shape(QWindow& window, xcb_shape_sk_t kind)
{
    QRegion all;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection(), xcb_shape_get_rectangles(connection(), window.winId(), kind), nullptr);
    if (!reply)
        return all;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        all += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return all;
}

QRect united(QWindow& window, xcb_shape_sk_t kind)
{
    return shape(window, kind).boundingRect();
}

void xdotool(const QStringList& arguments)
{
    server->run(QStringLiteral("xdotool"), arguments);
}

void click(QPoint at)
{
    test::clickAt(*server, at);
}

QByteArray activeWindow()
{
    return test::activeWindow(*server);
}

const char* boardJSON = R"({"id":"x","title":"Plan","items":[{"text":"A board on the screen."}]})";

} // namespace

class BoardsX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void withoutACompositor() { run(false); }
    void withACompositor() { run(true); }

private:
    void run(bool composited);
    // Each on the display `run` set up, over its window beneath.
    void model(bool composited, platform::X11OverlayShaping& shaping, test::BelowWindow& below);
    void wheel(platform::X11OverlayShaping& shaping, test::BelowWindow& below);
};

void BoardsX11Test::run(bool composited)
{
    if (composited) {
        QVERIFY(server->startCompositor());
    }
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
    BoardPanels::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    BoardPanels boards(services);
    QVERIFY(boards.show(QString::fromUtf8(boardJSON), QRectF(0, 0, 1440, 900), 1));
    QWindow* panel = boards.panel(QStringLiteral("x"));
    QVERIFY(panel);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
    const QRect paper = boards.view(QStringLiteral("x"))->paper().toRect();
    const QPoint origin = panel->position();

    // The paper takes clicks; the clear margin does not, once shaped.
    const auto shaped = [&] {
        const QRect input = united(*panel, XCB_SHAPE_SK_INPUT);
        return input.contains(paper.center()) && input.bottom() < paper.bottom() + 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shaped(), 20000);
    const QRect input = united(*panel, XCB_SHAPE_SK_INPUT);
    const QRect bounding = united(*panel, XCB_SHAPE_SK_BOUNDING);
    if (composited)
        QCOMPARE(bounding, QRect(QPoint(), panel->size()));
    else
        QCOMPARE(bounding, input);

    // The screen shows the paper where it is and the window beneath in the
    // margin under it.
    const QPoint paperPoint = origin + QPoint(paper.left() + 24, paper.bottom() - 6);
    const QPoint marginPoint = origin + QPoint(paper.center().x(), paper.bottom() + 40);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(paperPoint), Qt::white, 12), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(marginPoint), belowColor, 40), 5000);

    // Clicks: the margin's reaches the window beneath; the paper's does not,
    // and neither takes the focus.
    click(marginPoint);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 5000);
    click(origin + paper.center());
    QVERIFY(test::clicksDelivered(*server, below, marginPoint));
    QCOMPARE(below.presses, 1);
    QCOMPARE(activeWindow(), belowId);

    // A drag on the tape moves the panel with the pointer.
    const QPoint tape = origin + boards.view(QStringLiteral("x"))->tapeRect().center().toPoint();
    xdotool({QStringLiteral("mousemove"), QString::number(tape.x()), QString::number(tape.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(100);
    for (int step = 1; step <= 5; ++step) {
        xdotool({QStringLiteral("mousemove"), QString::number(tape.x() + 20 * step),
                 QString::number(tape.y() + 10 * step)});
        QTest::qWait(30);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(panel->position(), origin + QPoint(100, 50), 5000);
    QCOMPARE(activeWindow(), belowId);

    // A close unmaps the panel once its fade is over.
    QPointer<QWindow> closing(panel);
    boards.close(QStringLiteral("x"));
    QCOMPARE(boards.openCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 5000);
    model(composited, shaping, below);
    wheel(shaping, below);
    OverlayPresenter::install(nullptr);
    if (composited)
        server->stopCompositor();
}

void BoardsX11Test::model(bool composited, platform::X11OverlayShaping& shaping, test::BelowWindow& below)
{
    QQmlEngine engine;
    BoardPanels::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    BoardPanels boards(services);
    QVERIFY(boards.show(QStringLiteral(R"({"id":"m","title":"Lamp","items":[{"model":{"parts":[)"
                                       R"({"name":"shade","shape":"box","size":[1,1,1],"color":"red"}]}}]})"),
                        QRectF(0, 0, 1440, 900), 1));
    QWindow* panel = boards.panel(QStringLiteral("m"));
    BoardViewModel* view = boards.view(QStringLiteral("m"));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 5000);
    const QPoint origin = panel->position();

    // The title's capsule is white beside its text.
    const QRectF chip = view->titleChip();
    QVERIFY(!chip.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        test::nearColor(test::screenPixel(origin + QPoint(int(chip.left() + 6), int(chip.center().y()))), Qt::white, 8),
        5000);
    // The corners: the window beneath, the backdrop or a blend, never dark.
    const QImage corner =
        QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), 26, 26).toImage();
    int darkest = 255;
    for (int y = 0; y < corner.height(); ++y)
        for (int x = 0; x < corner.width(); ++x)
            darkest = std::min(darkest, corner.pixelColor(x, y).lightness());
    QVERIFY2(darkest > 80, qPrintable(QString::number(darkest)));

    // With the pointer away the window beneath shows around the model, and
    // the model itself shows.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1400"), QStringLiteral("880")});
    QTRY_VERIFY_WITH_TIMEOUT(!view->hover(), 5000);
    const QPoint backdrop = origin + QPoint(10, panel->height() / 2);
    const QPoint onModel = origin + QPoint(panel->width() / 2, panel->height() / 2);
    const auto modelShows = [&] {
        const QColor pixel = test::screenPixel(onModel);
        return pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(modelShows(), qPrintable(test::screenPixel(onModel).name()), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(test::nearColor(test::screenPixel(backdrop), belowColor, 24),
                              qPrintable(test::screenPixel(backdrop).name()), 5000);
    // Over the model the backdrop comes: blended where a compositor blends
    // it, opaque where nothing does.
    xdotool({QStringLiteral("mousemove"), QString::number(onModel.x()), QString::number(onModel.y())});
    QTRY_VERIFY_WITH_TIMEOUT(view->hover(), 5000);
    if (composited)
        QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(backdrop).lightness() > belowColor.lightness() + 40, 5000);
    else
        QTRY_VERIFY2_WITH_TIMEOUT(test::nearColor(test::screenPixel(backdrop), QColor(0xFB, 0xFB, 0xF8), 8),
                                  qPrintable(test::screenPixel(backdrop).name()), 5000);
    QVERIFY(modelShows());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1400"), QStringLiteral("880")});
    QTRY_VERIFY_WITH_TIMEOUT(!view->hover(), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(test::nearColor(test::screenPixel(backdrop), belowColor, 24),
                              qPrintable(test::screenPixel(backdrop).name()), 5000);
    QVERIFY(modelShows());

    // Settled after the hover: the backdrop's fade is over and frames were
    // shaped since. The backdrop is out of both shapes: no pixel of the
    // panel is black, and a click beside the model reaches the window beneath.
    QTRY_VERIFY_WITH_TIMEOUT(view->backdropOpacity(0) < 0.02, 5000);
    QSignalSpy shapedSince(&static_cast<NotchCardPanel*>(panel)->presenter(), &OverlayPresenter::reshaped);
    for (int frame = 1; frame <= 3; ++frame) {
        static_cast<QQuickWindow*>(panel)->update();
        QTRY_VERIFY_WITH_TIMEOUT(shapedSince.size() >= frame, 10000);
    }
    QVERIFY(!shape(*panel, XCB_SHAPE_SK_INPUT).contains(backdrop - origin));
    if (!composited)
        QVERIFY(!shape(*panel, XCB_SHAPE_SK_BOUNDING).contains(backdrop - origin));
    // (The model's rim may leave a stray pixel as it turns; a black patch is
    // what nothing was drawn on.)
    const QImage seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), panel->width(), panel->height())
                            .toImage();
    const auto isBlack = [&seen](int x, int y) {
        const QColor pixel = seen.pixelColor(x, y);
        return std::max({pixel.red(), pixel.green(), pixel.blue()}) < 20;
    };
    int patches = 0;
    for (int y = 0; y + 2 < seen.height(); ++y) {
        for (int x = 0; x + 2 < seen.width(); ++x) {
            bool all = true;
            for (int dy = 0; dy < 3 && all; ++dy)
                for (int dx = 0; dx < 3 && all; ++dx)
                    all = isBlack(x + dx, y + dy);
            patches += all ? 1 : 0;
        }
    }
    QVERIFY2(patches == 0, qPrintable(QStringLiteral("%1 black patches").arg(patches)));
    const int presses = below.presses;
    click(backdrop);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, presses + 1, 5000);
    QPointer<QWindow> closing(panel);
    boards.close(QStringLiteral("m"));
    QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 5000);
}

// A real wheel over a board too tall for the screen scrolls its paper inside
// the panel, to the end and back, and reaches no window beneath.
void BoardsX11Test::wheel(platform::X11OverlayShaping& shaping, test::BelowWindow& below)
{
    const int presses = below.presses;
    QQmlEngine engine;
    BoardPanels::Services services;
    services.engine = &engine;
    services.shaping = &shaping;
    // The board's writing moves only when the test says.
    test::FakeClock clock;
    services.clock = &clock;
    services.environment.writing.clock = &clock;
    BoardPanels boards(services);
    QJsonArray items;
    for (int i = 0; i < 8; ++i)
        items.append(QJsonObject{{"text", QStringLiteral("Line %1 of the board, written in. ").arg(i).repeated(8)}});
    const QJsonObject tall{{"id", "t"}, {"title", "Tall"}, {"items", items}};
    QVERIFY(boards.show(QString::fromUtf8(QJsonDocument(tall).toJson(QJsonDocument::Compact)),
                        QRectF(0, 0, 1440, 700), 1));
    QWindow* panel = boards.panel(QStringLiteral("t"));
    BoardViewModel* view = boards.view(QStringLiteral("t"));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
    QVERIFY(!view->scrollBar().isEmpty());
    const double hidden = std::ceil(view->panelHeight() * view->fit()) - panel->height();
    QVERIFY(hidden > 0);

    // What the screen shows of the panel: the paper's lines move with the
    // wheel and come back with it.
    const QRect onScreen = panel->geometry();
    const auto shown = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
            .toImage();
    };
    const QPoint onPaper = onScreen.center();
    xdotool({QStringLiteral("mousemove"), QString::number(onPaper.x()), QString::number(onPaper.y())});
    // Every line written in: the writing is over once two frames drawn
    // after the clock moved on show the same dark text.
    auto* quick = qobject_cast<QQuickWindow*>(panel);
    QVERIFY(quick);
    QTRY_VERIFY_WITH_TIMEOUT(view->panelDrawn(), 5000);
    std::atomic_bool synced{false}, swapped{false};
    connect(quick, &QQuickWindow::afterSynchronizing, quick, [&] { synced = true; }, Qt::DirectConnection);
    connect(quick, &QQuickWindow::frameSwapped, quick, [&] { swapped = synced.load(); }, Qt::DirectConnection);
    const auto inked = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 90;
        }
        return dark > 200;
    };
    QImage before;
    const auto written = [&] {
        clock.advance(600);
        synced = false;
        swapped = false;
        quick->update();
        if (!QTest::qWaitFor([&] { return swapped.load(); }, 5000))
            return false;
        const QImage now = shown();
        const bool same = now == before && inked(now);
        before = now;
        return same;
    };
    QTRY_VERIFY_WITH_TIMEOUT(written(), 20000);
    const auto turn = [&](const char* button) {
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("60"), QStringLiteral("--delay"),
                 QStringLiteral("5"), QString::fromLatin1(button)});
    };
    // Wheel steps still coming in at an end move the paper past it and back
    // while the screen is read: each picture is taken once, and the first
    // that shows the paper moved, then back, answers.
    turn("5");
    QTRY_COMPARE_WITH_TIMEOUT(view->scroll(), hidden, 10000);
    QVERIFY(QTest::qWaitFor([&] { return shown() != before; }, 20000));
    turn("4");
    QTRY_COMPARE_WITH_TIMEOUT(view->scroll(), 0.0, 10000);
    QVERIFY(QTest::qWaitFor([&] { return shown() == before; }, 20000));
    QCOMPARE(below.presses, presses);

    QPointer<QWindow> closing(panel);
    boards.close(QStringLiteral("t"));
    QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 5000);
}

int main(int argc, char** argv)
{
    // The model board draws in 3-D, which needs the graphics stack.
    return test::runOnPrivateDesktop<BoardsX11Test, QGuiApplication>(argc, argv,
                                                                    test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_boardsx11.moc"
