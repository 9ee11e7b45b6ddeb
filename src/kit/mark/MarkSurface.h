#pragma once

#include "kit/mark/MarkLayout.h"
#include "kit/mark/MarkPose.h"

#include <QColor>
#include <QRasterWindow>

#include <optional>

namespace vimsel {

// A native child window that draws one pose of the mark over a plain
// colour: a layer of its own, so that the mark's motion redraws its own
// few pixels and never the window under it. Takes no input.
class MarkSurface final : public QRasterWindow {
public:
    explicit MarkSurface(QWindow& parent);

    struct Drawing {
        MarkLayout layout;
        MarkPose pose;
        QColor color;
        std::optional<QColor> accent;
        QColor backdrop;
        bool operator==(const Drawing&) const = default;
    };
    // Draws `drawing` from the next paint on, where it differs from the last.
    void draw(const Drawing& drawing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawing m_drawing;
};

} // namespace vimsel
