// The welcome window on a real X server with a window manager, with and
// without a compositor: a lowered window glides back to the middle at the
// next step, and the paper's dots show on the screen in light and dark, up
// to its far corner and in the other look once it changes.

#include "FakeCloud.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

// The screen's real pixel, not Qt's render of the window.
QColor pixelAt(QPoint at)
{
    return QColor(QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0));
}

bool near(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) <= 40 && std::abs(seen.green() - wanted.green()) <= 40 &&
           std::abs(seen.blue() - wanted.blue()) <= 40;
}

} // namespace

class TestX11WelcomeWindow : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    test::FakeCloud m_cloud;
    std::function<void(QString)> m_slot;
    std::unique_ptr<WelcomeFlow> m_flow;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_view;

    void compositor(bool on)
    {
        if (on && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
    }

    void open()
    {
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.heard = HeardWordsSlot(&m_slot);
        m_flow = std::make_unique<WelcomeFlow>(services);
        m_window = std::make_unique<QQuickWindow>();
        m_window->setTitle(QStringLiteral("Welcome to Vimsel"));
        m_window->resize(800, 640);
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/OnboardingView.qml")));
        m_view.reset(component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(m_flow.get())}}));
        QVERIFY2(m_view, qPrintable(component.errorString()));
        qobject_cast<QQuickItem*>(m_view.get())->setParentItem(m_window->contentItem());
        m_flow->setWindow(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs xwininfo (scripts/install-deps)");
        // The kit's own QML types, as the program's engines find them.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        m_view.reset();
        m_window.reset();
        m_flow.reset();
        g_server->stopCompositor();
        WelcomeLook::shared().setDark(false);
    }

    void aLoweredWindowComesBackToTheMiddle_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }
    void aLoweredWindowComesBackToTheMiddle()
    {
        QFETCH(bool, composited);
        compositor(composited);
        open();
        const QRect area = m_window->screen()->availableGeometry();
        m_window->setPosition(m_window->x(), area.bottom() - 16 - m_window->height());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(m_window->winId()).bottom() - (area.bottom() - 16)) <= 40, 20000);
        m_flow->setWindowLowered(true);
        m_flow->goNext();
        QVERIFY(!m_flow->windowLowered());
        const int middle = area.center().y() - m_window->height() / 2;
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(g_server->windowGeometry(m_window->winId()).y() - middle) <= 1, 5000);
        QCOMPARE(g_server->windowGeometry(m_window->winId()).size(), QSize(800, 640));
    }

    void theDotsShow_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light, no compositor") << false << false;
        QTest::newRow("dark, no compositor") << false << true;
        QTest::newRow("light, composited") << true << false;
        QTest::newRow("dark, composited") << true << true;
    }
    void theDotsShow()
    {
        QFETCH(bool, composited);
        QFETCH(bool, dark);
        compositor(composited);
        WelcomeLook::shared().setDark(dark);
        open();
        const QRect frame = g_server->windowGeometry(m_window->winId());
        const QColor dot = WelcomeLook::shared().dots();
        const QColor paper = WelcomeLook::shared().paper();
        QTRY_VERIFY2_WITH_TIMEOUT(near(pixelAt(frame.topLeft() + QPoint(14, 14)), dot),
                     qPrintable(pixelAt(frame.topLeft() + QPoint(14, 14)).name()), 20000);
        QVERIFY2(near(pixelAt(frame.topLeft() + QPoint(28, 28)), paper),
                 qPrintable(pixelAt(frame.topLeft() + QPoint(28, 28)).name()));
        // The grid goes on to the far corner, its last row cut by the window's edge.
        const QPoint last = frame.topLeft() + QPoint(14 + 28 * 28, 14 + 28 * 22);
        QVERIFY2(near(pixelAt(last), dot), qPrintable(pixelAt(last).name()));
        QVERIFY2(near(pixelAt(last - QPoint(14, 14)), paper), qPrintable(pixelAt(last - QPoint(14, 14)).name()));
        // The other look, taken while the window is up.
        WelcomeLook::shared().setDark(!dark);
        const QColor otherDot = WelcomeLook::shared().dots();
        QTRY_VERIFY2_WITH_TIMEOUT(near(pixelAt(last), otherDot), qPrintable(pixelAt(last).name()), 20000);
        QVERIFY2(near(pixelAt(frame.topLeft() + QPoint(28, 28)), WelcomeLook::shared().paper()),
                 qPrintable(pixelAt(frame.topLeft() + QPoint(28, 28)).name()));
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11WelcomeWindow, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11welcomewindow.moc"
