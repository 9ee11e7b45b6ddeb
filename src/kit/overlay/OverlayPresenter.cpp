#include "kit/overlay/OverlayPresenter.h"

#include "kit/overlay/OverlayStacking.h"
#include "platform/OverlayShaping.h"

#include <QPlatformSurfaceEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace vimsel {

namespace {

QPointer<platform::OverlayShaping> g_shaping;

QList<QRect> rects(const QRegion& region)
{
    return QList<QRect>(region.begin(), region.end());
}

} // namespace

OverlayPresenter::OverlayPresenter(QQuickWindow& window, Clicks clicks, bool takesKeys)
    : QObject(&window)
    , m_window(window)
    , m_object(&window)
    , m_clicks(clicks)
{
    m_window.setFlags(flags(takesKeys));
    // A clear colour set before the window exists gives it an alpha channel.
    m_window.setColor(Qt::transparent);
    connect(&m_window, &QQuickWindow::afterAnimating, this, &OverlayPresenter::reshape);
    connect(&m_window, &QWindow::opacityChanged, this, &OverlayPresenter::reshape);
    connect(&m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!isQuickWindow())
            return;
        if (visible) {
            m_window.raise();
            OverlayStacking::shared().shown();
        }
        reshape();
    });
    m_window.installEventFilter(this);
    follow(g_shaping);
    passWithoutShaping();
    OverlayStacking::shared().add(*this);
}

OverlayPresenter::~OverlayPresenter()
{
    OverlayStacking::shared().remove(*this);
}

void OverlayPresenter::setLevel(Level level)
{
    if (level == m_level)
        return;
    m_level = level;
    if (m_window.isVisible())
        OverlayStacking::shared().shown();
}

Qt::WindowFlags OverlayPresenter::flags(bool takesKeys)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!takesKeys)
        flags |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    return flags;
}

OverlayPresenter* OverlayPresenter::of(const QWindow* window)
{
    return window ? window->findChild<OverlayPresenter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void OverlayPresenter::letClicksThrough(QWindow& window, bool through)
{
    if (OverlayPresenter* presenter = of(&window))
        presenter->setClickThrough(through);
    else if (window.flags().testFlag(Qt::WindowTransparentForInput) != through)
        window.setFlag(Qt::WindowTransparentForInput, through);
}

void OverlayPresenter::install(platform::OverlayShaping* shaping)
{
    g_shaping = shaping;
    OverlayStacking::shared().follow(shaping);
}

platform::OverlayShaping* OverlayPresenter::shaping()
{
    return g_shaping;
}

void OverlayPresenter::follow(platform::OverlayShaping* shaping)
{
    disconnect(m_following);
    m_followed = shaping;
    if (!shaping)
        return;
    m_following = connect(shaping, &platform::OverlayShaping::compositingChanged, this, [this] {
        // Shaped anew in both directions: the whole window, or its drawing.
        m_bounding.reset();
        reshape();
        Q_EMIT compositingChanged();
    });
}

bool OverlayPresenter::compositing() const
{
    return !g_shaping || g_shaping->compositing();
}

void OverlayPresenter::setClicks(Clicks clicks)
{
    if (clicks == m_clicks)
        return;
    m_clicks = clicks;
    passWithoutShaping();
    reshape();
}

void OverlayPresenter::setClickRegion(const QList<QRect>& region)
{
    m_clickRegion = region;
    if (m_clicks == Clicks::region)
        reshape();
}

void OverlayPresenter::setOutline(std::optional<QRegion> outline)
{
    if (outline == m_outline)
        return;
    m_outline = std::move(outline);
    reshape();
}

void OverlayPresenter::setClickThrough(bool through)
{
    if (through == m_through)
        return;
    m_through = through;
    passWithoutShaping();
    reshape();
}

void OverlayPresenter::passWithoutShaping()
{
    if (g_shaping)
        return;
    const bool passes = m_through || m_clicks == Clicks::none;
    if (m_window.flags().testFlag(Qt::WindowTransparentForInput) != passes)
        m_window.setFlag(Qt::WindowTransparentForInput, passes);
}

QList<QRect> OverlayPresenter::inputRegion() const
{
    // Nothing blends a faded window, so it takes no clicks either.
    if (m_through || m_window.opacity() < DrawnRegion::shownOpacity)
        return {};
    switch (m_clicks) {
    case Clicks::none:
        return {};
    case Clicks::drawn:
        return rects(m_drawn);
    case Clicks::whole:
        return {QRect(QPoint(0, 0), m_window.size())};
    case Clicks::region:
        return m_clickRegion;
    }
    return {};
}

bool OverlayPresenter::isQuickWindow() const
{
    return m_object->metaObject()->inherits(&QQuickWindow::staticMetaObject);
}

void OverlayPresenter::reshape()
{
    if (!isQuickWindow())
        return;
    m_drawn = DrawnRegion::of(m_window.contentItem(), QRect(QPoint(0, 0), m_window.size()), &m_cache);
    if (m_outline)
        m_drawn &= *m_outline;
    platform::OverlayShaping* shaping = g_shaping;
    if (shaping && m_window.handle()) {
        if (m_followed != shaping)
            follow(shaping);
        QList<QRect> bounding;
        if (!shaping->compositing()) {
            // Nothing blends a faded window: below half way it is gone.
            const bool faded = m_window.opacity() < DrawnRegion::shownOpacity;
            bounding = faded || m_drawn.isEmpty() ? QList<QRect>{QRect()} : rects(m_drawn);
        }
        if (bounding != m_bounding) {
            m_bounding = bounding;
            shaping->setBoundingRegion(m_window.winId(), bounding);
        }
        const QList<QRect> input = inputRegion();
        if (input != m_input) {
            m_input = input;
            shaping->setInputRegion(m_window.winId(), input);
        }
    }
    Q_EMIT reshaped();
}

bool OverlayPresenter::eventFilter(QObject* watched, QEvent* event)
{
    // Shaped as soon as the window exists, before it is first mapped.
    if (watched == m_object && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceCreated) {
        m_bounding.reset();
        m_input.reset();
        reshape();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
