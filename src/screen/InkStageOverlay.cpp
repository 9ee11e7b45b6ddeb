#include "screen/InkStageOverlay.h"

#include "kit/overlay/OverlayPresenter.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace vimsel {

InkStageOverlay::InkStageOverlay(const InkDisplay& display)
    : m_presenter(*new OverlayPresenter(*this, OverlayPresenter::Clicks::none))
{
    m_presenter.setLevel(OverlayPresenter::Level::screen);
    setGeometry(display.frame.toAlignedRect());
    m_time.start();
    // A frame that never comes (an unexposed window) does not stop the clock.
    m_stall.setInterval(50);
    connect(&m_stall, &QTimer::timeout, this, &InkStageOverlay::frame);
    m_pace.setSingleShot(true);
    m_pace.setTimerType(Qt::PreciseTimer);
    connect(&m_pace, &QTimer::timeout, this, &InkStageOverlay::frame);
    connect(this, &QQuickWindow::frameSwapped, this, &InkStageOverlay::frame);
    connect(&m_presenter, &OverlayPresenter::reshaped, this, &InkStageOverlay::raiseOnInk);
    show();
}

InkStageOverlay::~InkStageOverlay() = default;

void InkStageOverlay::setFramesWanted(bool wanted)
{
    m_wanted = wanted;
    if (wanted) {
        m_stall.start();
        requestUpdate();
    } else {
        m_stall.stop();
        m_pace.stop();
    }
}

void InkStageOverlay::frame()
{
    if (!m_wanted)
        return;
    m_stall.start();
    const double refresh = screen() && screen()->refreshRate() > 0 ? screen()->refreshRate() : 60;
    const qint64 now = m_time.nsecsElapsed();
    const qint64 early = m_lastStep ? *m_lastStep + qint64(1e9 / refresh) - now : 0;
    // Within a millisecond of the refresh is on time.
    if (early > 1'000'000) {
        if (!m_pace.isActive())
            m_pace.start(int(early / 1'000'000));
        return;
    }
    m_lastStep = now;
    if (m_onFrame)
        m_onFrame(double(now) / 1e9);
    if (m_wanted)
        requestUpdate();
}

void InkStageOverlay::setTakesPointer(bool takes)
{
    if (takes == m_takesPointer)
        return;
    m_takesPointer = takes;
    m_presenter.setClicks(takes ? OverlayPresenter::Clicks::whole : OverlayPresenter::Clicks::none);
    if (takes) {
        raise();
        setCursor(Qt::CrossCursor);
    } else {
        unsetCursor();
    }
    // The grab takes every press and drag, wherever the window is cut.
    setMouseGrabEnabled(takes);
}

void InkStageOverlay::raiseOnInk()
{
    // Brought to the front of its level whenever ink appears.
    const bool ink = !m_presenter.drawn().isEmpty();
    if (ink && !m_hadInk)
        raise();
    m_hadInk = ink;
}

InkStage::Dependencies InkStageOverlay::dependencies()
{
    InkStage::Dependencies deps;
    deps.displays = [] {
        QList<InkDisplay> displays;
        QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && screens.removeOne(primary))
            screens.prepend(primary);
        for (QScreen* screen : screens)
            displays.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry()),
                             screen->devicePixelRatio()});
        return displays;
    };
    deps.makeWindow = [](const InkDisplay& display) -> std::unique_ptr<InkStageWindow> {
        return std::make_unique<InkStageOverlay>(display);
    };
    return deps;
}

void InkStageOverlay::followScreens(InkStage& stage)
{
    QPointer<InkStage> weak(&stage);
    auto resync = [weak] {
        if (weak && !weak->stages().empty())
            weak->syncStages();
    };
    auto watch = [weak, resync](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, weak.data(), resync);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &stage, [watch, resync](QScreen* screen) {
        watch(screen);
        resync();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &stage, resync);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &stage, resync);
}

} // namespace vimsel
