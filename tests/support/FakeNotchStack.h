#pragma once

#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace vimsel::test {

// Records what is presented and dismissed; lives are ticked by the test.
class FakeNotchStack : public NotchStack {
public:
    struct Presented {
        QWindow* panel = nullptr;
        Slot slot = Slot::Other;
        QString label;
        std::function<void()> clear;
        QSizeF size;
    };

    void watch(AssistantController&) override { calls << QStringLiteral("watch"); }
    bool holds(const QWindow* panel) const override { return held.contains(panel); }
    void present(QWindow* panel, Slot slot, const QString& label, std::function<void()> clear,
                 const QSizeF& size) override
    {
        presented.append({panel, slot, label, std::move(clear), size});
        held.append(panel);
        calls << QStringLiteral("present ") + label;
    }
    void dismiss(QWindow* panel) override
    {
        held.removeAll(panel);
        lives.remove(panel);
        calls << QStringLiteral("dismiss");
    }
    QSizeF fittingSize(const QWindow*) const override { return QSizeF(400, 120); }
    void resize(QWindow*, const QSizeF&) override {}
    bool hovered() const override { return isHovered; }
    void setLife(QWindow* panel, NotchLife* life) override
    {
        if (life)
            lives.insert(panel, life);
        else
            lives.remove(panel);
    }

    void release(QWindow* panel) override
    {
        calls << QStringLiteral("release");
        lives.remove(panel);
    }
    void clearAll() override
    {
        calls << QStringLiteral("clear all");
        const QList<Presented> cards = presented;
        for (const Presented& card : cards) {
            if (card.clear && held.contains(card.panel))
                card.clear();
        }
    }
    std::optional<double> lowestEdge(const QRectF&) const override { return lowest; }
    void relayout(bool animated) override { calls << (animated ? QStringLiteral("relayout animated") : QStringLiteral("relayout")); }
    void setOnLayout(std::function<void()> onLayout) override { this->onLayout = std::move(onLayout); }
    bool unfolded() const override { return false; }
    QStringList foldedLabels() const override { return {}; }
    bool showsClearAll() const override { return false; }

    NotchLife* lifeOf(QWindow* panel) const { return lives.value(panel); }

    bool isHovered = false;
    // The cards' lowest edge, y-down, over any rectangle.
    std::optional<double> lowest;
    std::function<void()> onLayout;
    QStringList calls;
    QList<Presented> presented;
    QList<const QWindow*> held;
    QHash<QWindow*, QPointer<NotchLife>> lives;
};

} // namespace vimsel::test
