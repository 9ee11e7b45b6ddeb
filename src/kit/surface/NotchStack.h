#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWindow;

namespace vimsel {

class AssistantController;
class NotchLife;

// The stack of card panels under the top centre of the screen.
class NotchStack : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool unfolded READ unfolded NOTIFY unfoldedChanged)
    Q_PROPERTY(QStringList foldedLabels READ foldedLabels NOTIFY foldedLabelsChanged)
    Q_PROPERTY(bool showsClearAll READ showsClearAll NOTIFY showsClearAllChanged)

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
    // Takes the card out of the stack without hiding it: its owner takes
    // over the panel; holds() stays true until it is presented or dismissed.
    virtual void release(QWindow* panel) = 0;
    // Runs every card's clear action; cards without one stay.
    Q_INVOKABLE virtual void clearAll() = 0;
    // The lowest bottom edge (y down: the largest y) of the visible or
    // planned cards, the fold tab and Clear all that meet `rect`.
    virtual std::optional<double> lowestEdge(const QRectF& rect) const = 0;
    // Plans the stack again and moves every card to its place.
    virtual void relayout(bool animated) { (void)animated; }
    // Called after each layout: once at once and once when it settles.
    virtual void setOnLayout(std::function<void()> onLayout) = 0;
    // The folded cards are shown below the fold tab.
    virtual bool unfolded() const = 0;
    // The labels of the folded cards, in stack order.
    virtual QStringList foldedLabels() const = 0;
    // The last layout placed the Clear all button.
    virtual bool showsClearAll() const = 0;

Q_SIGNALS:
    void hoveredChanged();
    void unfoldedChanged();
    void foldedLabelsChanged();
    void showsClearAllChanged();
};

} // namespace vimsel
