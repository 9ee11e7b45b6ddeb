/*
 * Presents one card of the deck to its view as properties and passes the view's clicks back to the
 * deck. It holds the card's id rather than a copy, so each getter asks the deck afresh and the
 * deck has to outlive it. When the deck reports a change to that id, the single changed signal
 * makes the view read all its properties again.
 */
#include "panels/StickyCardItem.h"

#include "panels/StickyCardDeck.h"

#include <QLocale>

namespace vimsel {

StickyCardItem::StickyCardItem(StickyCardDeck& deck, QUuid id, QObject* parent)
    : QObject(parent)
    , m_deck(deck)
    , m_id(id)
{
    connect(&deck, &StickyCardDeck::changed, this, [this](const QUuid& card) {
        if (card == m_id)
            Q_EMIT changed();
    });
}

// Stays true while the card's panel is closing, because the deck still finds a leaving card, and
// turns false once the removal is finished.
bool StickyCardItem::present() const
{
    return m_deck.card(m_id).has_value();
}

QString StickyCardItem::title() const
{
    const std::optional<StickyCard> card = m_deck.card(m_id);
    return card ? card->title : QString();
}

QString StickyCardItem::countText() const
{
    const std::optional<StickyCard> card = m_deck.card(m_id);
    if (!card)
        return {};
    return QString::number(card->doneCount()) + QStringLiteral(" of ") + QString::number(card->rows.size());
}

double StickyCardItem::progress() const
{
    const std::optional<StickyCard> card = m_deck.card(m_id);
    if (!card)
        return 0;
    // The floor of 1 avoids dividing by zero for a card without rows, which gives 0. With 3 of 12
    // rows done the result is 0.25.
    return double(card->doneCount()) / double(std::max<qsizetype>(card->rows.size(), 1));
}

QVariantList StickyCardItem::rows() const
{
    QVariantList out;
    if (const std::optional<StickyCard> card = m_deck.card(m_id)) {
        // Row ids go out as plain text without braces, and toggle turns the same text back into an
        // id.
        for (const StickyRow& row : card->rows)
            out.append(QVariantMap{{"id", row.id.toString(QUuid::WithoutBraces)}, {"text", row.text}, {"done", row.done}});
    }
    return out;
}

bool StickyCardItem::collapsed() const
{
    const std::optional<StickyCard> card = m_deck.card(m_id);
    return card && card->collapsed;
}

bool StickyCardItem::celebrating() const
{
    return m_deck.isCelebrating(m_id);
}

QString StickyCardItem::lifetimeText() const
{
    const std::optional<StickyCard> card = m_deck.card(m_id);
    if (!card || !card->expires || card->collapsed || celebrating())
        return {};
    return QStringLiteral("Until ") + QLocale().toString(card->expires->toLocalTime(), QStringLiteral("ddd d MMM, HH:mm"));
}

QString StickyCardItem::foldHelp() const
{
    return collapsed() ? QStringLiteral("Unfold the sticky") : QStringLiteral("Fold the sticky");
}

// Text that is no UUID becomes the null id, and the deck ignores an id that none of the card's
// rows has.
void StickyCardItem::toggle(const QString& rowID)
{
    m_deck.toggle(m_id, QUuid::fromString(rowID));
}

void StickyCardItem::fold()
{
    m_deck.toggleCollapsed(m_id);
}

void StickyCardItem::remove()
{
    m_deck.remove(m_id);
}

void StickyCardItem::startMove()
{
    if (m_startMove)
        m_startMove();
}

} // namespace vimsel
