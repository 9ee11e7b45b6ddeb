#pragma once

#include "platform/Clock.h"
#include "screen/CursorBubble.h"
#include "screen/CursorFlight.h"
#include "screen/CursorWindow.h"
#include "screen/InkStage.h"
#include "screen/OrbSkin.h"
#include "screen/api/CompanionCursor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

class OrbItem;
class GhostItem;
class SoundCues;
namespace platform {
class PointerWatch;
}

// The companion cursor on the ink stage: follows the pointer on a spring,
// flies to places and to drawings, which it reveals on arrival, talks in a
// bubble, wears a badge and can be shaken off into a corner.
class Companion final : public QObject, public CompanionCursor {
    Q_OBJECT

public:
    struct Look {
        QString inkTheme = QStringLiteral("aurora");
        QString cursorSkin = QStringLiteral("arrow");
        bool shakeToDetach = true;
    };

    struct Dependencies {
        InkStage* stage = nullptr;
        platform::Clock* clock = nullptr;
        // Pointer moves (sampled at most 60 times a second); optional.
        platform::PointerWatch* pointerWatch = nullptr;
        std::function<QPointF()> pointer;
        std::function<Look()> look;
        std::function<bool()> largeCursor;
        std::function<bool()> playfulCharacters;
        SoundCues* cues = nullptr;
        std::function<void(const QString&)> log;
        // The window the body and bubble are drawn in, made when first shown.
        std::function<std::unique_ptr<CursorWindow>()> makeWindow;
    };

    enum class MotionKind { flight, linger, follow, hold };

    explicit Companion(Dependencies dependencies, QObject* parent = nullptr);
    ~Companion() override;

    void setEnabled(bool on) override;
    void setMode(Mode mode) override;
    bool enabled() const override { return m_enabled; }
    void showBubble(const QString& text, bool readingTime) override;
    void showSpokenCaption(const QUuid& id, const QString& text) override;
    void layoutBubble(const QString& text, int revealed) override;
    void endSpokenCaption(const QUuid& id) override;
    void goHome(double after) override;
    void applySettings() override;
    void setBadgeSymbol(const std::optional<QString>& symbol) override;
    void fly(const QRectF& to, const std::optional<QString>& say) override;
    void present(Drawing drawing) override;
    void dropDrawings() override;

    // A horizontal pointer move, for the shake to park.
    void handleShake(double deltaX);

    Mode mode() const { return m_mode; }
    MotionKind motion() const { return m_motion; }
    bool carriesDrawing() const { return m_motion == MotionKind::flight && m_carried.has_value(); }
    const CursorFlight& flight() const { return m_flight; }
    qsizetype pendingCount() const { return m_pending.size(); }
    bool parked() const { return m_parked; }
    QPointF position() const { return m_position; }
    double bodyScale() const { return m_scale; }
    const QList<QPointF>& trail() const { return m_trail; }
    QPointF homePoint() const;
    // Shown and at the pointer's side, not resting in the corner spot.
    bool followsPointer() const { return m_enabled && !(m_parked && m_mode == Mode::idle); }
    const OrbSkin& skin() const { return m_skin; }
    const std::optional<QString>& badgeSymbol() const { return m_badgeSymbol; }
    OrbItem* orb() const { return m_orb; }
    QQuickItem* holder() const { return m_holder.get(); }
    CursorWindow* window() const { return m_window.get(); }
    BubbleItem* bubble() const { return m_bubble; }
    const std::vector<GhostItem*>& ghosts() const { return m_ghosts; }
    // Where the bubble is heading: shown (opacity 1) or fading out.
    bool bubbleShown() const { return m_bubbleShown; }
    std::optional<QUuid> spokenCaptionID() const
    {
        return m_spoken ? std::optional<QUuid>(m_spoken->first) : std::nullopt;
    }

    // One frame; answers whether more frames are wanted.
    bool tick(double dt);

private:
    // The pointer watch looks for warps only while the body follows the pointer.
    void followWarps();
    enum class Next { reveal, hold, follow };

    void flightTo(QPointF target, Next then, std::optional<Drawing> drawing = std::nullopt);
    void ensureTicking();
    void layout();
    void updateTrail(bool moving);
    void reset();
    void revealCarried();
    void arrive();
    void fadeBubble(bool shown);
    void placeBubble(const QString& text, int revealed);
    void pointerMoved(QPoint position);
    void log(const QString& line) const;

    Dependencies m_deps;
    Mode m_mode = Mode::idle;
    bool m_enabled = false;
    MotionKind m_motion = MotionKind::follow;
    CursorFlight m_flight;
    Next m_then = Next::follow;
    std::optional<Drawing> m_carried;
    double m_lingerLeft = 0;
    QList<Drawing> m_pending;
    std::unique_ptr<platform::Clock::Timer> m_homeTask;
    std::unique_ptr<platform::Clock::Timer> m_bubbleTask;
    std::optional<std::pair<QUuid, QString>> m_spoken;
    QMetaObject::Connection m_pointerConnection;
    // Where the watch last saw the pointer; unset without a watch.
    std::optional<QPointF> m_pointerAt;
    std::optional<QPoint> m_lastSample;
    double m_lastSampleTime = -1;
    bool m_parked = false;
    QList<std::pair<double, bool>> m_shakes;
    QPointF m_position;
    QPointF m_velocity;
    double m_scale = 1;
    QList<QPointF> m_trail;
    QUuid m_animationID;
    std::unique_ptr<QQuickItem> m_holder;
    std::unique_ptr<CursorWindow> m_window;
    // The stage the body was last drawn over, for its pixel ratio.
    InkStage::Stage* m_drawnOver = nullptr;
    OrbItem* m_orb = nullptr;
    BubbleItem* m_bubble = nullptr;
    std::vector<GhostItem*> m_ghosts;
    std::optional<QString> m_badgeSymbol;
    OrbSkin m_skin;
    QString m_inkName = QStringLiteral("aurora");
    bool m_bubbleShown = false;
};

} // namespace vimsel
