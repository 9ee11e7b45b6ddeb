// The job page's panel on a real X server with a window manager: place,
// size, stacking, desktops, typing, and its corners with and without a
// compositor.
#include "PageFixture.h"
#include "Prerequisite.h"
#include "ViewProbe.h"
#include "PrivateDesktop.h"
#include "ScreenPixels.h"
#include "SizedScreen.h"
#include "XServer.h"

#include "jobpage/PageKit.h"
#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/KeyCardDesktops.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "screen/api/ScreenElement.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Exercises the panel as a real top-level window and measures it from outside, through xwininfo,
// xprop, xdotool, xclip and grabbed screen pixels, so a test sees what the X server holds and not
// what Qt believes. The free helpers wrap those tools and reach the desktop through `server`.
// initTestCase builds the shaping and desktop objects once for the whole run, while each page test
// makes its own PageFixture, opens a job's page and waits until it is exposed before measuring.
// The window manager answers in its own time, so outside state is mostly polled, and a fixed wait
// is used where something must not happen.
Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Set through the address that main passes to runOnPrivateDesktop. The helpers below use it
// without a null check, so they may run only inside a test.
XServer* server = nullptr;

// Decimal on purpose: stacking() turns xprop's hex ids into the same form, so ids can be compared
// as strings.
QString windowId(QWindow& window)
{
    return QString::number(window.winId());
}

// xwininfo's absolute place and size of a window.
QRect placeOf(QWindow& window)
{
    const QString info = QString::fromUtf8(server->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId(window)}));
    // A label that is not found gives an empty capture and so 0. A failed xwininfo run therefore
    // reads as an empty rectangle at 0,0, which a polling check simply tries again. The sign is
    // allowed because a window may stand left of or above the origin.
    const auto number = [&info](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// Returns the whole line as xprop prints it, name included, so callers look for a part of it and
// do not compare it whole.
QString xProperty(QWindow& window, const char* name)
{
    return QString::fromUtf8(
        server->run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(window), QString::fromLatin1(name)}));
}

// The managed windows bottom to top.
QStringList stacking()
{
    const QString line = QString::fromUtf8(
        server->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
    // Each hex id becomes decimal text, for example 0x1400007 becomes 20971527. When the property
    // is not set the list is empty, and indexOf then gives -1 for every window.
    QStringList ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = hex.globalMatch(line); it.hasNext();)
        ids.append(QString::number(it.next().captured(0).toULongLong(nullptr, 16)));
    return ids;
}

// The clipboard as another client reads it; our event loop keeps serving
// the selection meanwhile.
QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Waiting in qWait keeps this process answering while xclip asks for the selection. A blocking
    // wait would hang whenever this process owns the clipboard, since xclip could never get its
    // reply.
    QDeadlineTimer deadline(5000);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    // Past the deadline the child is killed and reaped, so no running process is left to the
    // QProcess destructor. What it had written until then is still returned, possibly nothing.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A real click at the middle of `item` of the panel.
void clickOn(QWindow& panel, QQuickItem* item)
{
    // Scene coordinates are added to the window's place on the root as they are, which holds only
    // while one Qt unit is one X pixel.
    const QPoint centre
        = placeOf(panel).topLeft() + item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                            QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Window 0 means the whole screen, so the pixel belongs to whatever is visible there, including a
// window that covers the panel.
QColor rootPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

} // namespace

// Qt Test runs the slots in the order declared here, initTestCase first, and a slot ending in
// _data supplies the rows for its namesake. A test that starts the compositor stops it again at
// its end, because cornersFollowTheCompositor requires that none runs when it begins.
class TestPageWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placeSizeAndDesktops();
    void opensApartFromAShownWindow_data();
    void opensApartFromAShownWindow();
    void opensApartOnEveryScreen_data();
    void opensApartOnEveryScreen();
    void staysAboveAndResetsOnReopen();
    void typingReachesTheComposer();
    void cornersFollowTheCompositor();
    void copyPutsTheMessageAlone();

private:
    QQmlEngine m_engine;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    // Declared after m_shaping, which it is built from, so it is destroyed first.
    std::unique_ptr<KeyCardDesktops> m_desktops;
};

void TestPageWindow::initTestCase()
{
    // The kit's QML types come through its module's qmldir.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVERIFY(registerInterfaceFonts());
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    // A failure here ends the run before any test, since a failed initTestCase makes Qt Test skip
    // the rest.
    QVERIFY(m_shaping->available());
    m_desktops = std::make_unique<KeyCardDesktops>(*m_shaping);
    // On the application object the filter sees the events of every window, so panels made later
    // by the fixtures need no hookup of their own.
    qApp->installEventFilter(m_desktops.get());
}

void TestPageWindow::placeSizeAndDesktops()
{
    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside, so right() + 1 is the true edge. With an area 1280
    // wide from 0, x is 1280 - 640 = 640, and a width of 600 ends at 1240, leaving 40 free at the
    // right as at the top.
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel), QRect(area.right() + 1 - 640, area.top() + 40, 600, 680), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(xProperty(*panel, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE")), 20000);
    // Read afresh once the ABOVE state has arrived, as the value polled a line earlier was not
    // kept.
    const QString state = xProperty(*panel, "_NET_WM_STATE");
    QVERIFY(state.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
    // On every desktop.
    QTRY_VERIFY_WITH_TIMEOUT(xProperty(*panel, "_NET_WM_DESKTOP").contains(QLatin1String("= 4294967295")), 20000);
    QVERIFY(panel->property(ScreenElement::realWindowIdentifier).toBool());
    f.page->close();
}

void TestPageWindow::opensApartFromAShownWindow_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// A window already stands at the top right where the page would go: the
// page opens wholly on the screen beside it, and both show.
void TestPageWindow::opensApartFromAShownWindow()
{
    QFETCH(bool, composited);
    if (composited) {
        QVERIFY(server->startCompositor());
        // Waits until the shaping object has noticed the compositor, so the page opens in the mode
        // the row names.
        QTRY_VERIFY_WITH_TIMEOUT(m_shaping->compositing(), 5000);
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QColor green(0x20, 0xa0, 0x40);
    // On a 1280 wide area this spans x 780 to 1279 and y 0 to 419. The page's usual place, x 640
    // to 1239 from y 40, would overlap it, so the page has to choose another.
    SolidBackdrop other(green, QRect(area.right() - 499, area.top(), 500, 420));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The page must not open before the window manager has put this window where it was asked to
    // stand, or the test would rest on a different obstacle.
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(other), other.geometry(), 20000);

    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel), panel->geometry(), 20000);
    // Any frame the window manager adds counts as part of the page in the two checks that follow.
    const QRect frame = placeOf(*panel).marginsAdded(panel->frameMargins());
    const QString seen = QStringLiteral("page %1,%2 %3×%4 beside %5,%6")
                             .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                             .arg(other.x()).arg(other.y());
    QVERIFY2(area.contains(frame), qPrintable(seen));
    QVERIFY2(!frame.intersects(placeOf(other)), qPrintable(seen));
    QCOMPARE(panel->size(), QSize(JobPageWindow::width, JobPageWindow::height));
    // A point well inside the page shows both that it has painted and that nothing covers it. It
    // is polled because painting can come after the window is in place.
    QTRY_VERIFY_WITH_TIMEOUT(near(rootPixel(placeOf(*panel).topLeft() + QPoint(300, 300)), PageKit::paper(), 20), 20000);
    QVERIFY(near(rootPixel(placeOf(other).center()), green, 20));
    f.page->close();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 20000);
    // Leaves the desktop without a compositor for the next row and the next tests.
    if (composited) {
        server->stopCompositor();
        QTRY_VERIFY_WITH_TIMEOUT(!m_shaping->compositing(), 5000);
    }
}

void TestPageWindow::opensApartOnEveryScreen_data()
{
    test::screenSizeRows();
}

// The case above on every screen size from 1280×720 up, on a desktop of
// that size.
void TestPageWindow::opensApartOnEveryScreen()
{
    // The slot is named by a string, so renaming opensApartFromAShownWindow means changing it here
    // too; the compiler will not notice.
    const QString failures = test::failuresOnTheRowsScreen({QStringLiteral("opensApartFromAShownWindow")});
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestPageWindow::staysAboveAndResetsOnReopen()
{
    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    const Job first = f.start(QStringLiteral("First"));
    const Job second = f.start(QStringLiteral("Second"));
    f.page->open(first.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    QWindow other;
    other.setGeometry(100, 100, 900, 700);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Raising and activating asks for the top as an ordinary window can, and the page must still
    // end up higher.
    other.raise();
    other.requestActivate();
    // This has to come first: for a missing id indexOf gives -1, and the page at 0 would pass the
    // next check although the other window was not listed yet.
    QTRY_VERIFY_WITH_TIMEOUT(stacking().contains(windowId(other)), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(stacking().indexOf(windowId(*panel)) > stacking().indexOf(windowId(other)), 20000);

    // Moved and resized by the user; a second open only switches the content.
    panel->setGeometry(200, 120, 500, 450);
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel).size(), QSize(500, 450), 20000);
    // Only the size was waited for; the position is taken as the X server reports it, and the
    // second open is measured against that.
    const QRect moved = placeOf(*panel);
    f.page->open(second.id);
    // The title comes wrapped in the Unicode isolate marks U+2068 and U+2069, so a plain
    // comparison with the job's name would fail.
    QCOMPARE(f.page->model().title(), QStringLiteral("\u2068Second\u2069"));
    // Gives a wrong move time to reach the X server; compared at once, the old place would pass in
    // any case.
    QTest::qWait(100);
    QCOMPARE(placeOf(*panel), moved);

    // Closed and opened again, the other window gone: back in place at 600 × 680.
    f.page->close();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 20000);
    // At x 100 to 999 this window would overlap the usual place on a 1280 wide screen, so it has
    // to go before the default position can be expected.
    other.hide();
    f.page->open(first.id);
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel), QRect(area.right() + 1 - 640, area.top() + 40, 600, 680), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->opacity(), 1.0, 20000);
    f.page->close();
}

void TestPageWindow::typingReachesTheComposer()
{
    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QQuickItem* field = findItem(panel->card(), QStringLiteral("composerField"));
    QVERIFY(field);
    // The click point is worked out once from the window's place, so the size must be final first.
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel).size(), QSize(600, 680), 20000);
    clickOn(*panel, field);
    // xdotool types into whatever holds the keyboard focus, so the keys may not be sent before the
    // field has it.
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 20000);
    server->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                            QStringLiteral("hello page")});
    QTRY_COMPARE_WITH_TIMEOUT(textOf(field), QStringLiteral("hello page"), 20000);
    // Return sends it once: the working job takes it as a note.
    server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(textOf(field), QString(), 20000);
    const QString notes = QDir(f.folder(job)).filePath(QStringLiteral("tmp/user-notes.md"));
    // QFile::size() is 0 for a file that does not exist, so this waits for both its creation and
    // its first content.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(notes).size() > 0, 20000);
    // The composer is empty now, and a second Return must add nothing. The pause lets a repeated
    // note reach the file before the count below.
    server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(200);
    QFile read(notes);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll().count("hello page"), 1);
    f.page->close();
}

void TestPageWindow::cornersFollowTheCompositor()
{
    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    const Job job = f.start(QStringLiteral("Trip"));
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel).size(), QSize(600, 680), 20000);
    // Two pixels in from each edge lies inside a square corner but outside a rounded one, so this
    // one pixel tells the two shapes apart.
    const QPoint corner = placeOf(*panel).topLeft() + QPoint(2, 2);
    // bottomLeft() is already the last row inside: for y 40 and height 680 it is 719, and the
    // sample is taken at 717.
    const QPoint bottomCorner = placeOf(*panel).bottomLeft() + QPoint(2, -2);
    // No compositor: square corners in the page's own colours.
    QVERIFY(!m_shaping->compositing());
    QTRY_VERIFY2_WITH_TIMEOUT(near(rootPixel(corner), PageKit::card(), 20), qPrintable(rootPixel(corner).name()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(near(rootPixel(bottomCorner), PageKit::tile(), 20), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(near(rootPixel(corner + QPoint(300, 300)), PageKit::paper(), 20),
                              qPrintable(rootPixel(corner + QPoint(300, 300)).name()), 20000);

    // A compositor starts: the corners round and show what lies beneath.
    QVERIFY(server->startCompositor());
    QTRY_VERIFY_WITH_TIMEOUT(m_shaping->compositing(), 5000);
    // Taken 20 pixels left of the page and used as the colour behind its corner, which needs a
    // desktop of one colour around there.
    const QColor beneath = rootPixel(placeOf(*panel).topLeft() + QPoint(-20, 300));
    QTRY_VERIFY2_WITH_TIMEOUT(near(rootPixel(corner), beneath, 20), qPrintable(rootPixel(corner).name()), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(near(rootPixel(corner + QPoint(300, 300)), PageKit::paper(), 20),
                              qPrintable(rootPixel(corner + QPoint(300, 300)).name()), 20000);
    server->stopCompositor();
    QTRY_VERIFY_WITH_TIMEOUT(!m_shaping->compositing(), 5000);
    // The corner must be painted again when compositing ends, not only chosen when the window is
    // made.
    QTRY_VERIFY_WITH_TIMEOUT(near(rootPixel(corner), PageKit::card(), 20), 5000);
    f.page->close();
}

void TestPageWindow::copyPutsTheMessageAlone()
{
    PageFixture f;
    f.make(&m_engine, m_shaping.get());
    Job job = f.start(QStringLiteral("Reply"));
    f.writePage(job, "::draft To: ada@example.com | Subject: Plans\nHi Ada,\n\nSee you at 9.\n::end\n");
    // The page is written before the job finishes and opened afterwards, so the draft is there at
    // the first showing. finish returns the changed job, which replaces the older copy.
    job = f.finish(job, Job::Status::done, QStringLiteral("Drafted."));
    f.page->open(job.id);
    NotchCardPanel* panel = f.page->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QQuickItem* copy = nullptr;
    // The macro evaluates the assignment again on each try, so `copy` holds the found item once
    // this passes.
    QTRY_VERIFY_WITH_TIMEOUT((copy = findItem(panel->card(), QStringLiteral("draftCopy"))), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(placeOf(*panel).size(), QSize(600, 680), 20000);
    // Lets the layout come to rest, since clickOn aims at a place computed once.
    QTest::qWait(400);
    clickOn(*panel, copy);
    // Each try runs xclip anew. The text is compared untrimmed: no To or Subject, no block marks
    // and no line feed at the end.
    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("Hi Ada,\n\nSee you at 9."), 20000);
    f.page->close();
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestPageWindow, QGuiApplication>(argc, argv, test::sizedDesktop(), &server);
}

#include "tst_pagewindow.moc"
