#pragma once

#include "screen/api/ScreenOverlay.h"

#include <QList>
#include <QStringList>

namespace vimsel::test {

// An overlay that records every call as a short line.
class FakeScreenOverlay final : public ScreenOverlay {
public:
    QStringList calls;
    int marks = 0;
    QList<MarkPoint> lastGuideMarks; // the step, then the upcoming ones
    std::function<void()> stale;

    int markCount() const override { return marks; }
    bool showMark(const MarkPoint& point, const MarkShot&) override
    {
        calls << QStringLiteral("mark ") + point.label;
        ++marks;
        return true;
    }
    void showMarks(const QList<MarkPoint>& points, const MarkShot&) override
    {
        calls << QStringLiteral("marks %1").arg(points.size());
        marks = int(points.size());
    }
    void clear() override
    {
        calls << QStringLiteral("clear");
        marks = 0;
    }
    void showGuideStep(const MarkPoint& step, const QList<MarkPoint>& upcoming, const MarkShot&) override
    {
        QStringList labels{step.label};
        for (const MarkPoint& point : upcoming)
            labels << point.label;
        calls << QStringLiteral("guide ") + labels.join(u',');
        lastGuideMarks = QList<MarkPoint>{step} + upcoming;
        marks = int(labels.size());
    }
    void showStepResult(bool done, int step) override
    {
        calls << (done ? QStringLiteral("tick %1") : QStringLiteral("cross %1")).arg(step);
    }
    void showActionTarget(const MarkPoint& point, QSizeF) override
    {
        calls << QStringLiteral("target ") + point.label;
    }
    void showClick(QPointF, const QRectF&, const std::optional<MarkShot>&) override { calls << QStringLiteral("click"); }
    void setGuideHooks(std::function<void()> onStale, std::function<void()>) override { stale = std::move(onStale); }
};

} // namespace vimsel::test
