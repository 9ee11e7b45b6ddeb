/*
 * Opens a window for each sticky card, reports where it was dragged and animates it away. The deck
 * calls open and close; a StickyCardItem links the window's view to the card. Positions are y-up
 * in the deck and y-down for the window, so they are converted in both directions.
 */
#include "panels/StickyPanelHost.h"

#include "kit/overlay/PanelFade.h"
#include "kit/ScreenSpace.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/StickyCardItem.h"
#include "panels/StickyPlacement.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

namespace vimsel {

namespace {

const QUrl cardView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/StickyCardView.qml"));

} // namespace

StickyPanelHost::StickyPanelHost(StickyCardDeck& deck, QQmlEngine& engine, std::function<bool()> reduceMotion,
                                 QObject* parent)
    : QObject(parent)
    , m_deck(deck)
    , m_engine(engine)
    , m_reduceMotion(std::move(reduceMotion))
{
}

StickyPanelHost::~StickyPanelHost()
{
    // An entry is null if its window is already gone, and deleting null does nothing.
    for (const QPointer<NotchCardPanel>& panel : std::as_const(m_panels))
        delete panel.data();
}

void StickyPanelHost::open(const StickyCard& card, int index)
{
    auto* item = new StickyCardItem(m_deck, card.id);
    auto* panel = new NotchCardPanel(m_engine, cardView, {{QStringLiteral("card"), QVariant::fromValue(item)}}, true);
    // The item is made first because the view needs it as a property. From here the panel owns it
    // and they are deleted together.
    item->setParent(panel);
    item->setStartMove([panel] { panel->startSystemMove(); });
    panel->setOnResize([panel](const QSizeF& size) { panel->resize(size.toSize()); });
    m_panels.insert(card.id, panel);

    const ScreenSpace screens = ScreenSpace::current();
    const QPointF corner = screens.toYDown(StickyPlacement::spot(screens, index, card.origin));
    panel->setPosition(corner.toPoint());
    PanelFade::in(*panel, fadeInMilliseconds);

    // The end of a drag: the window stopped moving.
    auto* settle = new QTimer(panel);
    // Each move restarts this timer, so only the resting place is saved. Moves at 0, 100 and 300
    // ms lead to one report at 700 ms.
    settle->setSingleShot(true);
    settle->setInterval(moveSettleMilliseconds);
    const QUuid id = card.id;
    QPointer<StickyCardDeck> deck(&m_deck);
    connect(settle, &QTimer::timeout, panel, [deck, panel, id] {
        if (deck)
            deck->moved(id, ScreenSpace::current().toYUp(QPointF(panel->position())));
    });
    const auto moved = [settle] { settle->start(); };
    // Listens for moves only after the fade-in, so position changes while the window opens are not
    // taken for a drag.
    QTimer::singleShot(fadeInMilliseconds, panel, [panel, moved] {
        connect(panel, &QWindow::xChanged, panel, moved);
        connect(panel, &QWindow::yChanged, panel, moved);
    });
}

// Calls done on each path, since the deck keeps its copy of the card until then. The entry is
// taken out first, so a second close for the same id finds no panel and calls done at once.
void StickyPanelHost::close(const QUuid& id, std::function<void()> done)
{
    QPointer<NotchCardPanel> panel = m_panels.take(id);
    if (!panel) {
        done();
        return;
    }
    if (m_reduceMotion && m_reduceMotion()) {
        panel->hide();
        panel->deleteLater();
        done();
        return;
    }
    auto* group = new QParallelAnimationGroup(panel);
    auto* fade = new QPropertyAnimation(panel, "opacity", group);
    fade->setDuration(closeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InQuad);
    fade->setEndValue(0.0);
    // The rise also changes y and so restarts the settle timer, but the deck has already dropped
    // the card and ignores a position for an unknown id.
    auto* rise = new QPropertyAnimation(panel, "y", group);
    rise->setDuration(closeMilliseconds);
    rise->setEasingCurve(QEasingCurve::InQuad);
    rise->setEndValue(panel->y() - 14);
    group->addAnimation(fade);
    group->addAnimation(rise);
    connect(group, &QAbstractAnimation::finished, panel, [panel, done = std::move(done)] {
        panel->hide();
        panel->deleteLater();
        done();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vimsel
