/*
 * Lays a caption bar over an ordinary widget on a private X desktop and checks that a real click,
 * sent with xdotool, passes through the bar to the widget. The X11 shaping is installed before the
 * bar makes its window, and the pointer is placed first because the bar opens on the pointer's
 * screen.
 */
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/CaptionBar.h"
#include "panels/CaptionBarWindow.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

// The window under the caption: counts the clicks it gets.
class Below final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class TestX11Caption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickReachesTheWindowBelow();
};

void TestX11Caption::clickReachesTheWindowBelow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect visible = screen->availableGeometry();
    Below below;
    // A strip along the bottom 300 pixels, tall enough to lie under the point clicked later.
    below.setGeometry(visible.x(), visible.bottom() - 300, visible.width(), 300);
    below.show();
    // A busy machine may take seconds to map and expose a window.
    QVERIFY(QTest::qWaitForWindowExposed(&below, 30000));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // OverlayPresenter is given the address of this local, so install(nullptr) has to follow
    // before it goes out of scope.
    platform::X11OverlayShaping shaping;
    OverlayPresenter::install(&shaping);
    CaptionBar bar(platform::Clock::system());
    CaptionBarWindow* window = nullptr;
    // The bar gets ownership of the window; `window` only borrows it and stays null until show()
    // asks for a surface.
    bar.setSurfaceFactory([&] {
        auto made = std::make_unique<CaptionBarWindow>(bar, engine);
        window = made.get();
        return made;
    });
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(visible.center().x()),
                                              QString::number(visible.center().y())});
    bar.show(QStringLiteral("Words over the window below"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window->window(), 30000));

    // On the pointer's screen, 40 pt above its bottom, at most 800 wide.
    const QRect frame = window->window().geometry();
    // A 1280 wide area gives min(1200, 800) = 800, a 700 wide one gives 620.
    QCOMPARE(frame.width(), std::min(visible.width() - 80, 800));
    QCOMPARE(frame.y() + frame.height(), visible.y() + visible.height() - 40);
    QCOMPARE(frame.center().x(), visible.center().x());

    // A click in the middle of the pill lands below it.
    const QPoint pill(frame.center().x(), frame.y() + frame.height() - 24);
    g_server->run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(pill.x()), QString::number(pill.y()),
                   QStringLiteral("click"), QStringLiteral("1")});
    // The click reaches Qt through the event loop some time after xdotool returns, so the count is
    // polled. The caption must not have become active either.
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 20000);
    QVERIFY(!window->window().isActive());
    OverlayPresenter::install(nullptr);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11Caption, QApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11caption.moc"
