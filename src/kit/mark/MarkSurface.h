#pragma once

#include "kit/mark/MarkLayout.h"
#include "kit/mark/MarkPose.h"

#include <QBackingStore>
#include <QColor>
#include <QWindow>

#include <optional>

namespace vimsel {

// A native child window that draws one pose of the mark over a plain
// colour: a layer of its own, so that the mark's motion redraws its own
// few pixels and never the window under it. Draws at once, without waiting
// for an update request. Takes no input.
class MarkSurface final : public QWindow {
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
    // Draws `drawing` where it differs from what is drawn.
    void draw(const Drawing& drawing);

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    void paint();

    QBackingStore m_store;
    Drawing m_drawing;
};

} // namespace vimsel
