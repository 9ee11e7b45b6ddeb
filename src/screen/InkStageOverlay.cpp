#include "screen/InkStageOverlay.h"

#include "kit/overlay/OverlayPresenter.h"
#include "kit/overlay/OverlayStacking.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

#include <algorithm>

namespace vimsel {

InkStageOverlay::InkStageOverlay(const InkDisplay& display)
    : m_presenter(*new OverlayPresenter(*this, OverlayPresenter::Clicks::none))
{
    m_presenter.setLevel(OverlayPresenter::Level::screen);
    setGeometry(display.frame.toAlignedRect());
    m_time.start();
    m_refresh.setSingleShot(true);
    m_refresh.setTimerType(Qt::PreciseTimer);
    connect(&m_refresh, &QTimer::timeout, this, &InkStageOverlay::frame);
    connect(&m_presenter, &OverlayPresenter::reshaped, this, &InkStageOverlay::raiseOnInk);
    show();
}

InkStageOverlay::~InkStageOverlay() = default;

void InkStageOverlay::setFramesWanted(bool wanted)
{
    m_wanted = wanted;
    if (!wanted)
        m_refresh.stop();
    else if (!m_refresh.isActive())
        scheduleFrame();
}

void InkStageOverlay::scheduleFrame()
{
    // The next refresh after the last step, at once after a pause.
    const double refresh = screen() && screen()->refreshRate() > 0 ? screen()->refreshRate() : 60;
    const qint64 due = m_lastStep ? *m_lastStep + qint64(1e9 / refresh) - m_time.nsecsElapsed() : 0;
    m_refresh.start(int(std::max<qint64>(0, (due + 999'999) / 1'000'000)));
}

void InkStageOverlay::frame()
{
    if (!m_wanted)
        return;
    m_lastStep = m_time.nsecsElapsed();
    if (m_onFrame)
        m_onFrame(double(*m_lastStep) / 1e9);
    if (m_wanted && !m_refresh.isActive())
        scheduleFrame();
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
    if (ink && !m_hadInk) {
        raise();
        // What stands above the ink (the companion cursor) goes back on top.
        OverlayStacking::shared().shown();
    }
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
