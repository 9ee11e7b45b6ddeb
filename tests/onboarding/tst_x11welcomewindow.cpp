// The welcome window on a real X server with a window manager, with and
// without a compositor: a lowered window glides back to the middle at the
// next step, the paper's dots show on the screen in light and dark, up to
// its far corner and in the other look once it changes, and the desk's
// cards show at their tilt with their text.

#include "FakeCloud.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "QuickItems.h"
#include "XServer.h"

#include "onboarding/AccountViews.h"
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

bool near(const QColor& seen, const QColor& wanted, int within = 40)
{
    return std::abs(seen.red() - wanted.red()) <= within && std::abs(seen.green() - wanted.green()) <= within &&
           std::abs(seen.blue() - wanted.blue()) <= within;
}

// What is wrong with how `card` shows on the screen, or nothing: its paper's
// colour just inside its top corners and its left side, in its own turned
// frame; another colour just above its top edge; and glyphs, darker than
// the paper, in its text.
QString deskCardFault(QQuickItem* card)
{
    const QColor fill = card->property("fill").value<QColor>();
    const double w = card->width();
    const auto at = [card](double x, double y) { return pixelAt(card->mapToGlobal(QPointF(x, y)).toPoint()); };
    for (const QPointF inside : {QPointF(9, 9), QPointF(w - 9, 9), QPointF(6, card->height() / 2)}) {
        if (!near(at(inside.x(), inside.y()), fill, 12))
            return QStringLiteral("%1 at %2,%3 is not %4").arg(at(inside.x(), inside.y()).name()).arg(inside.x())
                .arg(inside.y()).arg(fill.name());
    }
    if (near(at(w / 2, -5), fill, 12))
        return QStringLiteral("the paper reaches above its top edge");
    const QRectF text = card->property("textBox").toRectF();
    int inked = 0;
    for (int column = 0; column < 40; ++column) {
        for (int row = 0; row < 6; ++row) {
            const QColor pixel = at(text.left() + text.width() * (column + 0.5) / 40,
                                    text.top() + text.height() * (row + 0.5) / 6);
            inked += pixel.lightness() < fill.lightness() - 60 ? 1 : 0;
        }
    }
    return inked >= 6 ? QString() : QStringLiteral("%1 glyph pixels in its text").arg(inked);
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

    // The welcome window; with `signIn`, its first step shows the sign-in page.
    void open(bool signIn = false)
    {
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        if (signIn) {
            AccountViews::shared().cloud = &m_cloud;
            services.pages.insert(WelcomeStep::welcome, AccountViews::accountStep());
        }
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

    void theDeskCardsShowTurned_data() { theDotsShow_data(); }
    void theDeskCardsShowTurned()
    {
        QFETCH(bool, composited);
        QFETCH(bool, dark);
        compositor(composited);
        WelcomeLook::shared().setDark(dark);
        open(true);
        for (const char* name : {"deskCard_butter", "deskCard_sky", "deskCard_peach", "deskCard_mint"}) {
            QQuickItem* card = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((card = test::findItem(m_window->contentItem(), QString::fromLatin1(name))), 20000);
            QVERIFY(card->rotation() != 0);
            QString fault;
            QTRY_VERIFY2_WITH_TIMEOUT((fault = deskCardFault(card)).isEmpty(), qPrintable(name + (": " + fault)), 20000);
            // The other look leaves the cards as they were.
            WelcomeLook::shared().setDark(!dark);
            QTRY_VERIFY2_WITH_TIMEOUT((fault = deskCardFault(card)).isEmpty(), qPrintable(name + (": " + fault)), 20000);
            WelcomeLook::shared().setDark(dark);
        }
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11WelcomeWindow, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11welcomewindow.moc"
