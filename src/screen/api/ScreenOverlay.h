#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// What a mark points at: a centre and a size in fractions (0...1) of the
// screenshot's display; a size of 0 is a point.
struct MarkPoint {
    double x = 0;
    double y = 0;
    QString label;
    QString shape;
    double width = 0;
    double height = 0;
};

// The screenshot marks are drawn on: its JPEG, its display in global
// top-left points and when it was taken.
struct MarkShot {
    QByteArray jpeg;
    QRectF displayBounds;
    QDateTime taken;
};

// The marks drawn over the screen for answers, guides and agents. Main thread.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual int markCount() const = 0;
    // Adds one mark; false when the screen changed since this screenshot's
    // marks were shown.
    virtual bool showMark(const MarkPoint& point, const MarkShot& shot) = 0;
    // Replaces every mark.
    virtual void showMarks(const QList<MarkPoint>& points, const MarkShot& shot) = 0;
    virtual void clear() = 0;
    // The live guide's step with up to six upcoming targets.
    virtual void showGuideStep(const MarkPoint& step, const QList<MarkPoint>& upcoming, const MarkShot& shot) = 0;
    virtual void showStepResult(bool done, int step) = 0;
    virtual void showActionTarget(const MarkPoint& point, QSizeF display) = 0;
    virtual void showClick(QPointF at, const QRectF& display, const std::optional<MarkShot>& shot) = 0;
    // Called when the screen changed, or the desktop changed, under a guide step.
    virtual void setGuideHooks(std::function<void()> stale, std::function<void()> spaceChanged) = 0;
};

} // namespace vimsel
