#pragma once

#include "screen/api/ScreenElement.h"
#include "screen/api/ScreenOverlay.h"
#include "talk/TalkContext.h"
#include "talk/TalkLine.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// A mark of a Talk answer: where it points, as fractions of the display,
// and the marked rectangle in screen points (zero-sized for a bare point).
struct TurnMark {
    MarkPoint point;
    QRectF frame;
};

// Resolves a reply line's target on the turn's screenshot and elements.
// Point and rectangle numbers are percentages of the screenshot, or pixels
// when one is above 100. Pure; any thread.
class TurnMarks {
public:
    using Log = std::function<void(const QString&)>;
    using Snap = std::function<std::optional<ScreenElement>(QPointF, const QList<ScreenElement>&)>;

    // Share of the display above which a mark is not drawn.
    static constexpr double mostOfTheScreen = 0.6;

    TurnMarks(ScreenShot shot, QList<ScreenElement> elements, Snap snap, Log log);

    std::optional<TurnMark> mark(const std::optional<TalkLine::Target>& target, const QString& shape,
                                 const QString& label) const;
    // Only a point target gives a screen point.
    std::optional<QPointF> screenPoint(const TalkLine::Target& target) const;

    // The rectangle cut to the display; none when nothing of it is left or
    // it covers most of the display.
    static std::optional<TurnMark> clippedMark(const QRectF& rect, const QRectF& display, const QString& shape,
                                               const QString& label, const Log& log);
    // " role \"label\"" with 40 characters of the label.
    static QString elementLogText(const ScreenElement& element);
    // "talk mark: …" of a line with a target.
    QString logLine(const TalkLine::Target& target, const std::optional<TurnMark>& mark) const;
    // "%.4f,%.4f,%.4f,%.4f" of a mark's x, y, width and height.
    static QString connectLabel(const MarkPoint& point);

private:
    QPointF percentOf(double x, double y) const;

    ScreenShot m_shot;
    QList<ScreenElement> m_elements;
    Snap m_snap;
    Log m_log;
};

} // namespace vimsel
