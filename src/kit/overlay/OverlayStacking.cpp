#include "kit/overlay/OverlayStacking.h"

#include "kit/overlay/OverlayPresenter.h"
#include "platform/OverlayShaping.h"

#include <QQuickWindow>

namespace vimsel {

OverlayStacking& OverlayStacking::shared()
{
    static OverlayStacking stacking;
    return stacking;
}

OverlayStacking::OverlayStacking()
{
    m_look.setSingleShot(true);
    m_look.setInterval(0);
    connect(&m_look, &QTimer::timeout, this, &OverlayStacking::keep);
}

void OverlayStacking::follow(platform::OverlayShaping* shaping)
{
    disconnect(m_following);
    m_shaping = shaping;
    if (shaping)
        m_following = connect(shaping, &platform::OverlayShaping::stackingChanged, this, &OverlayStacking::keep);
}

void OverlayStacking::add(OverlayPresenter& presenter)
{
    m_presenters.append(&presenter);
    connect(&presenter, &OverlayPresenter::reshaped, this, &OverlayStacking::changed);
}

void OverlayStacking::remove(OverlayPresenter& presenter)
{
    m_presenters.removeOne(&presenter);
}

void OverlayStacking::shown()
{
    if (m_shaping)
        m_look.start();
}

void OverlayStacking::keep()
{
    if (!m_shaping)
        return;
    QList<platform::OverlayShaping::Overlay> overlays;
    for (OverlayPresenter* presenter : std::as_const(m_presenters)) {
        QQuickWindow& window = presenter->window();
        // Managed windows are kept above by the window manager.
        if (!window.isVisible() || !window.handle() || !window.flags().testFlag(Qt::X11BypassWindowManagerHint))
            continue;
        overlays.append({window.winId(), int(presenter->level())});
    }
    m_shaping->keepAbove(overlays);
}

} // namespace vimsel
