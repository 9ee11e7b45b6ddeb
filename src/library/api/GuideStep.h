#pragma once

#include "library/api/KeyCombo.h"
#include "library/api/LessonStep.h"
#include "screen/api/ScreenElement.h"
#include "screen/api/ScreenOverlay.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

// One step of a live guide: what to do, where, and in which window.
struct GuideStep {
    LessonStep::Kind kind = LessonStep::Kind::click;
    QString text;
    std::optional<ScreenElement> target;
    // Screen points.
    std::optional<QPointF> spot;
    // Fractions of the display.
    std::optional<MarkPoint> mark;
    bool lostPlace = false;
    std::optional<KeyCombo> keys;
    std::optional<QString> typed;
    std::optional<QString> direction;
    std::optional<QString> label;
    std::optional<QRectF> window;
    std::optional<qint32> owner;
};

} // namespace vimsel
