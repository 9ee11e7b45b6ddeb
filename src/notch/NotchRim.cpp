#include "notch/NotchRim.h"

#include "kit/overlay/OverlayPresenter.h"
#include "notch/NotchGeometry.h"
#include "kit/surface/NotchKit.h"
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

    const QRectF area = notch.adjusted(-stageMargin, 0, stageMargin, stageMargin);
    // On the stage's item where a stage is given (and none is there now: no
    // trace), else in a window of its own.
    const std::optional<std::pair<QQuickItem*, QPointF>> stage =
        m_deps.stageFor ? m_deps.stageFor(area) : std::nullopt;
    if (m_deps.stageFor && !(stage && stage->first))
        return;
    std::unique_ptr<QQuickWindow> window;
    auto stroke = std::make_unique<RimStroke>();
    if (stage) {
        stroke->setParentItem(stage->first);
        stroke->setPosition(area.topLeft() - stage->second);
    } else {
        window = std::make_unique<QQuickWindow>();
        new OverlayPresenter(*window, OverlayPresenter::Clicks::none);
        window->setGeometry(area.toAlignedRect());
        stroke->setParentItem(window->contentItem());
    }
    stroke->setSize(area.size());
    stroke->setProperty("rim", trace.rect);
    stroke->setProperty("radius", trace.radius);
    stroke->setProperty("color", NotchKit::shared().brand());
    stroke->setOpacity(0);
    RimStroke* drawn = stroke.get();
    QObject* done = nullptr;
    if (window) {
        window->show();
        window->raise();
        done = window.get();
        stroke.release(); // the window's content item holds it
        m_traces.push_back(std::move(window));
    } else {
        done = drawn;
        m_inked.push_back(std::move(stroke));
    }

    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(trace.duration * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, drawn, [drawn, trace](const QVariant& value) {
        const double t = value.toDouble();
        drawn->setOpacity(RimTrace::valueAt(trace.opacity, t));
        drawn->setProperty("strokeEnd", RimTrace::valueAt(trace.strokeEnd, t));
    });
    connect(animation, &QVariantAnimation::finished, this, [this, done] {
        m_traces.remove_if([done](const std::unique_ptr<QQuickWindow>& w) { return w.get() == done; });
        m_inked.remove_if([done](const std::unique_ptr<QQuickItem>& item) { return item.get() == done; });
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vimsel
