#pragma once

#include "notch/api/NotchLife.h"
#include "notch/api/NotchStack.h"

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

    NotchLife* lifeOf(QWindow* panel) const { return lives.value(panel); }

    bool isHovered = false;
    QStringList calls;
    QList<Presented> presented;
    QList<const QWindow*> held;
    QHash<QWindow*, QPointer<NotchLife>> lives;
};

} // namespace vimsel::test
