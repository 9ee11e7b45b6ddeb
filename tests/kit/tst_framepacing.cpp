// A window whose frame is still being drawn on its render thread (held
// there until the GUI thread lets it go) while its scene changes again, or
// while the X server exposes it again: with its updates paced, the GUI
// thread goes on handling events instead of waiting in the render loop for
// the frame to end. What waits for its next frame is run once, after it.

#include "kit/FramePacing.h"

#include "PrivateDesktop.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <atomic>
#include <memory>

using namespace vimsel;

namespace {

// Long enough that a GUI thread waiting out the frame is plain to see.
constexpr int frameHoldMs = 20000;

// Counts the window's update requests and exposes before the pacing sees them.
class UpdateRequests : public QObject {
public:
    std::atomic<int> seen{0};
    int exposes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++seen;
        exposes += event->type() == QEvent::Expose ? 1 : 0;
        return false;
    }
};

// Has the X server expose all of `window` again, as when a window above it goes.
void exposeAgain(QWindow& window)
{
    xcb_connection_t* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_clear_area(x, 1, xcb_window_t(window.winId()), 0, 0, 0, 0);
    xcb_flush(x);
}

} // namespace

class TestFramePacing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guiThreadRunsWhileAFrameIsDrawn();
    void updatesHeldDuringAFrameComeAfterIt();
    void anExposeDuringAFrameWaitsForNothing();
    void aWaitIsForAFrameSynchronisedAfterIt();
    void comingInStopsWhenItsOwnerGoes();

private:
    struct Shown {
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QQuickItem> box;
        UpdateRequests requests;
        QSemaphore inFrame;
        QSemaphore letGo;
        FramePacing* pacing = nullptr;
        std::atomic<bool> holdNext{false};
        // How the held frame ended: 0 still held, 1 let go, 2 held past frameHoldMs.
        std::atomic<int> held{0};
        std::atomic<int> swapped{0};
        std::atomic<bool> threaded{false};
    };
    std::unique_ptr<Shown> show();
    // Holds the next frame on the render thread, after it is drawn and
    // before it is swapped, until letGo is released.
    void holdNextFrame(Shown& shown);

    QQmlEngine m_engine;
};

std::unique_ptr<TestFramePacing::Shown> TestFramePacing::show()
{
    auto shown = std::make_unique<Shown>();
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nRectangle { width: 200; height: 200; color: 'red' }", QUrl());
    shown->box.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!shown->box)
        return nullptr;
    shown->window = std::make_unique<QQuickWindow>();
    shown->window->resize(200, 200);
    shown->box->setParentItem(shown->window->contentItem());
    shown->pacing = new FramePacing(*shown->window);
    shown->window->installEventFilter(&shown->requests);
    Shown* raw = shown.get();
    connect(shown->window.get(), &QQuickWindow::afterRendering, shown->window.get(), [raw] {
        raw->threaded = QThread::currentThread() != raw->window->thread();
        if (raw->holdNext.exchange(false)) {
            raw->inFrame.release();
            raw->held = raw->letGo.tryAcquire(1, frameHoldMs) ? 1 : 2;
        }
    }, Qt::DirectConnection);
    connect(shown->window.get(), &QQuickWindow::frameSwapped, shown->window.get(), [raw] { ++raw->swapped; },
            Qt::DirectConnection);
    shown->window->show();
    return shown;
}

void TestFramePacing::holdNextFrame(Shown& shown)
{
    shown.holdNext = true;
    shown.box->setProperty("color", QColor(Qt::blue));
    QTRY_VERIFY2_WITH_TIMEOUT(shown.inFrame.available() > 0, "the frame with the blue box was not drawn", 30000);
    shown.inFrame.acquire();
}

void TestFramePacing::guiThreadRunsWhileAFrameIsDrawn()
{
    std::unique_ptr<Shown> shown = show();
    QVERIFY(shown);
    QTRY_VERIFY2_WITH_TIMEOUT(shown->swapped > 0, "the window's first frame was not swapped", 30000);
    QVERIFY2(shown->threaded, "needs the threaded render loop");
    holdNextFrame(*shown);

    // The scene changes while the frame is held: its update request comes,
    // and the GUI thread is free to let the frame go.
    const int before = shown->requests.seen;
    shown->box->setProperty("color", QColor(Qt::green));
    QTRY_VERIFY2_WITH_TIMEOUT(shown->requests.seen > before, "the change asked for no update", 10000);
    shown->letGo.release();
    QTRY_VERIFY2_WITH_TIMEOUT(shown->held != 0, "the held frame did not end", 30000);
    QVERIFY2(shown->held == 1, "the GUI thread waited on the render thread for the frame in flight");
}

void TestFramePacing::updatesHeldDuringAFrameComeAfterIt()
{
    std::unique_ptr<Shown> shown = show();
    QVERIFY(shown);
    QTRY_VERIFY2_WITH_TIMEOUT(shown->swapped > 0, "the window's first frame was not swapped", 30000);
    holdNextFrame(*shown);
    const int before = shown->requests.seen;
    shown->box->setProperty("color", QColor(Qt::green));
    QTRY_VERIFY2_WITH_TIMEOUT(shown->requests.seen > before, "the change asked for no update", 10000);
    const int swapped = shown->swapped;
    shown->letGo.release();

    // The green box, held back during the frame, is drawn after it.
    QTRY_VERIFY2_WITH_TIMEOUT(shown->swapped > swapped + 1, "the change held during the frame was never drawn", 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown->window->grabWindow().pixelColor(100, 100), QColor(Qt::green), 30000);
}

void TestFramePacing::anExposeDuringAFrameWaitsForNothing()
{
    std::unique_ptr<Shown> shown = show();
    QVERIFY(shown);
    int afterFirst = 0;
    shown->pacing->afterNextFrame([&afterFirst] { ++afterFirst; });
    QTRY_VERIFY2_WITH_TIMEOUT(shown->swapped > 0, "the window's first frame was not swapped", 30000);
    QTRY_COMPARE_WITH_TIMEOUT(afterFirst, 1, 30000);
    QVERIFY(shown->pacing->drawn());
    holdNextFrame(*shown);

    // The server exposes the window while its frame is held: the expose is
    // handled, and the GUI thread is free to let the frame go.
    const int exposes = shown->requests.exposes;
    exposeAgain(*shown->window);
    QTRY_VERIFY2_WITH_TIMEOUT(shown->requests.exposes > exposes, "no expose came", 10000);
    const int swapped = shown->swapped;
    shown->letGo.release();
    QTRY_VERIFY2_WITH_TIMEOUT(shown->held != 0, "the held frame did not end", 30000);
    QVERIFY2(shown->held == 1, "the GUI thread waited in the expose for the frame in flight");
    // The exposed window is drawn again after the held frame; its first
    // frame was told once.
    QTRY_VERIFY2_WITH_TIMEOUT(shown->swapped > swapped + 1, "the exposed window was not drawn again", 30000);
    QCOMPARE(afterFirst, 1);
    // A wait for the next frame of an unchanged window asks for that frame.
    bool afterIdle = false;
    shown->pacing->afterNextFrame([&afterIdle] { afterIdle = true; });
    QTRY_VERIFY2_WITH_TIMEOUT(afterIdle, "the next frame never came", 30000);
}

// Two frames swapped before the GUI thread hears of either, as when an
// expose waits for the first and an update is synchronised right after:
// what is asked for on the first's notice waits for a frame synchronised
// after it, not the second's notice.
void TestFramePacing::aWaitIsForAFrameSynchronisedAfterIt()
{
    // Never shown: its frames are told by hand.
    QQuickWindow window;
    auto* pacing = new FramePacing(window);
    const auto frame = [&window] {
        Q_EMIT window.beforeSynchronizing();
        Q_EMIT window.beforeRendering();
        Q_EMIT window.frameSwapped();
    };
    QStringList ran;
    pacing->afterNextFrame([&ran, pacing] {
        ran << QStringLiteral("first");
        pacing->afterNextFrame([&ran] { ran << QStringLiteral("second"); });
    });
    frame();
    frame();
    QCoreApplication::sendPostedEvents(pacing, QEvent::MetaCall);
    QCOMPARE(ran, QStringList{QStringLiteral("first")});
    frame();
    QCoreApplication::sendPostedEvents(pacing, QEvent::MetaCall);
    QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A window coming in changes its owner over two frames, and nothing once the
// owner is gone, before the first frame or between the two.
void TestFramePacing::comingInStopsWhenItsOwnerGoes()
{
    QQuickWindow window;
    auto* pacing = new FramePacing(window);
    const auto frame = [&window, pacing] {
        Q_EMIT window.beforeSynchronizing();
        Q_EMIT window.beforeRendering();
        Q_EMIT window.frameSwapped();
        QCoreApplication::sendPostedEvents(pacing, QEvent::MetaCall);
    };
    QStringList ran;
    const auto comeIn = [&](QObject* owner, const QString& name) {
        pacing->comeIn(owner, [&ran, name] { ran << name + QStringLiteral(" first"); },
                       [&ran, name] { ran << name + QStringLiteral(" second"); });
    };
    auto kept = std::make_unique<QObject>();
    auto goneBefore = std::make_unique<QObject>();
    auto goneBetween = std::make_unique<QObject>();
    comeIn(kept.get(), QStringLiteral("kept"));
    comeIn(goneBefore.get(), QStringLiteral("gone before"));
    comeIn(goneBetween.get(), QStringLiteral("gone between"));
    goneBefore.reset();
    frame();
    goneBetween.reset();
    frame();
    QCOMPARE(ran, (QStringList{QStringLiteral("kept first"), QStringLiteral("gone between first"),
                               QStringLiteral("kept second")}));
}

int main(int argc, char** argv)
{
    qputenv("QSG_RENDER_LOOP", "threaded");
    return vimsel::test::runOnPrivateDesktop<TestFramePacing, QGuiApplication>(
        argc, argv, vimsel::test::DesktopOptions().withoutWindowManager().withGraphicsStack());
}

#include "tst_framepacing.moc"
