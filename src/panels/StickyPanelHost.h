#pragma once

#include "kit/surface/NotchCardPanel.h"
#include "panels/StickyCardDeck.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QQmlEngine;

namespace vimsel {


// One floating, focusable window per sticky card, dragged by the window
// manager; the corner it was dragged to goes back to the deck.
class StickyPanelHost final : public QObject, public StickyCardDeck::Panels {
    Q_OBJECT
public:
    static constexpr int closeMilliseconds = 300;
    static constexpr int fadeInMilliseconds = 250;
    // A drag has ended once the window stopped moving this long.
    static constexpr int moveSettleMilliseconds = 400;

    StickyPanelHost(StickyCardDeck& deck, QQmlEngine& engine, std::function<bool()> reduceMotion,
                    QObject* parent = nullptr);
    ~StickyPanelHost() override;

    void open(const StickyCard& card, int index) override;
    void close(const QUuid& id, std::function<void()> done) override;

    NotchCardPanel* panel(const QUuid& id) const { return m_panels.value(id); }

private:
    StickyCardDeck& m_deck;
    QQmlEngine& m_engine;
    std::function<bool()> m_reduceMotion;
    QHash<QUuid, QPointer<NotchCardPanel>> m_panels;
};

} // namespace vimsel
