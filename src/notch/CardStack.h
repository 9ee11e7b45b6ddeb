#pragma once

#include "kit/ScreenSpace.h"
#include "kit/surface/NotchStack.h"
#include "notch/StackPlan.h"
#include "talk/api/AssistantController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <memory>
#include <optional>

namespace vimsel {

class NotchLife;

// The one owner of every card panel under the notch: one column under the
// notch of the screen under the pointer, folded behind a tab when it does
// not fit, with Clear all at its foot; lives count down while the pointer is
// elsewhere. The stack places, times, folds and fades panels; it never
// destroys one.
class CardStack : public NotchStack {
    Q_OBJECT

public:
    static constexpr int tickMs = 250;
    static constexpr int layoutMs = 300;
    static constexpr int fadeMs = 180;

    enum class Control { FoldTab, ClearAll };

    struct Dependencies {
        // The screens now, primary first.
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        // The pointer in y-down global coordinates.
        std::function<QPointF()> pointer;
        // The height of the island's Talk card for a state; 0 when idle.
        std::function<double(const AssistantController::State&)> talkCardHeight;
        // Whether the clear tray shows marks of the assistant (it then offers its own Clear).
        std::function<bool()> trayHasMarks;
        // Makes a control panel observing the stack; none leaves the control out.
        std::function<QWindow*(CardStack&, Control)> makeControl;
        // Lets a panel take the mouse or pass it through; by default through
        // the panel's overlay presenter, else Qt's transparent-for-input flag.
        std::function<void(QWindow*, bool takes)> takeMouse;
        // Starts watching Escape; the watch ends with the returned object.
        std::function<std::unique_ptr<QObject>(std::function<void()> onEscape)> watchEscape;
    };

    explicit CardStack(Dependencies dependencies, QObject* parent = nullptr);
    ~CardStack() override;

    void watch(AssistantController& assistant) override;
    bool holds(const QWindow* panel) const override;
    void present(QWindow* panel, Slot slot, const QString& label, std::function<void()> clear,
                 const QSizeF& size) override;
    void dismiss(QWindow* panel) override;
    QSizeF fittingSize(const QWindow* panel) const override;
    void resize(QWindow* panel, const QSizeF& size) override;
    bool hovered() const override { return m_hovered; }
    void setLife(QWindow* panel, NotchLife* life) override;

    void release(QWindow* panel) override;
    void clearAll() override;
    std::optional<double> lowestEdge(const QRectF& rect) const override;
    void setOnLayout(std::function<void()> onLayout) override { m_onLayout = std::move(onLayout); }
    bool unfolded() const override { return m_unfolded; }
    QStringList foldedLabels() const override { return m_foldedLabels; }
    bool showsClearAll() const override { return m_showsClearAll; }

    void relayout(bool animated) override;
    // The Clear tray comes after the stack: its pill's state is handed in here.
    void setTrayHasMarks(std::function<bool()> trayHasMarks) { m_deps.trayHasMarks = std::move(trayHasMarks); }
    // The last plan, y-up, and the panels its frames belong to.
    const StackPlan& lastPlan() const { return m_lastPlan; }
    QList<QWindow*> panels() const;
    bool ticking() const { return m_ticker.isActive(); }
    bool watchingEscape() const { return m_escapeWatch != nullptr; }
    // A control's panel once made, else none.
    QWindow* control(Control control) const { return m_controls.value(int(control)); }

    // One step of the 0.25 s ticker.
    void tick();

private:
    struct Entry {
        QPointer<QWindow> panel;
        QSizeF size;
        Slot slot;
        quint64 sequence;
        QString label;
        std::function<void()> clear;
        // Whether it ever had a size of its own.
        bool measured = false;
    };
    struct Move {
        QPointer<QWindow> panel;
        QRectF from, to; // y-down
        double fromAlpha, toAlpha;
    };

    StackPlan plan(const ScreenSpace& space) const;
    void apply(const StackPlan& plan, const ScreenSpace& space, bool animated);
    void placeControl(Control control, const std::optional<QRectF>& rect, const ScreenSpace& space,
                      QList<Move>& moves);
    void fadeOut(QWindow* panel);
    void startTicker();
    void setUnfolded(bool unfolded);
    void updateEscapeWatch(bool enabled);
    QList<QRectF> hoverRects(const ScreenSpace& space) const;
    QPointF pointer() const;
    void takeMouse(QWindow* panel, bool takes);
    Entry* entryOf(const QWindow* panel);
    void noteUnmeasured(const Entry& entry);
    void watchDestruction(QWindow* panel);
    void forget(const QWindow* panel);

    Dependencies m_deps;
    QList<Entry> m_entries;
    quint64 m_sequence = 0;
    QSet<const QWindow*> m_released;
    QHash<const QWindow*, QPointer<NotchLife>> m_lives;
    QTimer m_ticker;
    bool m_hovered = false;
    bool m_unfolded = false;
    QStringList m_foldedLabels;
    bool m_showsClearAll = false;
    StackPlan m_lastPlan;
    QHash<int, QPointer<QWindow>> m_controls;
    QVariantAnimation m_layout;
    QList<Move> m_moves;
    QHash<const QWindow*, QPointer<QVariantAnimation>> m_fades;
    QSet<const QWindow*> m_watched;
    QSet<const QWindow*> m_passing; // panels that let the mouse through
    std::unique_ptr<QObject> m_escapeWatch;
    QPointer<AssistantController> m_assistant;
    std::optional<AssistantController::State> m_lastState;
    std::function<void()> m_onLayout;
};

} // namespace vimsel
