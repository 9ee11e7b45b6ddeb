// The update window on a real X server with a window manager, with and
// without a compositor: a refit keeps its top-left corner where it was,
// and a show without activating leaves the focus with the window that has
// it. Geometry, focus and stacking are read from the X server, colours from
// the screen's pixels.

#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "PrivateDesktop.h"
#include "XServer.h"
#include "kit/WindowPalette.h"
#include "updates/UpdateFlow.h"
#include "updates/UpdateWindowController.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_UpdatesPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

// A plain red window of the test that holds the focus, over most of the screen.
class Other final : public QRasterWindow {
public:
    bool showOnScreen()
    {
        setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
        // The window manager may still be settling in: a window it missed is shown again.
        for (int tries = 0; tries < 6; ++tries) {
            hide();
            show();
            if (QTest::qWaitForWindowExposed(this, 5000))
                return true;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red); }
};

UpdateRelease release()
{
    UpdateRelease release;
    release.version = QStringLiteral("0.2.0");
    release.build = QStringLiteral("2");
    release.date = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    ReleaseNotes notes;
    notes.summary = QStringLiteral("A calmer Vimsel.");
    notes.sections = {{QStringLiteral("New"), {QStringLiteral("Faster starts"), QStringLiteral("Fewer keys")}}};
    release.notes = notes;
    return release;
}

// The window's place on the screen as the X server has it.
QRect onScreen(WId window)
{
    return g_server->windowGeometry(window);
}

WId activeWindow()
{
    return g_server->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

// The screen's real pixel, not Qt's render of the window.
QRgb paper()
{
    return WindowPalette::page().rgb();
}

} // namespace

class TestX11UpdateWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aRefitKeepsTheTop_data();
    void aRefitKeepsTheTop();
    void showingWithoutActivatingKeepsTheFocus_data();
    void showingWithoutActivatingKeepsTheFocus();
    void aUsersCheckTakesTheFocusWhenItAnswers();

private:
    void compositor(bool on);

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<UpdateFlow> m_flow;
    std::unique_ptr<UpdateWindowController> m_window;
};

void TestX11UpdateWindow::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("needs xwininfo and xdotool (scripts/install-deps)");
}

void TestX11UpdateWindow::init()
{
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_flow = std::make_unique<UpdateFlow>(QStringLiteral("updates.vimsel.com"));
    UpdateWindowModel::Services services;
    services.versionText = [] { return QStringLiteral("0.1.0"); };
    services.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(15, 0)); };
    services.automaticDownloads = [] { return false; };
    services.setAutomaticDownloads = [](bool) {};
    m_window = std::make_unique<UpdateWindowController>(*m_flow, *m_engine, services);
}

void TestX11UpdateWindow::cleanup()
{
    m_window.reset();
    m_flow.reset();
    m_engine.reset();
    g_server->stopCompositor();
}

void TestX11UpdateWindow::compositor(bool on)
{
    if (on && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
}

void TestX11UpdateWindow::aRefitKeepsTheTop_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

void TestX11UpdateWindow::aRefitKeepsTheTop()
{
    QFETCH(bool, composited);
    compositor(composited);
    m_flow->setMoment(UpdateMoment::found(release(), false));
    m_window->show(true);
    QQuickWindow* window = m_window->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).width(), 640, 10000);
    const QRect found = onScreen(window->winId());
    // Centred on the screen the first time.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(std::abs(found.center().x() - screen.center().x()) <= 2, qPrintable(QString::number(found.x())));
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(found.topLeft() + QPoint(8, 8)), paper(), 20000);

    // Checking is a short page 500 wide: the window shrinks up to its top.
    m_flow->setMoment(UpdateMoment::checking());
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).size(), window->size(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).width(), 500, 20000);
    const QRect checking = onScreen(window->winId());
    QCOMPARE(checking.topLeft(), found.topLeft());
    QVERIFY(checking.height() < found.height());
    // What it left is no longer the window's paper.
    QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(QPoint(found.right() - 8, found.bottom() - 8)) != paper(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(checking.topLeft() + QPoint(8, 8)), paper(), 20000);

    // Back to the release page: it grows downwards from the same top.
    m_flow->setMoment(UpdateMoment::downloading(release(), 0.5, std::nullopt));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).width(), 640, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).size(), window->size(), 20000);
    QCOMPARE(onScreen(window->winId()).topLeft(), found.topLeft());
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(QPoint(found.right() - 8, found.top() + 8)), paper(), 20000);
}

void TestX11UpdateWindow::showingWithoutActivatingKeepsTheFocus_data()
{
    aRefitKeepsTheTop_data();
}

void TestX11UpdateWindow::showingWithoutActivatingKeepsTheFocus()
{
    QFETCH(bool, composited);
    compositor(composited);
    Other other;
    QVERIFY(other.showOnScreen());
    other.requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), other.winId(), 10000);

    // A download shows its progress without taking the focus…
    m_flow->setMoment(UpdateMoment::downloading(release(), 0.3, std::nullopt));
    m_window->show(false);
    QQuickWindow* window = m_window->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
    const QRect shown = onScreen(window->winId());
    // …in front of the window that has it, drawn on the screen.
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(shown.topLeft() + QPoint(8, 8)), paper(), 20000);
    QTest::qWait(500);
    QCOMPARE(activeWindow(), other.winId());
    QVERIFY(!window->isActive());
    QCOMPARE(test::screenPixel(QPoint(shown.left() - 20, shown.top() + 8)), qRgb(255, 0, 0));

    // A refit while it shows keeps the focus where it is too.
    m_flow->setMoment(UpdateMoment::checkFailed(QStringLiteral("updates.vimsel.com didn't answer.")));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(window->winId()).width(), 500, 10000);
    m_window->show(false);
    QTest::qWait(300);
    QCOMPARE(activeWindow(), other.winId());

    // Shown by the user's check, it takes the focus.
    m_window->show(true);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), 20000);
}

// The user clicks "Check for updates…" in another window of ours; the
// answer comes a moment later and its window takes the focus.
void TestX11UpdateWindow::aUsersCheckTakesTheFocusWhenItAnswers()
{
    Other other;
    QVERIFY(other.showOnScreen());
    const QPoint at = other.geometry().topLeft() + QPoint(20, 20);
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), other.winId(), 10000);
    QTest::qWait(800);
    m_flow->setMoment(UpdateMoment::found(release(), false));
    m_window->show(true);
    QQuickWindow* window = m_window->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 10000);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11UpdateWindow, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11updatewindow.moc"
