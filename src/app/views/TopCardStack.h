#pragma once

#include "notch/api/NotchStack.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace vimsel {

// Card panels stacked under the top centre of the screen under the pointer,
// ordered by slot, then by arrival. It stands in for the notch stack until
// that is built: it shows and runs cards, without the notch's drawing.
class TopCardStack : public NotchStack {
    Q_OBJECT

public:
    static constexpr int tickMs = 250;

    explicit TopCardStack(QObject* parent = nullptr);

    void watch(AssistantController&) override {}
    bool holds(const QWindow* panel) const override;
    void present(QWindow* panel, Slot slot, const QString& label, std::function<void()> clear,
                 const QSizeF& size) override;
    void dismiss(QWindow* panel) override;
    QSizeF fittingSize(const QWindow* panel) const override;
    void resize(QWindow* panel, const QSizeF& size) override;
    bool hovered() const override { return m_hovered; }
    void setLife(QWindow* panel, NotchLife* life) override;

    // Runs every card's clear action.
    void clearAll();
    // One firing of the 0.25 s ticker.
    void tick();
    // Where a card's panel goes, in stack order.
    QList<QRect> layout() const;

private:
    struct Card {
        QPointer<QWindow> panel;
        Slot slot;
        QString label;
        std::function<void()> clear;
        QSizeF size;
        quint64 arrival = 0;
    };

    void place();
    QList<Card> ordered() const;

    QList<Card> m_cards;
    QHash<const QWindow*, QPointer<NotchLife>> m_lives;
    QTimer m_ticker;
    quint64 m_arrivals = 0;
    bool m_hovered = false;
};

} // namespace vimsel
