#include "notch/NotchRim.h"

#include "notch/NotchCardPanel.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchKit.h"
#include "notch/RimStroke.h"

#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantAnimation>

namespace vimsel {

namespace {
constexpr int stageMargin = 6;
}

NotchRim::NotchRim(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.screens)
        m_deps.screens = &ScreenSpace::current;
}

NotchRim::~NotchRim() = default;

void NotchRim::trace(int times)
{
    const ScreenSpace space = m_deps.screens();
    const QPointF pointer = m_deps.pointer ? m_deps.pointer() : QPointF(QCursor::pos());
    const auto index = space.screenAt(space.toYUp(pointer));
    if (!index)
        return;
    const QRectF notch = space.toYDown(notchRect(space.frames(*index)));
    const RimTrace trace = RimTrace::of(QRectF(stageMargin, 0, notch.width(), notch.height()), times,
                                        m_deps.reduceMotion && m_deps.reduceMotion());

    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(NotchCardPanel::overlayFlags(false) | Qt::WindowTransparentForInput);
    window->setColor(Qt::transparent);
    window->setGeometry(notch.adjusted(-stageMargin, 0, stageMargin, stageMargin).toAlignedRect());
    auto* stroke = new RimStroke(window->contentItem());
    stroke->setSize(window->size());
    stroke->setProperty("rim", trace.rect);
    stroke->setProperty("radius", trace.radius);
    stroke->setProperty("color", NotchKit::shared().brand());
    stroke->setOpacity(0);
    window->show();
    window->raise();

    QQuickWindow* raw = window.get();
    m_traces.push_back(std::move(window));
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(trace.duration * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, stroke, [stroke, trace](const QVariant& value) {
        const double t = value.toDouble();
        stroke->setOpacity(RimTrace::valueAt(trace.opacity, t));
        stroke->setProperty("strokeEnd", RimTrace::valueAt(trace.strokeEnd, t));
    });
    connect(animation, &QVariantAnimation::finished, this, [this, raw] {
        m_traces.remove_if([raw](const std::unique_ptr<QQuickWindow>& w) { return w.get() == raw; });
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vimsel
