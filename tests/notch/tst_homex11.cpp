// The home panel on a real X server with a window manager: it peeks and
// closes when the pointer leaves, a panel that stays closes on a click
// outside and on Escape, a click on its transparent corner reaches the
// window beneath, and a compositor starting leaves it in view. Torn down
// while its render thread draws a frame, it keeps its content until then.

#include "HeldFrame.h"
#include "HomeFixture.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"

#include "notch/HomePanelController.h"
#include "notch/HomePanelWindow.h"
#include "notch/NotchSurface.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace vimsel;
using Page = HomePanel::Page;

namespace {

test::XServer* server = nullptr;

// Posts through XTest on a connection of its own, as another program would.
class Poster {
public:
    Poster() : m_display(XOpenDisplay(nullptr)) {}
    ~Poster() { XCloseDisplay(m_display); }
    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
        XFlush(m_display);
    }
    void click(int x, int y)
    {
        moveTo(x, y);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    void escape() { press(XK_Escape); }
    void press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }
    // Moves in steps, so that the pointer watch sees each.
    void glide(QPoint from, QPoint to)
    {
        for (int i = 1; i <= 10; ++i) {
            moveTo(from.x() + (to.x() - from.x()) * i / 10, from.y() + (to.y() - from.y()) * i / 10);
            QTest::qWait(20);
        }
    }

private:
    Display* m_display;
};

// Another program's window that counts the clicks it gets.
class Beneath {
public:
    Beneath() : m_display(XOpenDisplay(nullptr))
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1440, 900, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~Beneath() { XCloseDisplay(m_display); }
    int presses()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ButtonPress)
                ++m_presses;
        }
        return m_presses;
    }

private:
    Display* m_display;
    Window m_window;
    int m_presses = 0;
};

// A focused window over the whole screen that counts the keys it gets.
class FocusedBackdrop final : public test::SolidBackdrop {
public:
    FocusedBackdrop() : SolidBackdrop(QColor(40, 140, 90), QRect(0, 0, 1440, 900)) {}
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

} // namespace

class HomeX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void peekClosesWhenThePointerLeaves();
    void stayingClosesOnAClickOutside();
    void stayingClosesOnEscape();
    void transparentCornerPassesClicks();
    void aCompositorStartingLeavesThePanelInView();
    void goingWhileAFrameIsDrawn();

private:
    bool open() const { return m_surface->home().wantsOpen(); }

    QQmlEngine m_engine;
    platform::X11PointerWatch m_pointer;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    std::unique_ptr<test::StoreFixture> m_storage;
    std::unique_ptr<Store> m_store;
    test::FakeJobs m_jobs;
    std::unique_ptr<NotchSurface> m_surface;
    Poster m_post;
};

void HomeX11Test::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVERIFY(m_pointer.start());
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    // What shapes every overlay, as in the app.
    OverlayPresenter::install(m_shaping.get());
    // The watch selects its events on its own connection: post until they arrive.
    QSignalSpy moved(&m_pointer, &platform::PointerWatch::moved);
    for (int i = 0; i < 50 && moved.isEmpty(); ++i) {
        m_post.moveTo(300 + i % 2, 300);
        moved.wait(100);
    }
    QVERIFY(!moved.isEmpty());
}

void HomeX11Test::init()
{
    m_storage = std::make_unique<test::StoreFixture>();
    m_store = m_storage->open();
    NotchSurface::Inputs in;
    in.engine = &m_engine;
    in.pointer = &m_pointer;
    in.virtualNotch = [] { return false; };
    in.home.store = m_store.get();
    in.home.preferences = &m_storage->preferences;
    in.home.jobs = &m_jobs;
    m_surface = std::make_unique<NotchSurface>(in);
}

void HomeX11Test::cleanup()
{
    // Input still on its way belongs to this test's panel, not the next one's.
    QTest::qWait(500);
    m_surface.reset();
    m_store.reset();
    m_storage.reset();
}

void HomeX11Test::peekClosesWhenThePointerLeaves()
{
    // The pointer rests on the notch, and the shell asks for a peek.
    m_post.glide({300, 300}, {720, 5});
    m_surface->home().show(false, Page::Home);
    QTRY_VERIFY_WITH_TIMEOUT(m_surface->home().state().open(), 20000);
    auto* window = dynamic_cast<QWindow*>(m_surface->home().surface());
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 20000);
    QTest::qWait(300);
    QVERIFY(open());
    m_post.glide({720, 5}, {300, 700});
    QTRY_VERIFY_WITH_TIMEOUT(!open(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 3000);
}

void HomeX11Test::stayingClosesOnAClickOutside()
{
    m_post.moveTo(720, 5);
    m_surface->home().show(true, Page::Home);
    auto* window = dynamic_cast<QWindow*>(m_surface->home().surface());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isExposed(), 20000);
    // Moving away leaves a panel that stays alone.
    m_post.glide({720, 5}, {300, 700});
    QTest::qWait(400);
    QVERIFY(open());
    m_post.click(300, 700);
    QTRY_VERIFY_WITH_TIMEOUT(!open(), 3000);
}

void HomeX11Test::stayingClosesOnEscape()
{
    m_post.moveTo(720, 5);
    m_surface->home().show(true, Page::Home);
    auto* window = dynamic_cast<QWindow*>(m_surface->home().surface());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isExposed(), 20000);
    QTest::qWait(200);
    m_post.escape();
    QTRY_VERIFY_WITH_TIMEOUT(!open(), 3000);
}

void HomeX11Test::transparentCornerPassesClicks()
{
    Beneath beneath;
    m_post.moveTo(720, 5);
    m_surface->home().show(true, Page::Home);
    auto* window = dynamic_cast<QWindow*>(m_surface->home().surface());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isExposed(), 20000);
    // Let the morph settle to its open outline.
    QTRY_VERIFY_WITH_TIMEOUT(m_surface->home().morph().reveal() > 0.999, 10000);
    QTest::qWait(100);
    const QRect frame = window->geometry();
    const int before = beneath.presses();
    // The bottom-left corner lies outside the rounded outline.
    m_post.click(frame.left() + 1, frame.bottom() - 1);
    QTRY_VERIFY_WITH_TIMEOUT(beneath.presses() > before, 3000);
    // It is inside the panel's frame, so the panel stays.
    QTest::qWait(200);
    QVERIFY(open());
    // A click on the drawn card does not reach the window beneath.
    const int onCard = beneath.presses();
    m_post.click(frame.center().x(), frame.top() + 60);
    QTest::qWait(300);
    QCOMPARE(beneath.presses(), onCard);
    QVERIFY(open());
}

void HomeX11Test::aCompositorStartingLeavesThePanelInView()
{
    const auto stop = qScopeGuard([] { server->stopCompositor(); });
    FocusedBackdrop backdrop;
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop, 30000));
    backdrop.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&backdrop, 10000));
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(QPoint(720, 200)), backdrop.colour().rgb(), 20000);

    // Open and shut once without a compositor: shaped for that.
    m_post.moveTo(720, 5);
    m_surface->home().show(true, Page::Home);
    auto* window = dynamic_cast<QWindow*>(m_surface->home().surface());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isExposed(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_surface->home().morph().reveal() > 0.999, 10000);
    m_post.escape();
    QTRY_VERIFY_WITH_TIMEOUT(!open(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 3000);

    QVERIFY(server->startCompositor());
    QTRY_VERIFY_WITH_TIMEOUT(m_shaping->compositing(), 10000);
    // A dwell on the notch: the panel shows on the screen.
    QTest::qWait(700);
    m_surface->home().show(false, Page::Home);
    QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_surface->home().morph().reveal() > 0.999, 10000);
    const QPoint card(window->geometry().center().x(), window->geometry().top() + 60);
    QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(card) != backdrop.colour().rgb(), 5000);

    // Gone once the pointer leaves, and keys reach the focused window again.
    m_post.glide({720, 5}, {300, 700});
    QTRY_VERIFY_WITH_TIMEOUT(!open(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(card), backdrop.colour().rgb(), 20000);
    const int before = backdrop.keys;
    m_post.press(XK_a);
    QTRY_VERIFY_WITH_TIMEOUT(backdrop.keys > before, 3000);
}

// The panel torn down while its window's render thread draws a frame, as
// at quit, keeps its content until that frame is done.
void HomeX11Test::goingWhileAFrameIsDrawn()
{
    m_post.moveTo(720, 5);
    m_surface->home().show(true, Page::Home);
    auto* window = dynamic_cast<HomePanelWindow*>(m_surface->home().surface());
    QVERIFY(window && window->content());
    QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 20000);
    test::HeldFrame frame(*window, *window->content());
    QTRY_VERIFY_WITH_TIMEOUT(frame.held(), 30000);
    m_surface.reset();
    QVERIFY2(!frame.goneInFrame(), "the content went while a frame drew it");
}

int main(int argc, char** argv)
{
    // As on most desktops: each window drawn on a render thread of its own.
    qputenv("QSG_RENDER_LOOP", "threaded");
    return test::runOnPrivateDesktop<HomeX11Test, QGuiApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_homex11.moc"
