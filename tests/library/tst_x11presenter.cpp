/*
 * Runs a Presenter on a private X desktop and judges it by grabbed screen pixels, by real input
 * from xdotool and by fakes that record their calls. One presenter is built in initTestCase and
 * shared by the tests, with its services pointing at members of the test class. Board tests go in
 * through present() and must end with the backdrop gone and the panel hidden, or the next one
 * starts from a dirty screen. The close callbacks close nothing: they append to a list the tests
 * compare.
 */
#include "FakeBoards.h"
#include "FakeSketches.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "TestPaths.h"
#include "XServer.h"

#include "library/presenter/Presenter.h"
#include "platform/Clock.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Registers the statically linked QML module, so that the engine can resolve it when the presenter
// loads its items.
Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Set through main(); initTestCase checks it before a test uses it.
XServer* g_server = nullptr;

// A board panel as the boards area would show it: a plain red window.
class BoardPanel final : public QRasterWindow {
protected:
    // One flat colour over the whole window, so a red pixel at its centre proves that nothing
    // covers the panel there.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red); }
};

// Window 0 is the root, so the grab holds other programs' windows and the compositor's blending
// too. Each call copies the whole screen.
QColor pixelAt(QPoint point)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return shot.pixelColor(point);
}

// The default of 6 is tight enough to tell the paper from white: their blue channels, 248 and 255,
// are 7 apart.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The source ID has to be B1, the one board for which the panel service returns a window.
LibraryItem boardItem()
{
    LibraryItem item;
    item.id = QStringLiteral("5B1C2F0E-8D3A-4A61-9C2E-0F6A1B2C3D4E");
    item.kind = QLatin1String(LibraryItem::board);
    item.sourceID = QStringLiteral("B1");
    item.title = QStringLiteral("Plan");
    item.payload = FakeBoardManager::json(QStringLiteral("B1"), QStringLiteral("Plan"));
    return item;
}

} // namespace

class TestX11Presenter : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    platform::X11OverlayShaping m_shaping;
    platform::X11PointerWatch m_pointer;
    FakeBoardManager m_boards;
    FakeSketchManager m_sketches;
    BoardPanel m_panel;
    // One entry for each close request, such as "board B1", in the order they came.
    QStringList m_closed;
    // Declared last so that it is destroyed first, while the engine, fakes and watches it points
    // to are still alive.
    std::unique_ptr<Presenter> m_presenter;

    QRectF display() const { return QRectF(QGuiApplication::primaryScreen()->geometry()); }
    // The backdrop can be null, which counts as not shown.
    bool backdropShown() const { return m_presenter->backdrop() && m_presenter->backdrop()->isVisible(); }

    // Raises the item and leaves m_closed empty, so that a test then sees only what ending the
    // presentation closes. The panel gets its size first, because its place is worked out from it.
    // A failed check returns from this helper only, not from the calling test.
    void present(const LibraryItem& item)
    {
        m_panel.resize(700, 500);
        m_panel.show();
        m_closed.clear();
        m_presenter->present(item, true);
        // An open board is closed first, to be built in again.
        QCOMPARE(m_closed, QStringList{"board B1"});
        m_closed.clear();
        QVERIFY(QTest::qWaitForWindowExposed(m_presenter->backdrop()));
        // Lets the screen settle before callers sample pixels or send input.
        QTest::qWait(400);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        QVERIFY(m_shaping.available());
        QVERIFY(m_pointer.start());
        // Bypassing the window manager keeps it from moving or framing the panel, so its position
        // is exactly the one the presenter gave it.
        m_panel.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        Presenter::Services services;
        services.engine = &m_engine;
        services.boards = &m_boards;
        services.sketches = &m_sketches;
        services.pointer = &m_pointer;
        services.shaping = &m_shaping;
        services.clock = &platform::Clock::system();
        services.displayUnderPointer = [this] { return display(); };
        services.panel = [this](QString kind, QString id) -> QWindow* {
            return kind == QLatin1String(LibraryItem::board) && id == QLatin1String("B1") ? &m_panel : nullptr;
        };
        services.closeBoard = [this](QString id) { m_closed << QStringLiteral("board ") + id; };
        services.closeSketch = [this](QString id) { m_closed << QStringLiteral("sketch ") + id; };
        m_presenter = std::make_unique<Presenter>(services);
    }

    void zoomAndPlacement_data()
    {
        // Two rows reach a zoom of 1.5; the 1,000 point screen gets 700 / 520, about 1.35. An
        // empty rectangle must still give usable numbers, a width of 544 and a zoom of 1.
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<double>("regular");
        QTest::addColumn<double>("zoom");
        QTest::newRow("1,512 points") << QRectF(0, 0, 1512, 982) << 544.0 << 1.5;
        QTest::newRow("1,000 points") << QRectF(0, 0, 1000, 700) << 520.0 << 700.0 / 520.0;
        QTest::newRow("2,560 points") << QRectF(0, 0, 2560, 1440) << 760.0 << 1.5;
        QTest::newRow("no size") << QRectF() << 544.0 << 1.0;
    }
    void zoomAndPlacement()
    {
        QFETCH(QRectF, screen);
        QFETCH(double, regular);
        QFETCH(double, zoom);
        QCOMPARE(Presenter::regularBoardWidth(screen), regular);
        QCOMPARE(Presenter::boardZoom(screen), zoom);
        // Centred, but never closer than 24 points to the bottom edge.
        const QRectF small(100, 0, 1000, 700);
        // x is 100 + (1000 - 400) / 2 = 400 and y is (700 - 300) / 2 = 200. At a height of 690,
        // centring would leave 5 points below, so y becomes 700 - 24 - 690 = -14 and the top runs
        // off the screen.
        QCOMPARE(Presenter::raisedOrigin(small, QSizeF(400, 300)), QPointF(400, 200));
        QCOMPARE(Presenter::raisedOrigin(small, QSizeF(400, 690)), QPointF(400, -14));
    }

    void presentsABoardAboveTheBackdrop()
    {
        // The fake is shared by the tests, so the count is compared with what it was before.
        const qsizetype shows = m_boards.shows.size();
        present(boardItem());
        QCOMPARE(m_boards.shows.size(), shows + 1);
        QCOMPARE(m_boards.shows.last().zoom, Presenter::boardZoom(display()));
        QCOMPARE(m_presenter->presented(), (Presenter::Presented{QStringLiteral("board"), QStringLiteral("B1")}));
        // On the 1512 by 982 screen this is x = 406 and y = 241.
        QCOMPARE(m_panel.position(), Presenter::raisedOrigin(display(), QSizeF(700, 500)).toPoint());

        // The real screen: paper around the panel, the panel on top, the hint chip white.
        QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(QPoint(40, int(display().height()) - 40)), QColor(251, 251, 248)), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(m_panel.geometry().center()), Qt::red), 5000);
        QVERIFY(near(pixelAt(QPoint(int(display().width()) - 40, 64)), Qt::white));

        // A click anywhere on the backdrop ends it and closes what it showed.
        g_server->run(QStringLiteral("xdotool"), {"mousemove", "30", "300", "click", "1"});
        // The click at 30, 300 falls left of the panel, which starts at x = 406.
        QTRY_VERIFY_WITH_TIMEOUT(!backdropShown(), 5000);
        QCOMPARE(m_closed, QStringList{"board B1"});
        QVERIFY(!m_presenter->presented());
        // The recorded close left the window open, so the test hides it itself.
        m_panel.hide();
    }

    void escapeEndsItWhileAnotherAppIsActive()
    {
        QProcess other;
        other.start(vimsel::test::builtFile("LESSON_WINDOW"), {QStringLiteral("--class"), QStringLiteral("OtherApp")});
        // The first output is taken as the sign that the other program's window is up.
        QVERIFY(other.waitForReadyRead(20000));
        const QByteArray id = g_server->run(QStringLiteral("xdotool"), {"search", "--class", "OtherApp"}).trimmed();
        QVERIFY(!id.isEmpty());
        present(boardItem());
        // The search can print several window ids, one to a line; the last is used. --sync waits
        // until the window is active, so the key press cannot come too early.
        g_server->run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::fromLatin1(id.split('\n').last())});
        QCOMPARE(g_server->run(QStringLiteral("xdotool"), {"getactivewindow"}).trimmed(), id.split('\n').last());
        // The key goes to the other program's window, so the backdrop has to end without having
        // the keyboard focus.
        g_server->run(QStringLiteral("xdotool"), {"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!backdropShown(), 5000);
        QCOMPARE(m_closed, QStringList{"board B1"});
        other.kill();
        other.waitForFinished();
        m_panel.hide();
    }

    void blendsOverWhatIsBeneathWithACompositor()
    {
        QVERIFY(g_server->startCompositor());
        // The presenter asks the same shaping object, so it must have noticed the compositor
        // before the board is raised.
        QTRY_VERIFY_WITH_TIMEOUT(m_shaping.compositing(), 10000);
        present(boardItem());
        // At full opacity 0.96 x 251 gives 241 and 0.96 x 248 gives 238. A tolerance of 8 accepts
        // red up to 249, so opaque paper at 251 would not pass.
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->backdrop()->opacity(), 1.0, 5000);
        // 0.96 of the paper over the dark root window.
        QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(QPoint(40, int(display().height()) - 40)), QColor(241, 241, 238), 8), 5000);
        m_presenter->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!backdropShown(), 5000);
        // Stopped only once the backdrop is gone, so that the next test starts without a
        // compositor.
        g_server->stopCompositor();
        m_panel.hide();
    }

    void showingInPlaceReplaysASketch()
    {
        LibraryItem item;
        item.kind = QLatin1String(LibraryItem::sketch);
        item.sourceID = QStringLiteral("S1");
        item.title = QStringLiteral("Robot");
        item.payload = QStringLiteral("box()\n\nsphere()");
        // False shows the item in place: no backdrop appears and nothing counts as presented
        // afterwards.
        m_presenter->present(item, false);
        QVERIFY(!backdropShown());
        QCOMPARE(m_sketches.starts.size(), 1);
        QCOMPARE(m_sketches.starts[0].keep, false);
        FakeSketch* sketch = m_sketches.find(QStringLiteral("S1"));
        QVERIFY(sketch);
        QTRY_VERIFY_WITH_TIMEOUT(sketch->finished, 5000);
        // The payload is fed line by line, each with its newline. The empty line is a chunk of its
        // own, and the last line gains the newline the payload lacks.
        QCOMPARE(sketch->fakeRuntime->chunks, (QStringList{"box()\n", "\n", "sphere()\n"}));
        QVERIFY(!m_presenter->presented());
    }
};

// The screen has the size of the first row in zoomAndPlacement_data, so a board here is zoomed by
// 1.5.
int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11Presenter, QGuiApplication>(
        argc, argv, DesktopOptions().withScreen(1512, 982), &g_server);
}

#include "tst_x11presenter.moc"
