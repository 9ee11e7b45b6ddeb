#pragma once

#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace vimsel {

// The stack of cards under the notch as cards drawn by a QML component see
// it: the notch surface implements it. Main thread.
class NotchPresenter {
public:
    using Slot = NotchStack::Slot;

    virtual ~NotchPresenter() = default;

    // Shows (or refreshes) a card drawn by the QML component `view` with
    // `model` as its model, in `slot`; `label` is shown when the stack is
    // folded, `clear` runs when the user clears every card.
    virtual void present(QObject* model, const QUrl& view, Slot slot, const QString& label,
                         std::function<void()> clear) = 0;
    // As present(), in a panel that takes the keyboard once it is clicked
    // (it never takes it by showing up).
    virtual void presentTakingKeys(QObject* model, const QUrl& view, Slot slot, const QString& label,
                                   std::function<void()> clear)
    {
        present(model, view, slot, label, std::move(clear));
    }
    virtual void dismiss(QObject* model) = 0;
    // Whether the pointer is over a card of the stack.
    virtual bool hovered() const = 0;
    // Counts `life` down every 0.25 s while the card is stacked, holding it
    // while the pointer is over the stack.
    virtual void addLife(QObject* model, NotchLife* life) = 0;

    // A new countdown of `seconds` for the card of `model` (its parent),
    // held at once while the pointer is over the stack; `onEnd` runs when
    // it runs out.
    NotchLife* startLife(QObject* model, double seconds, std::function<void()> onEnd)
    {
        auto* life = new NotchLife(seconds, std::move(onEnd), model);
        if (hovered())
            life->setHeld(true);
        addLife(model, life);
        return life;
    }
};

} // namespace vimsel
