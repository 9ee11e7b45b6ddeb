#include "app/views/CardPanel.h"

#include "notch/api/NotchStack.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <cmath>

namespace vimsel {

CardPanel::CardPanel(QQmlEngine& engine, const QUrl& source, const QVariantMap& properties,
                     NotchStack* stack)
    : m_stack(stack)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
    setColor(Qt::transparent);
    resize(400, 120);
    QQmlComponent component(&engine, source);
    QObject* made = nullptr;
    if (component.isReady()) {
        // The card's required properties are set before its bindings run.
        made = component.beginCreate(engine.rootContext());
        if (made) {
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                made->setProperty(it.key().toUtf8().constData(), it.value());
            component.completeCreate();
        }
    }
    m_card = qobject_cast<QQuickItem*>(made);
    if (!m_card) {
        m_error = component.errorString();
        delete made;
        return;
    }
    m_card->setParentItem(contentItem());
    connect(m_card, &QQuickItem::implicitWidthChanged, this, &CardPanel::fitContent);
    connect(m_card, &QQuickItem::implicitHeightChanged, this, &CardPanel::fitContent);
    fitContent();
}

CardPanel::~CardPanel()
{
    delete m_card;
}

void CardPanel::fitContent()
{
    if (!m_card)
        return;
    const QSize size(int(std::ceil(std::max(1.0, m_card->implicitWidth()))),
                     int(std::ceil(std::max(1.0, m_card->implicitHeight()))));
    m_card->setSize(size);
    if (size == this->size())
        return;
    resize(size);
    if (m_stack && m_stack->holds(this))
        m_stack->resize(this, size);
}

} // namespace vimsel
