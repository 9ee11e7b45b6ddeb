#pragma once

#include "kit/surface/NotchPresenter.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vimsel::test {

// Records the cards presented and dismissed ("present <label>" and
// "dismiss" in `calls`, with each card's view and slot); the life added
// last is the test's to tick.
class FakeNotchPresenter final : public NotchPresenter {
public:
    QStringList labels;
    QList<QUrl> views;
    QList<Slot> slots;
    QStringList calls;
    QUrl lastView;
    Slot lastSlot = Slot::Other;
    int dismissed = 0;
    bool isHovered = false;
    NotchLife* life = nullptr;
    std::function<void()> clearAll;

    void present(QObject*, const QUrl& view, Slot slot, const QString& label, std::function<void()> clear) override
    {
        labels << label;
        views << view;
        slots << slot;
        lastView = view;
        lastSlot = slot;
        calls << QStringLiteral("present ") + label;
        clearAll = std::move(clear);
    }
    void dismiss(QObject*) override
    {
        ++dismissed;
        calls << QStringLiteral("dismiss");
    }
    bool hovered() const override { return isHovered; }
    void addLife(QObject*, NotchLife* added) override { life = added; }
};

} // namespace vimsel::test
