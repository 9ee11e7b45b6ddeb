#include "results/ResultDeckLook.h"

#include "jobs/BackgroundJobs.h"
#include "results/ResultDeckService.h"

#include <cmath>

namespace vimsel {

ResultDeckLook::ResultDeckLook(ResultCardLook::Services services, double width, std::optional<QUuid> extra,
                               QObject* parent)
    : QObject(parent)
    , m_deck(services.deck)
    , m_width(width)
    , m_extra(extra)
    , m_front(std::move(services))
{
    m_front.onStep = [this](int delta) { step(delta); };
    connect(&m_deck, &ResultDeck::changed, this, &ResultDeckLook::refresh);
    refresh();
}

QList<Job> ResultDeckLook::cards() const
{
    QList<Job> cards = m_deck.cardJobs();
    if (!m_extra || std::any_of(cards.cbegin(), cards.cend(), [&](const Job& card) { return card.id == *m_extra; }))
        return cards;
    if (const std::optional<Job> extra = m_deck.jobs().job(*m_extra);
        extra && !m_deck.isSeen(ResultDeckService::resultKey(*extra)))
        cards.prepend(*extra);
    return cards;
}

void ResultDeckLook::refresh()
{
    const QString before = frontId();
    const QList<Job> list = cards();
    m_count = int(list.size());
    if (m_count > 0) {
        const int i = std::min(m_deck.index(), m_count - 1);
        m_front.setJob(list.at(i).id);
        m_front.setPosition(m_count >= 2 ? std::optional(JobResultCardLook::Position{i, m_count}) : std::nullopt);
    }
    Q_EMIT changed();
    if (frontId() != before)
        Q_EMIT frontChanged();
}

QVariantList ResultDeckLook::peeks() const
{
    QVariantList peeks;
    for (int depth = peekDepth(); depth >= 1; --depth)
        peeks.append(QVariantMap{{"depth", depth},
                                 {"inset", 11.0 * depth},
                                 {"offset", 9.0 * depth},
                                 {"opacity", depth == 1 ? 0.55 : 0.4}});
    return peeks;
}

QPointF ResultDeckLook::cardOffset() const
{
    return {m_drag.x(), std::min(m_drag.y(), 0.0)};
}

double ResultDeckLook::cardOpacity() const
{
    if (m_drag.y() >= 0)
        return 1;
    return 1 - std::min(std::abs(m_drag.y()), 120.0) / 200;
}

void ResultDeckLook::dragMoved(double dx, double dy)
{
    m_drag = {dx, dy};
    Q_EMIT dragChanged();
}

void ResultDeckLook::dragEnded()
{
    const double dx = m_drag.x();
    const double dy = m_drag.y();
    m_drag = {};
    Q_EMIT dragChanged();
    if (m_count == 0)
        return;
    if (dy < -putAwayBeyond)
        m_front.putAway();
    else if (dx < -stepBeyond)
        step(1);
    else if (dx > stepBeyond)
        step(-1);
}

void ResultDeckLook::step(int delta)
{
    m_deck.step(delta < 0 ? -1 : 1);
}

} // namespace vimsel
