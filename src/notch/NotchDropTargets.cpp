/*
 * Keeps one drop target, with its window, for each screen and switches them all between taking the
 * mouse and letting it through. `start` builds them and connects the drag, button and screen
 * signals; a screen change builds them anew. A drag's start turns taking on, and the release timer
 * or a target's end of drag turns it off. Each switch goes through `setTakingMouse`, which keeps
 * the flag, the targets and the windows in step.
 */
#include "notch/NotchDropTargets.h"

#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/DropTarget.h"
#include "notch/NotchGeometry.h"
#include "notch/PixelRect.h"
#include "platform/DragWatch.h"
#include "platform/PointerWatch.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {

const char* const owner = "notch: drop targets";
const QUrl dropView(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/DropTargetView.qml"));

} // namespace

NotchDropTargets::NotchDropTargets(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.screens)
        m_deps.screens = &ScreenSpace::current;
    if (!m_deps.makeWindow && hookFilled(bool(m_deps.engine), "notch: drop targets", "engine")) {
        QQmlEngine* engine = m_deps.engine;
        m_deps.makeWindow = [engine](DropTarget& target) -> std::unique_ptr<QWindow> {
            auto panel = std::make_unique<NotchCardPanel>(
                *engine, dropView, QVariantMap{{QStringLiteral("target"), QVariant::fromValue<QObject*>(&target)}});
            // A drag source looks for a target under the pointer in its input shape.
            panel->presenter().setClicks(OverlayPresenter::Clicks::whole);
            return panel;
        };
    }
    m_release.setSingleShot(true);
    m_release.setInterval(releaseDelayMs);
    connect(&m_release, &QTimer::timeout, this, [this] { setTakingMouse(false); });
}

NotchDropTargets::~NotchDropTargets() = default;

void NotchDropTargets::start()
{
    // A second call would connect every signal twice.
    if (m_started)
        return;
    m_started = true;
    rebuild();
    if (hookFilled(m_deps.drags, owner, "drag watch"))
        connect(m_deps.drags, &platform::DragWatch::dragStarted, this, &NotchDropTargets::dragStarted);
    if (hookFilled(m_deps.pointer, owner, "pointer watch"))
        connect(m_deps.pointer, &platform::PointerWatch::buttonReleased, this, [this](int button) {
            if (button == 1)
                buttonReleased();
        });
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &NotchDropTargets::rebuild);
        connect(screen, &QScreen::availableGeometryChanged, this, &NotchDropTargets::rebuild);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // `watchScreen` is captured by value because this runs long after `start` has returned.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        rebuild();
    });
    // Queued, so the rebuild runs from the event loop once the removal signal has been handled.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchDropTargets::rebuild, Qt::QueuedConnection);
}

void NotchDropTargets::rebuild()
{
    // The old windows go first, so turning the setting off leaves no panels after a rebuild.
    // Pointers taken from `panels()` do not survive this.
    m_panels.clear();
    // No screen here has a camera housing: only drawn notches take drops.
    if (m_deps.enabled && !m_deps.enabled()) {
        Q_EMIT rebuilt();
        return;
    }
    const ScreenSpace space = m_deps.screens();
    for (qsizetype i = 0; i < space.count(); ++i) {
        // Members are destroyed in reverse order, so the window goes before the target its view
        // uses.
        Panel panel;
        panel.target = std::make_unique<DropTarget>();
        panel.target->onEnter = [this] {
            if (hookFilled(bool(m_deps.playPop), owner, "pop sound"))
                m_deps.playPop();
        };
        panel.target->onFiles = [this](const QList<QUrl>& files) {
            if (hookFilled(bool(m_deps.filesDropped), owner, "files dropped"))
                m_deps.filesDropped(files);
        };
        panel.target->onEnd = [this] { setTakingMouse(false); };
        // A rebuild in the middle of a drag must give the new panel the current state, or it would
        // ignore that drag.
        panel.target->setArmed(m_takingMouse);
        if (hookFilled(bool(m_deps.makeWindow), owner, "window")) {
            panel.window = m_deps.makeWindow(*panel.target);
            panel.window->setGeometry(pixels(space.toYDown(notchRect(space.frames(i)))));
            OverlayPresenter::letClicksThrough(*panel.window, !m_takingMouse);
            panel.window->show();
            panel.window->raise();
        }
        // The target lives on the heap, so its address stays good for the window when the panel is
        // moved.
        m_panels.push_back(std::move(panel));
    }
    Q_EMIT rebuilt();
}

void NotchDropTargets::dragStarted()
{
    // A timer still running from the last release would switch the panels off during this new
    // drag.
    m_release.stop();
    setTakingMouse(true);
}

void NotchDropTargets::buttonReleased()
{
    if (m_takingMouse)
        m_release.start();
}

void NotchDropTargets::setTakingMouse(bool taking)
{
    const bool changed = taking != m_takingMouse;
    m_takingMouse = taking;
    // The state is applied even when unchanged; only the signal depends on a change.
    for (Panel& panel : m_panels) {
        panel.target->setArmed(taking);
        if (panel.window)
            OverlayPresenter::letClicksThrough(*panel.window, !taking);
    }
    if (changed)
        Q_EMIT takingMouseChanged();
}

} // namespace vimsel
