#include "app/views/TopCardStack.h"

#include "notch/api/NotchGeometry.h"
#include "notch/api/NotchLife.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {
constexpr int gap = 8;
}

TopCardStack::TopCardStack(QObject* parent)
    : NotchStack(parent)
{
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &TopCardStack::tick);
}

bool TopCardStack::holds(const QWindow* panel) const
{
    return std::any_of(m_cards.cbegin(), m_cards.cend(),
                       [panel](const Card& card) { return card.panel == panel; });
}

void TopCardStack::present(QWindow* panel, Slot slot, const QString& label,
                           std::function<void()> clear, const QSizeF& size)
{
    if (!panel)
        return;
    auto existing = std::find_if(m_cards.begin(), m_cards.end(),
                                 [panel](const Card& card) { return card.panel == panel; });
    if (existing != m_cards.end()) {
        existing->slot = slot;
        existing->label = label;
        existing->clear = std::move(clear);
        existing->size = size;
    } else {
        m_cards.append({panel, slot, label, std::move(clear), size, ++m_arrivals});
    }
    place();
    panel->show();
}

void TopCardStack::dismiss(QWindow* panel)
{
    m_lives.remove(panel);
    const auto before = m_cards.size();
    m_cards.erase(std::remove_if(m_cards.begin(), m_cards.end(),
                                 [panel](const Card& card) { return card.panel == panel || !card.panel; }),
                  m_cards.end());
    if (panel && m_cards.size() != before)
        panel->hide();
    place();
}

QSizeF TopCardStack::fittingSize(const QWindow* panel) const
{
    if (!panel || panel->width() <= 0 || panel->height() <= 0)
        return QSizeF(400, 120);
    return QSizeF(std::ceil(double(panel->width())), std::ceil(double(panel->height())));
}

void TopCardStack::resize(QWindow* panel, const QSizeF& size)
{
    for (Card& card : m_cards) {
        if (card.panel == panel)
            card.size = size;
    }
    place();
}

void TopCardStack::setLife(QWindow* panel, NotchLife* life)
{
    if (!life) {
        m_lives.remove(panel);
        return;
    }
    m_lives.insert(panel, life);
    if (!m_ticker.isActive())
        m_ticker.start();
}

void TopCardStack::clearAll()
{
    const QList<Card> cards = m_cards;
    for (const Card& card : cards) {
        if (card.clear)
            card.clear();
    }
}

void TopCardStack::tick()
{
    const QPoint pointer = QCursor::pos();
    const bool over = std::any_of(m_cards.cbegin(), m_cards.cend(), [pointer](const Card& card) {
        return card.panel && card.panel->isVisible() && card.panel->geometry().contains(pointer);
    });
    if (over != m_hovered) {
        m_hovered = over;
        Q_EMIT hoveredChanged();
    }
    const auto lives = m_lives;
    for (auto it = lives.cbegin(); it != lives.cend(); ++it) {
        NotchLife* life = it.value();
        if (!life)
            continue;
        life->setHeld(m_hovered);
        life->tick(tickMs / 1000.0);
    }
    for (auto it = m_lives.begin(); it != m_lives.end();) {
        if (!it.value() || it.value()->ended())
            it = m_lives.erase(it);
        else
            ++it;
    }
    if (m_lives.isEmpty())
        m_ticker.stop();
}

QList<TopCardStack::Card> TopCardStack::ordered() const
{
    QList<Card> cards = m_cards;
    std::stable_sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) {
        return a.slot != b.slot ? int(a.slot) < int(b.slot) : a.arrival < b.arrival;
    });
    return cards;
}

QList<QRect> TopCardStack::layout() const
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QList<QRect> places;
    if (!screen)
        return places;
    const QRectF notch = notchRect(*screen);
    double y = notch.bottom() + gap;
    for (const Card& card : ordered()) {
        const QSize size = card.size.toSize().expandedTo(QSize(1, 1));
        places << QRect(int(notch.center().x() - size.width() / 2.0), int(y), size.width(), size.height());
        y += size.height() + gap;
    }
    return places;
}

void TopCardStack::place()
{
    const QList<Card> cards = ordered();
    const QList<QRect> places = layout();
    for (qsizetype i = 0; i < cards.size() && i < places.size(); ++i) {
        if (cards[i].panel)
            cards[i].panel->setGeometry(places[i]);
    }
}

} // namespace vimsel
