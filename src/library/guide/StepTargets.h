#pragma once

#include "screen/api/ScreenElement.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace vimsel {

// The labelled accessibility element under a point, as a press would reach it.
struct HitElement {
    qint64 pid = 0;
    // "AXButton", …; "AXDockItem" for an element of a dock or panel window.
    QString role;
    // Trimmed, never empty for an element of another program.
    QString label;
    // Global top-left points.
    QRectF frame;

    bool operator==(const HitElement&) const = default;

    // The 23 roles a press is meant for.
    static const QSet<QString>& clickableRoles();
};

// How a guide step ties to the screen: finding its target among the
// numbered elements, and whether a press counts as a press on it.
class StepTargets {
public:
    static constexpr double targetMargin = 4;

    // The element with the label (trimmed; equal, equal ignoring case,
    // starting with it, containing it), of the role when one is given,
    // nearest the point among equal ranks, the first among equal
    // distances; none for an empty label.
    static std::optional<ScreenElement> match(const QString& label, const std::optional<QString>& role,
                                              const std::optional<QPointF>& near, const QList<ScreenElement>& elements);
    // Trimmed, a trailing "…" dropped, blanks made single, lower-cased.
    static QString normaliseLabel(const QString& label);
    // Both have area and meet.
    static bool framesOverlap(const QRectF& a, const QRectF& b);
    // The point lies within 4 points of the target, or the pressed element
    // is the target (same label, overlapping) or lies within it.
    static bool hitIsTarget(const std::optional<HitElement>& hit, const ScreenElement& target, QPointF point);
    // "button \"Save\"": the role's word ("item" when unknown) and the first
    // 50 characters of the label.
    static QString describe(const HitElement& hit);
};

} // namespace vimsel
