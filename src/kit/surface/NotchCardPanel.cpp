/*
 * Hosts one QML card in its own window and keeps the two sizes in step. The constructor loads the
 * card, hangs it under the window's content item and takes its first size from it. Afterwards the
 * window's size is pushed down to the card, while changes in the card's implicit size are reported
 * to the onResize callback, which decides about resizing the window.
 */
#include "kit/surface/NotchCardPanel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <cmath>

namespace vimsel {

NotchCardPanel::NotchCardPanel(QQmlEngine& engine, const QUrl& source, const QVariantMap& properties,
                               bool takesKeys)
    : m_presenter(*new OverlayPresenter(*this, takesKeys ? OverlayPresenter::Clicks::whole
                                                         : OverlayPresenter::Clicks::drawn, takesKeys))
    , m_takesKeys(takesKeys)
{
    // The size that stays if the card does not load or measures 0.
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
    // Also reached when the root object is not a QQuickItem; that object has no other owner yet,
    // so it is deleted here.
    if (!m_card) {
        m_error = component.errorString();
        delete made;
        return;
    }
    m_card->setParentItem(contentItem());
    // The card goes with the window's own items, once the window's render
    // thread has let go of their nodes.
    m_card->setParent(contentItem());
    connect(m_card, &QQuickItem::implicitWidthChanged, this, &NotchCardPanel::contentChanged);
    connect(m_card, &QQuickItem::implicitHeightChanged, this, &NotchCardPanel::contentChanged);
    const QSizeF wanted = fittingSize();
    if (!wanted.isEmpty())
        resize(wanted.toSize());
}

NotchCardPanel::~NotchCardPanel()
{
    // The card outlives this body, since the base class destroys the content item later. Without
    // the disconnect, its size signals could still reach a panel already half destroyed.
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
}

QSizeF NotchCardPanel::fittingSize() const
{
    if (!m_card)
        return {};
    // Rounding up keeps content from being clipped: 120.2 by 40 becomes 121 by 40.
    const QSizeF size(std::ceil(m_card->implicitWidth()), std::ceil(m_card->implicitHeight()));
    return size.width() > 0 && size.height() > 0 ? size : QSizeF();
}

void NotchCardPanel::resizeEvent(QResizeEvent* event)
{
    QQuickWindow::resizeEvent(event);
    // The card is null while the constructor has not loaded it, and stays null after a failed
    // load.
    if (m_card)
        m_card->setSize(size());
}

void NotchCardPanel::contentChanged()
{
    // Width and height often change together; the first change queues the report and later ones
    // join it.
    if (m_pending)
        return;
    m_pending = true;
    QPointer<NotchCardPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the callback, so that a size change caused by the callback queues a
        // report of its own. The size is measured only now, after the whole burst.
        self->m_pending = false;
        const QSizeF size = self->fittingSize();
        if (!size.isEmpty() && self->m_onResize)
            self->m_onResize(size);
    });
}

} // namespace vimsel
