/*
 * Checks screen captures and the window list by showing plain coloured windows at known places and
 * reading single pixels back. The program has two roles: with --swatch it is a second process that
 * owns the red window, otherwise it runs the cases on a private desktop and starts that second
 * process itself. Two processes are needed because captures leave windows out by process id.
 * initTestCase() lays the windows out once, blue and yellow over red and green apart, and the
 * cases that follow depend on that layout and on green having been raised last.
 */
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "platform/capture/X11ScreenCapture.h"
#include "platform/windows/X11WindowList.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTest>

using namespace vimsel;
using platform::ScreenCapture;

namespace {

// runOnPrivateDesktop() gets the address of this pointer from main(). In the --swatch process it
// stays null.
test::XServer* server = nullptr;

// A window of one colour.
class Swatch : public QRasterWindow {
public:
    explicit Swatch(QColor colour, Qt::WindowFlags flags = {})
        : m_colour(colour)
    {
        setFlags(flags);
    }

protected:
    // Fills the whole window on each repaint, so a sample taken anywhere inside it has exactly the
    // one colour.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), m_colour);
    }

private:
    QColor m_colour;
};

// Turns the asynchronous capture into a plain call by running the event loop until the task is
// done. The request is taken by value, so a case can change its own copy and use it again.
ScreenCapture::Result captured(ScreenCapture& capture, ScreenCapture::Request request)
{
    auto task = capture.capture(std::move(request));
    return QCoro::waitFor(task);
}

QRgb pixel(const platform::ScreenImage& image, int x, int y)
{
    // Assumes four bytes a pixel and rows without padding: in an image 1000 wide, 250,140 is
    // element 140 * 1000 + 250 = 140250. The mask drops the top byte, so expected colours must be
    // masked as well. The coordinates are not checked against the size.
    return reinterpret_cast<const QRgb*>(image.pixels.constData())[y * image.size.width() + x] & 0xffffff;
}

// Every window the cases read is drawn on the screen: the other process's
// red, our island's blue and card's yellow, and our real window's green.
bool swatchesShow()
{
    platform::X11ScreenCapture capture;
    ScreenCapture::Request request;
    request.area = QRect(0, 0, 1000, 800);
    // With size equal to area and the origin at 0,0, pixel coordinates in the image are screen
    // coordinates.
    request.size = request.area.size();
    request.cursor = false;
    const ScreenCapture::Result shot = captured(capture, request);
    const auto rgb = [](Qt::GlobalColor color) { return QColor(color).rgb() & 0xffffff; };
    // The image is tested first, so a failed capture gives false and the caller polls again. The
    // point 110,110 is red because the island starts only at 150,120.
    return shot.image && pixel(*shot.image, 110, 110) == rgb(Qt::red) && pixel(*shot.image, 250, 140) == rgb(Qt::blue)
        && pixel(*shot.image, 275, 300) == rgb(Qt::yellow) && pixel(*shot.image, 700, 575) == rgb(Qt::green);
}

// Paints the screen of the other process (`--swatch`): red at 100,100 400×300.
int runSwatch(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Swatch window(Qt::red);
    // initTestCase() looks for this very title to learn that the window is up.
    window.setTitle(QStringLiteral("other red"));
    window.setGeometry(100, 100, 400, 300);
    window.show();
    return app.exec();
}

} // namespace

class X11ScreenCaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void leavesOutOurPanelsKeepsRealWindows_data();
    void leavesOutOurPanelsKeepsRealWindows();
    void drawsThePointerAndScales();
    void capturesAskedForAreAnsweredWhenTheServiceGoes();
    void windowListMatchesTheWindowManager();

private:
    QProcess m_other;
    std::unique_ptr<Swatch> m_island;
    std::unique_ptr<Swatch> m_card;
    std::unique_ptr<Swatch> m_real;
};

void X11ScreenCaptureTest::initTestCase()
{
    // Starts this same program again. The child inherits the environment, and so opens its window
    // on the same display.
    m_other.setProgram(QCoreApplication::applicationFilePath());
    m_other.setArguments({QStringLiteral("--swatch")});
    m_other.start();
    QVERIFY(m_other.waitForStarted());
    platform::X11WindowList list;
    const auto shown = [&list] {
        const std::vector<platform::WindowList::Window> windows = list.onScreen();
        return std::any_of(windows.begin(), windows.end(),
                           [](const auto& w) { return w.title == QLatin1String("other red"); });
    };
    // Red has to be on the screen before the windows below are shown, so that they come to lie
    // over it.
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);

    // Bypassing the window manager makes these override-redirect windows: they are neither moved
    // nor framed, so their geometry holds to the pixel, and the window manager does not list them.
    const Qt::WindowFlags overlay = Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::Tool
        | Qt::WindowDoesNotAcceptFocus;
    m_island = std::make_unique<Swatch>(Qt::blue, overlay);
    m_island->setGeometry(150, 120, 200, 40);
    m_card = std::make_unique<Swatch>(Qt::yellow, overlay);
    m_card->setGeometry(200, 250, 150, 100);
    m_real = std::make_unique<Swatch>(Qt::green);
    m_real->setGeometry(600, 500, 200, 150);
    m_island->show();
    m_card->show();
    m_real->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_island.get(), 30000));
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get(), 30000));
    QVERIFY(QTest::qWaitForWindowExposed(m_real.get(), 30000));
    // windowListMatchesTheWindowManager() expects this window in front.
    m_real->raise();
    // An exposed window need not have its colour on the screen yet, so the pixels themselves are
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(swatchesShow(), 30000);
}

void X11ScreenCaptureTest::cleanupTestCase()
{
    // The child sits in its event loop with nothing to end it, so it is killed and then reaped
    // before the QProcess is destroyed.
    m_other.kill();
    m_other.waitForFinished();
}

void X11ScreenCaptureTest::leavesOutOurPanelsKeepsRealWindows_data()
{
    QTest::addColumn<QString>("compositor");
    QTest::newRow("no compositor") << QString();
    QTest::newRow("picom") << QStringLiteral("picom");
}

void X11ScreenCaptureTest::leavesOutOurPanelsKeepsRealWindows()
{
    QFETCH(QString, compositor);
    if (!compositor.isEmpty()) {
        if (!server->startCompositor(compositor))
            VIMSEL_MISSING_PREREQUISITE(("no " + compositor).toUtf8());
        // A compositor takes over how windows reach the screen, so the layout is waited for again
        // before anything is compared.
        QTRY_VERIFY_WITH_TIMEOUT(swatchesShow(), 30000);
    }
    platform::X11ScreenCapture capture;
    QVERIFY(capture.available());
    // Holds in both rows, so leaving windows out must not depend on a running compositor.
    QVERIFY(capture.composing());

    ScreenCapture::Request request;
    request.area = QRect(0, 0, 1000, 800);
    request.size = request.area.size();
    request.cursor = false;
    // Everything shown as it is.
    ScreenCapture::Result plain = captured(capture, request);
    QVERIFY2(plain.image, qPrintable(plain.error));
    QCOMPARE(pixel(*plain.image, 250, 140), QColor(Qt::blue).rgb() & 0xffffff);
    QCOMPARE(pixel(*plain.image, 275, 300), QColor(Qt::yellow).rgb() & 0xffffff);

    // The pid covers the island, the card and the real window alike; only the id in keepWindows
    // brings the real one back.
    request.leaveOutPid = QCoreApplication::applicationPid();
    request.keepWindows = {quint64(m_real->winId())};
    ScreenCapture::Result shot = captured(capture, request);
    QVERIFY2(shot.image, qPrintable(shot.error));
    const QRgb red = QColor(Qt::red).rgb() & 0xffffff;
    QCOMPARE(pixel(*shot.image, 250, 140), red);   // under the island
    QCOMPARE(pixel(*shot.image, 275, 300), red);   // under the card
    QCOMPARE(pixel(*shot.image, 700, 575), QColor(Qt::green).rgb() & 0xffffff);  // our real window
    // Opaque everywhere, whatever the server left in the pixels' top byte.
    const auto* pixels = reinterpret_cast<const QRgb*>(shot.image->pixels.constData());
    // Looks at all 800,000 pixels directly, because pixel() masks away the very byte in question.
    QVERIFY(std::all_of(pixels, pixels + shot.image->size.width() * shot.image->size.height(),
                        [](QRgb p) { return qAlpha(p) == 255; }));
    QVERIFY(pixel(*shot.image, 280, 370) != QColor(Qt::yellow).rgb());  // below the red window, card gone

    // Without keeping it, our real window goes too.
    request.keepWindows.clear();
    ScreenCapture::Result bare = captured(capture, request);
    QVERIFY(bare.image);
    // What lies behind the green window is not fixed by the test, so only the absence of green is
    // asked for.
    QVERIFY(pixel(*bare.image, 700, 575) != (QColor(Qt::green).rgb() & 0xffffff));
    if (!compositor.isEmpty())
        server->stopCompositor();
}

void X11ScreenCaptureTest::drawsThePointerAndScales()
{
    platform::X11ScreenCapture capture;
    // Puts the pointer in the middle of the area captured below: 300,200 is 100,50 from its corner
    // at 200,150.
    server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
    QTest::qWait(100);
    ScreenCapture::Request request;
    request.area = QRect(200, 150, 200, 100);
    request.size = request.area.size();
    request.cursor = false;
    ScreenCapture::Result without = captured(capture, request);
    request.cursor = true;
    ScreenCapture::Result with = captured(capture, request);
    QVERIFY(without.image && with.image);
    QVERIFY(without.image->pixels != with.image->pixels);

    request.size = QSize(100, 50);
    ScreenCapture::Result small = captured(capture, request);
    QVERIFY(small.image);
    QCOMPARE(small.image->size, QSize(100, 50));
    // 20,000 bytes, which leaves no room for row padding; pixel() counts on the same layout.
    QCOMPARE(small.image->pixels.size(), 100 * 50 * 4);
    QCOMPARE(qAlpha(reinterpret_cast<const QRgb*>(small.image->pixels.constData())[99 * 49]), 255);

    // An area wholly off the screen must give an error text and no image, not an empty picture.
    request.area = QRect(5000, 5000, 10, 10);
    ScreenCapture::Result outside = captured(capture, request);
    QVERIFY(!outside.image);
    QVERIFY(!outside.error.isEmpty());
}

// Captures still on the worker when the service is destroyed finish on
// its connection: each is a picture of the screen, the other process's red
// window in it.
void X11ScreenCaptureTest::capturesAskedForAreAnsweredWhenTheServiceGoes()
{
    auto capture = std::make_unique<platform::X11ScreenCapture>();
    ScreenCapture::Request request;
    request.area = QRect(QPoint(), QGuiApplication::primaryScreen()->size());
    request.size = request.area.size();
    std::vector<QCoro::Task<ScreenCapture::Result>> asked;
    for (int i = 0; i < 8; ++i)
        asked.push_back(capture->capture(request));
    // QCoro tasks start when they are called, so all eight captures have been asked for when the
    // service is destroyed, and none has been waited for.
    capture.reset();
    for (auto& task : asked) {
        const ScreenCapture::Result result = QCoro::waitFor(task);
        QVERIFY2(result.image, qPrintable(result.error));
        // The point 120,120 is inside the red window but left of the island, which starts at x
        // 150.
        QCOMPARE(pixel(*result.image, 120, 120), QColor(Qt::red).rgb() & 0xffffff);
    }
}

void X11ScreenCaptureTest::windowListMatchesTheWindowManager()
{
    platform::X11WindowList list;
    const std::vector<platform::WindowList::Window> windows = list.onScreen();
    // wmctrl -lpG: id, desktop, pid, x, y, width, height, host, title.
    const QList<QByteArray> lines = server->run(QStringLiteral("wmctrl"), {QStringLiteral("-lpG")}).trimmed().split('\n');
    QVERIFY(!lines.isEmpty());
    int matched = 0;
    for (const QByteArray& line : lines) {
        // wmctrl pads its columns, so runs of spaces are collapsed first to keep the field numbers
        // fixed. A title with spaces only adds fields at the end.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        const quint64 id = fields.at(0).toULongLong(nullptr, 16);
        const auto found = std::find_if(windows.begin(), windows.end(), [id](const auto& w) { return w.id == id; });
        QVERIFY2(found != windows.end(), line.constData());
        QCOMPARE(found->pid, fields.at(2).toLongLong());
        // Only the sizes are compared, not the positions.
        QCOMPARE(found->bounds.size(), QSize(fields.at(5).toInt(), fields.at(6).toInt()));
        QCOMPARE(found->layer, 0);
        ++matched;
    }
    // Each id wmctrl printed was found above, so equal counts mean the list holds nothing more,
    // such as the island or the card.
    QCOMPARE(matched, int(windows.size()));
    // Front to back: our real window was raised last.
    QCOMPARE(windows.front().id, quint64(m_real->winId()));
    QVERIFY(list.activeWindow().has_value());
}

int main(int argc, char** argv)
{
    // Decided before anything else, or the child would set up a private desktop of its own instead
    // of drawing on its parent's.
    if (argc > 1 && qstrcmp(argv[1], "--swatch") == 0)
        return runSwatch(argc, argv);
    return test::runOnPrivateDesktop<X11ScreenCaptureTest, QGuiApplication>(argc, argv, {}, &server);
}

#include "tst_x11screencapture.moc"
