#pragma once

#include "screen/InkStageWindow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// One display in the global top-left space: its frame, the part the top
// panel and docks leave free, and its pixel ratio.
struct InkDisplay {
    QRectF frame;
    QRectF available;
    double scale = 1;
};

// The click-through drawing surface over every display: one window per
// display and one frame clock for per-frame steps. Main thread.
class InkStage : public QObject {
    Q_OBJECT

public:
    // A per-frame step: takes the frame's time step in seconds and answers
    // whether it wants more frames.
    using Step = std::function<bool(double)>;

    class Stage {
    public:
        Stage(QRectF bounds, double scale, std::unique_ptr<InkStageWindow> window)
            : m_bounds(bounds), m_scale(scale), m_window(std::move(window)) {}
        const QRectF& bounds() const { return m_bounds; }
        double scale() const { return m_scale; }
        QQuickItem* root() const { return m_window->root(); }
        InkStageWindow& window() const { return *m_window; }

    private:
        QRectF m_bounds;
        double m_scale;
        std::unique_ptr<InkStageWindow> m_window;
    };

    struct Dependencies {
        // The displays now, the first one at the origin of the top-left space.
        std::function<QList<InkDisplay>()> displays;
        std::function<std::unique_ptr<InkStageWindow>(const InkDisplay&)> makeWindow;
        std::function<void(const QString&)> log;
    };

    explicit InkStage(Dependencies dependencies, QObject* parent = nullptr);
    ~InkStage() override;

    // The stage containing the point (min edges in, max edges out), else the
    // nearest one (the earliest on a tie); none without displays.
    Stage* stageAt(QPointF point);
    // The stage whose bounds equal the rectangle, else that of its centre.
    Stage* stageFor(const QRectF& rect);
    const std::vector<std::unique_ptr<Stage>>& stages() const { return m_stages; }
    // Every display as it is now; builds the stages on first use.
    QList<InkDisplay> displays() const { return m_deps.displays ? m_deps.displays() : QList<InkDisplay>{}; }

    // Registers (or replaces) a step under `id`; a null id gets a fresh one.
    QUuid addAnimation(QUuid id, Step step);
    void removeAnimation(const QUuid& id) { m_animations.remove(id); }
    bool hasAnimation(const QUuid& id) const { return m_animations.contains(id); }
    qsizetype animationCount() const { return m_animations.size(); }
    bool clockRunning() const { return m_clock && m_running; }

    // Drops stages whose display changed or left and adds new ones.
    void syncStages();
    // One frame at the monotonic time `now`.
    void frameTick(double now);

    // The time step of a frame: 1/60 s first, then clamped to 1/240...0.05 s.
    static double timeStep(std::optional<double> lastFrame, double now);

Q_SIGNALS:
    // A stage was dropped or made.
    void stagesChanged();

private:
    void ensureStages();
    void startLink();
    void setRunning(bool running);

    Dependencies m_deps;
    std::vector<std::unique_ptr<Stage>> m_stages;
    QHash<QUuid, Step> m_animations;
    InkStageWindow* m_clock = nullptr;
    bool m_running = false;
    std::optional<double> m_lastFrame;
};

} // namespace vimsel
