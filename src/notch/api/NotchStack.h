#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>

class QWindow;

namespace vimsel {

class AssistantController;
class NotchLife;

// The stack of card panels under the top centre of the screen.
class NotchStack : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    // Cards are ordered by slot, then by arrival.
    enum class Slot { Talk, Countdown, Step, Reply, Chips, Suggestions, Notice, Other };

    using QObject::QObject;

    // Follows the assistant's state.
    virtual void watch(AssistantController& assistant) = 0;
    // True when the panel is one of the cards or is being released.
    virtual bool holds(const QWindow* panel) const = 0;
    // Adds (or updates) a card and lays the stack out under the notch of
    // the screen under the pointer. `clear` runs when the user clears all.
    virtual void present(QWindow* panel, Slot slot, const QString& label,
                         std::function<void()> clear, const QSizeF& size) = 0;
    // Removes a card (dropping its life); harmless for a panel not stacked.
    virtual void dismiss(QWindow* panel) = 0;
    // The size a card panel wants.
    virtual QSizeF fittingSize(const QWindow* panel) const = 0;
    virtual void resize(QWindow* panel, const QSizeF& size) = 0;
    // True while the pointer is over the stack.
    virtual bool hovered() const = 0;
    // Registers a card's countdown under its panel; the stack's 0.25 s
    // ticker runs it. A null life removes the registration.
    virtual void setLife(QWindow* panel, NotchLife* life) = 0;

Q_SIGNALS:
    void hoveredChanged();
};

} // namespace vimsel
