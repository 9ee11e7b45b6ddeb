// The practice pages under a 24 px top panel (a dock window with a strut)
// on a real X server with a window manager, with and without a compositor:
// the circle page's ring shows on the screen, a Talk hold glides the
// welcome window to 16 px above the work area's bottom and the next step
// brings it back to the middle; the hand-over's cursor lands under the panel.

#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeCompanionCursor.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "ScreenPixels.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/mark/RendersStill.h"
#include "onboarding/CircleStep.h"
#include "onboarding/FinishStep.h"
#include "onboarding/RingStroke.h"
#include "onboarding/WelcomeFlow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>

#include <xcb/xcb.h>

// Both QML modules are linked in statically; naming their plugins here keeps the linker from
// dropping them, and the qrc page below needs them at run time.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using Kind = AssistantController::State::Kind;

namespace {

// Null until runOnPrivateDesktop, given its address in main, fills it in; the test slots use it
// without a check.
test::XServer* g_server = nullptr;
// Used both for the strut the panel asks for and for the work area and positions the test expects,
// so the two stay in step.
constexpr int panelHeight = 24;

// Waits for the server's reply, so the atom can be used at once. With no reply it returns
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 turns off "only if it exists": a name the server doesn't know yet becomes a new atom.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates replies with malloc and leaves them to the caller; free also takes the null of
    // a failed request.
    free(reply);
    return found;
}

// A panel along the top of the screen that keeps `panelHeight` for itself.
class TopPanel : public QRasterWindow {
public:
    // Sets the dock type and the struts between create() and the caller's show(), so the window
    // manager finds them when the window is first mapped.
    TopPanel()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.x(), screen.y(), screen.width(), panelHeight);
        // Makes the native window without showing it; the property changes below need its id.
        create();
        xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const auto window = xcb_window_t(winId());
        const xcb_atom_t dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        // The order is left, right, top, bottom, then a start and end pair for each side. Only the
        // top is reserved, and its pair runs from 0 to the last column: 0 to 1919 on a screen 1920
        // wide.
        const uint32_t strut[12] = {0, 0, uint32_t(panelHeight), 0, 0, 0, 0, 0, 0, uint32_t(screen.width() - 1), 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        // The older property holds just the four widths, so it takes the first four numbers of the
        // same array.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut);
        // xcb buffers its requests. They go out on Qt's own connection, which keeps them ahead of
        // the later show().
        xcb_flush(connection);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(40, 40, 48)); }
};

} // namespace

class TestX11TopPanel : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    test::FakeCloud m_cloud;
    test::FakeAssistantController m_assistant;
    // HeardWordsSlot gets this address, so it has to outlive every flow made in a test.
    std::function<void(QString)> m_slot;
    std::unique_ptr<TopPanel> m_panel;

private Q_SLOTS:
    void initTestCase()
    {
        m_panel = std::make_unique<TopPanel>();
        m_panel->show();
        // The strut takes effect only after the window manager has read it and Qt has heard of the
        // new work area, hence the wait. The positions in the test are worked out from that area.
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry().top() == panelHeight, 10000);
    }

    // Runs after a failed or skipped row too, so no compositor is carried over into the next one.
    void cleanup() { g_server->stopCompositor(); }

    void underThePanel_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }
    void underThePanel()
    {
        QFETCH(bool, composited);
        if (composited && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.interview.assistant = [this]() -> AssistantController* { return &m_assistant; };
        services.pages.insert(WelcomeStep::circle,
                              QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/CircleStepPage.qml")));
        services.pageModels.insert(WelcomeStep::circle, [](WelcomeFlow& flow, QObject* page) -> QObject* {
            return new CircleStep(flow, page);
        });
        // Declared before the window and the page, so it is destroyed after both of them.
        WelcomeFlow flow(services);
        flow.go(WelcomeStep::circle);
        // The fake is shared by the rows and each full run leaves it listening; without this the
        // second row would open its page in the middle of a hold.
        m_assistant.setState(AssistantController::State::idle());

        // The whole ring stands while pictures are rendered.
        setRendersStill(true);
        // The setting is global, and a failing QVERIFY returns from the middle of the test; the
        // guard puts it back on that path as well.
        const auto moving = qScopeGuard([] { setRendersStill(false); });
        QQuickWindow window;
        window.setTitle(QStringLiteral("Welcome to Vimsel"));
        window.resize(800, 640);
        QQmlComponent component(&m_engine, flow.page());
        std::unique_ptr<QObject> page(
            component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(&flow)}}));
        QVERIFY2(page, qPrintable(component.errorString()));
        auto* item = qobject_cast<QQuickItem*>(page.get());
        // This sets the visual parent only; the unique_ptr still owns the page.
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        flow.setWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        QCOMPARE(area.top(), panelHeight);
        // On a screen 1080 px high the work area covers rows 24 to 1079, its centre is 551, and a
        // 640 px window starts at 231. The same value checks the way back later on.
        const int middle = area.center().y() - window.height() / 2;
        window.setPosition(window.x(), middle);
        // Asks the X server rather than Qt, whose own idea of the position can run ahead of the
        // window manager's.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 1, 20000);

        QQuickItem* ring = test::findItem(window.contentItem(), QStringLiteral("ring"));
        QVERIFY(ring);
        const QRect frame = g_server->windowGeometry(window.winId());
        // Takes a point 30% along the ring's path and carries it from the ring's coordinates to
        // the scene and on to the screen, counting one scene unit as one pixel.
        const QPoint onRing = frame.topLeft() + ring->mapToScene(RingStroke::ring().pointAtPercent(0.3)).toPoint();
        // The ring's orange, its edges blended with the stage.
        const auto orange = [&onRing] {
            const QColor seen(test::screenPixel(onRing));
            // Lets through red from 192, green 44 to 124 and blue up to 66, so a white, grey or
            // black pixel can't pass.
            return std::abs(seen.red() - 232) <= 40 && std::abs(seen.green() - 84) <= 40 && std::abs(seen.blue() - 26) <= 40;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(orange(), qPrintable(QColor(test::screenPixel(onRing)).name()), 20000);

        auto* model = qobject_cast<CircleStep*>(page->property("model").value<QObject*>());
        QVERIFY(model);
        m_assistant.setState(AssistantController::State::of(Kind::listening));
        // Called by hand so that the step reads the new state now; the next line expects the
        // window lowered without any waiting.
        model->tick();
        QVERIFY(flow.windowLowered());
        const auto bottom = [&window] {
            // The window's geometry leaves out its frame, so the lower border is added: the margin
            // counts from the outer edge.
            return g_server->windowGeometry(window.winId()).bottom() + window.frameMargins().bottom();
        };
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(bottom() - (area.bottom() - WelcomeFlow::loweredMargin)) <= 1, 5000);
        // The next step's page takes the place of this one.
        QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<QVariantAnimation*>().isEmpty(), 20000);
        // item points at this page and must not be used from here on.
        page.reset();
        flow.goNext();
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(g_server->windowGeometry(window.winId()).y() - middle) <= 1,
                                  qPrintable(QStringLiteral("at %1, the middle %2")
                                                 .arg(g_server->windowGeometry(window.winId()).y())
                                                 .arg(middle)),
                                  5000);
        // Being in the middle would not rule out an overlap on a very low screen, so the panel's
        // edge is checked by itself.
        QVERIFY(g_server->windowGeometry(window.winId()).top() >= panelHeight);

        // The hand-over's cursor lands 12 px under the panel.
        test::FakeClock clock;
        test::FakeCompanionCursor cursor;
        // The finish step gets pointers to the clock and cursor above; they are declared before it
        // and so outlive it.
        FinishStep::Services finish;
        finish.clock = &clock;
        finish.cursor = &cursor;
        flow.go(WelcomeStep::finish);
        FinishStep handOver(flow, finish);
        handOver.handOver();
        QCOMPARE(cursor.flights.size(), 1);
        // 24 + 12 puts the top of the flight's target at 36.
        QCOMPARE(cursor.flights.first().top(), double(panelHeight + 12));
        QCOMPARE(cursor.flights.first().center().x(), window.screen()->geometry().width() / 2.0);
        // The hand-over ends while its cursor and clock are still here.
        clock.advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(flow.finishRevealed(), 20000);
    }
};

int main(int argc, char** argv)
{
    // The address of g_server goes along so that the test can reach the server it runs on.
    return test::runOnPrivateDesktop<TestX11TopPanel, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11toppanel.moc"
