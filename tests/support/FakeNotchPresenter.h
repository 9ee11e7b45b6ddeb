#pragma once

#include "notch/api/NotchPresenter.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vimsel::test {

// Records the cards presented and dismissed; the life added last is the
// test's to tick.
class FakeNotchPresenter final : public NotchPresenter {
public:
    QStringList labels;
    QList<QUrl> views;
    QList<Slot> slots;
    int dismissed = 0;
    bool isHovered = false;
    NotchLife* life = nullptr;
    std::function<void()> clearAll;

    void present(QObject*, const QUrl& view, Slot slot, const QString& label, std::function<void()> clear) override
    {
        labels << label;
        views << view;
        slots << slot;
        clearAll = std::move(clear);
    }
    void dismiss(QObject*) override { ++dismissed; }
    bool hovered() const override { return isHovered; }
    void addLife(QObject*, NotchLife* added) override { life = added; }
};

} // namespace vimsel::test
