#pragma once

#include "kit/mark/MarkAnimator.h"
#include "kit/mark/MarkLayout.h"
#include "kit/mark/MarkSurface.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The live mark for views: shows a state with its motion, or a still picture
// while boards are rendered into pictures or Reduce Motion is on.
class MarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Mark)
    Q_PROPERTY(Kind state READ kind WRITE setKind NOTIFY stateChanged)
    Q_PROPERTY(int done READ done WRITE setDone NOTIFY stateChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY stateChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Unset (or set to undefined in QML): no accent, the ring takes `color`.
    Q_PROPERTY(QColor accentRing READ accentRing WRITE setAccentRing RESET resetAccentRing NOTIFY colorChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY stillChanged)
    Q_PROPERTY(QRectF crop READ crop WRITE setCrop NOTIFY cropChanged)
    // The plain colour under the mark. Set, the live mark draws in a native
    // layer of its own over it (MarkSurface), so that its motion redraws no
    // other pixel of the window; the scene keeps the last state's picture
    // under that layer, for grabs. For an opaque mark that nothing clips
    // or covers.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    enum class Kind { Working, Idle, Intro, Listening, Speaking, Thinking, Control };
    Q_ENUM(Kind)

    explicit MarkItem(QQuickItem* parent = nullptr);

    Kind kind() const { return Kind(int(m_state.kind)); }
    int done() const { return m_state.done; }
    int steps() const { return m_state.steps; }
    MarkState markState() const { return m_state; }
    QColor color() const { return m_color; }
    QColor accentRing() const { return m_accent; }
    bool still() const { return m_still; }
    QRectF crop() const { return m_crop; }
    QColor backdrop() const { return m_backdrop; }

    void setKind(Kind kind);
    void setDone(int done);
    void setSteps(int steps);
    void setMarkState(const MarkState& state);
    void setColor(const QColor& color);
    // An invalid colour means no accent: the ring takes `color`.
    void setAccentRing(const QColor& color);
    void resetAccentRing() { setAccentRing(QColor()); }
    void setStill(bool still);
    void setCrop(const QRectF& crop);
    void setBackdrop(const QColor& backdrop);

    const MarkAnimator& animator() const { return m_animator; }
    // The layer the mark draws in while it has a backdrop and is shown.
    const MarkSurface* surface() const { return m_surface; }

    ~MarkItem() override;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void stateChanged();
    void colorChanged();
    void stillChanged();
    void cropChanged();
    void backdropChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    double now() const;
    void applyState();
    void updateStillness();
    void relayout();
    // On the GUI thread: the pose to draw now, and the next frame.
    void frame();
    // The motion's next frame, drawn only where the pose moved.
    void tick();
    void scheduleFrame();
    // Makes, places, redraws or removes the native layer as the backdrop,
    // the window and the item's place on it say.
    void syncSurface();

    MarkState m_state = MarkState::idle();
    QColor m_color = Qt::white;
    QColor m_accent;
    bool m_still = false;
    QRectF m_crop = MarkLayout::defaultCrop();
    MarkLayout m_layout;
    QSizeF m_laidOutSize;
    MarkAnimator m_animator;
    bool m_applied = false;
    QElapsedTimer m_clock;
    QTimer m_frame;
    // What paint() draws; it may run on the render thread.
    mutable QMutex m_drawLock;
    MarkPose m_pose;
    MarkLayout m_drawLayout;
    QColor m_backdrop;
    QPointer<MarkSurface> m_surface;
    QMetaObject::Connection m_placing;
    QMetaObject::Connection m_shown;
};

} // namespace vimsel
