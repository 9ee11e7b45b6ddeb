#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

// The cursor companion that follows the pointer, flies to places, carries
// drawings there and speaks in a bubble. Points are global top-left.
class CompanionCursor {
public:
    enum class Mode { idle, listening, thinking, speaking };

    // A drawing the cursor carries to its place: `anchor` is local to the
    // stage whose top-left corner is `stageOrigin`; `reveal` makes it appear.
    struct Drawing {
        QPointF stageOrigin;
        QPointF anchor;
        std::function<void()> reveal;
        double linger = 0;
    };

    virtual ~CompanionCursor() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setMode(Mode mode) = 0;
    virtual bool enabled() const = 0;
    // An empty text hides the bubble.
    virtual void showBubble(const QString& text, bool readingTime) = 0;
    virtual void showSpokenCaption(const QUuid& id, const QString& text) = 0;
    virtual void layoutBubble(const QString& text, int revealed) = 0;
    virtual void endSpokenCaption(const QUuid& id) = 0;
    virtual void goHome(double after) = 0;
    virtual void applySettings() = 0;
    virtual void setBadgeSymbol(const std::optional<QString>& symbol) = 0;
    virtual void fly(const QRectF& to, const std::optional<QString>& say) = 0;
    virtual void present(Drawing drawing) = 0;
    virtual void dropDrawings() = 0;
};

} // namespace vimsel
