/*
 * Keeps one drawing window per display frame and runs per-frame steps from the frame callback of a
 * single one of them, the clock. Stages are built on first need and compared with the displays
 * again at each sync. Adding a step starts the clock; each tick runs the steps and drops those
 * that are done, and the clock pauses when none remain. Steps can be registered while there is no
 * display, and they start once a sync finds one.
 */
#include "screen/InkStage.h"

#include "store/DiagnosticLog.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vimsel {

InkStage::InkStage(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.log)
        m_deps.log = [](const QString& line) { diagnosticLog(line); };
}

InkStage::~InkStage() = default;

void InkStage::ensureStages()
{
    // While there are no displays this stays empty, so each call looks again.
    if (m_stages.empty())
        syncStages();
}

void InkStage::syncStages()
{
    const QList<InkDisplay> now = displays();
    QStringList sizes;
    for (const InkDisplay& display : now)
        sizes.append(QStringLiteral("%1x%2").arg(qint64(display.frame.width())).arg(qint64(display.frame.height())));
    m_deps.log(QStringLiteral("displays: ") + sizes.join(QStringLiteral(", ")));

    bool changed = false;
    // Stages match displays by exact frame, so a moved or resized display loses its stage here and
    // gets a new one below.
    const auto gone = std::remove_if(m_stages.begin(), m_stages.end(), [&](const std::unique_ptr<Stage>& stage) {
        return std::none_of(now.begin(), now.end(),
                            [&](const InkDisplay& display) { return display.frame == stage->bounds(); });
    });
    if (gone != m_stages.end()) {
        if (m_clock && std::any_of(gone, m_stages.end(), [this](const auto& s) { return &s->window() == m_clock; }))
            m_clock = nullptr;
        m_stages.erase(gone, m_stages.end());
        changed = true;
    }
    for (const InkDisplay& display : now) {
        // The search includes stages added in this loop, so two displays with the same frame share
        // one stage.
        const bool known = std::any_of(m_stages.begin(), m_stages.end(),
                                       [&](const auto& stage) { return stage->bounds() == display.frame; });
        if (known || !hookFilled(bool(m_deps.makeWindow), "screen: ink stage", "make window"))
            continue;
        m_stages.push_back(std::make_unique<Stage>(display.frame, display.scale, m_deps.makeWindow(display)));
        changed = true;
    }
    // The clock follows the display at the origin; with no display at all
    // it stays forgotten until a later step finds one.
    if (!m_stages.empty() && (m_clock || !m_animations.isEmpty()))
        startLink();
    if (changed)
        Q_EMIT stagesChanged();
}

InkStage::Stage* InkStage::stageAt(QPointF point)
{
    ensureStages();
    for (const auto& stage : m_stages) {
        // Leaving out the far edges gives a shared border to one display: with frames 0 to 1440
        // and 1440 to 2880, x = 1440 belongs to the second.
        const QRectF& b = stage->bounds();
        if (point.x() >= b.left() && point.x() < b.right() && point.y() >= b.top() && point.y() < b.bottom())
            return stage.get();
    }
    Stage* best = nullptr;
    double bestDistance = 0;
    for (const auto& stage : m_stages) {
        const QRectF& b = stage->bounds();
        const double dx = std::max({b.left() - point.x(), point.x() - b.right(), 0.0});
        const double dy = std::max({b.top() - point.y(), point.y() - b.bottom(), 0.0});
        const double distance = std::hypot(dx, dy);
        if (!best || distance < bestDistance) {
            best = stage.get();
            bestDistance = distance;
        }
    }
    return best;
}

InkStage::Stage* InkStage::stageFor(const QRectF& rect)
{
    ensureStages();
    for (const auto& stage : m_stages) {
        if (stage->bounds() == rect)
            return stage.get();
    }
    return stageAt(rect.center());
}

QUuid InkStage::addAnimation(QUuid id, Step step)
{
    if (id.isNull())
        id = QUuid::createUuid();
    m_animations.insert(id, std::move(step));
    if (!m_clock)
        startLink();
    // Needed when a clock exists but was paused; after `startLink` it changes nothing, and without
    // a clock it does nothing.
    setRunning(true);
    return id;
}

void InkStage::startLink()
{
    // The old clock is silenced first, so that no two windows drive the steps at once.
    if (m_clock) {
        m_clock->setFramesWanted(false);
        m_clock->setOnFrame({});
        m_clock = nullptr;
    }
    // With steps waiting, this can come back into `startLink` through `syncStages`. The nested
    // call finds stages present and goes no deeper, and this one then sets the clock up again.
    ensureStages();
    if (m_stages.empty())
        return;
    auto origin = std::find_if(m_stages.begin(), m_stages.end(),
                               [](const auto& stage) { return stage->bounds().topLeft() == QPointF(0, 0); });
    Stage* picked = origin != m_stages.end() ? origin->get() : m_stages.front().get();
    m_clock = &picked->window();
    m_clock->setOnFrame([this](double now) { frameTick(now); });
    m_lastFrame.reset();
    // Cleared so that `setRunning` sees a change and really asks the new window for frames.
    m_running = false;
    setRunning(!m_animations.isEmpty());
}

void InkStage::setRunning(bool running)
{
    if (!m_clock || running == m_running)
        return;
    m_running = running;
    m_clock->setFramesWanted(running);
}

double InkStage::timeStep(std::optional<double> lastFrame, double now)
{
    if (!lastFrame)
        return 1.0 / 60;
    // A pause of 2 s counts as 0.05 s, so steps do not jump, and the lower bound keeps the step
    // above zero even if time stands still.
    return std::clamp(now - *lastFrame, 1.0 / 240, 0.05);
}

void InkStage::frameTick(double now)
{
    const double dt = timeStep(m_lastFrame, now);
    m_lastFrame = now;
    // Steps may add or remove animations while they run, so the loop walks a copy. One added
    // during a tick first runs on the next, and one removed by another step can still run in this
    // tick.
    const QHash<QUuid, Step> snapshot = m_animations;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        if (!it.value()(dt))
            m_animations.remove(it.key());
    }
    if (m_animations.isEmpty()) {
        setRunning(false);
        // Forgetting the time makes the next start begin with 1/60 s instead of counting the idle
        // gap.
        m_lastFrame.reset();
    }
}

} // namespace vimsel
