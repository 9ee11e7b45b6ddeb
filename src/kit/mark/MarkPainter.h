#pragma once

#include "kit/mark/MarkLayout.h"
#include "kit/mark/MarkPose.h"
#include "kit/mark/MarkState.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace vimsel {

// Draws one frame of the mark: ripples, ring, progress arc, caret and tick,
// back to front. The ring, progress and ripples take the accent when set.
class MarkPainter {
public:
    static void paint(QPainter& painter, const MarkLayout& layout, const MarkPose& pose,
                      const QColor& color, const std::optional<QColor>& accentRing);

    // A still mark of `state` in a box of `size` at the painter's origin.
    static void drawStill(QPainter& painter, const MarkState& state, const QColor& color,
                          const std::optional<QColor>& accentRing, const QRectF& crop,
                          const QSizeF& size);
};

} // namespace vimsel
