/*
 * Hosts the QML card in a window that follows the card's implicit size. The constructor loads the
 * card and connects its size changes to fitToCard(), and orderFront() fits once more before
 * showing. When loading fails, m_card stays null, and the window still works as an empty panel.
 */
#include "server/setup/SetupCardWindow.h"

#include "kit/overlay/OverlayPresenter.h"
#include "platform/OverlayShaping.h"
#include "server/setup/ExtensionSetup.h"
#include "store/DiagnosticLog.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <cmath>

namespace vimsel {

SetupCardWindow::SetupCardWindow(QQmlEngine& engine, ExtensionSetup& setup)
{
    new OverlayPresenter(*this, OverlayPresenter::Clicks::drawn, true);
    setFlag(Qt::WindowDoesNotAcceptFocus);
    setTitle(QStringLiteral("Vimsel"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Server/qml/ExtensionSetupCard.qml")));
    // The setup is passed as an initial property, so it is in place before the card's bindings are
    // first evaluated.
    QObject* made = component.isReady()
                        ? component.createWithInitialProperties({{QStringLiteral("setup"), QVariant::fromValue(&setup)}})
                        : nullptr;
    m_card = qobject_cast<QQuickItem*>(made);
    if (!m_card) {
        m_error = component.errorString().simplified();
        diagnosticLog(QStringLiteral("extension: the set-up card failed to load: ") + m_error);
        // Covers a root object that was created but is not a QQuickItem; for a failed load this
        // deletes null.
        delete made;
        // Gives size() a usable value for placing the window although there is no card to measure.
        resize(340, 300);
        return;
    }
    // The visual parent makes the card appear in the window; the QObject parent set next decides
    // who deletes it.
    m_card->setParentItem(contentItem());
    // The card goes with the window's own items, once the window's render
    // thread has let go of their nodes.
    m_card->setParent(contentItem());
    connect(m_card, &QQuickItem::implicitWidthChanged, this, &SetupCardWindow::fitToCard);
    connect(m_card, &QQuickItem::implicitHeightChanged, this, &SetupCardWindow::fitToCard);
    fitToCard();
}

SetupCardWindow::~SetupCardWindow()
{
    // The card outlives this destructor, as the base class deletes the content item later. A size
    // change during that teardown must not call fitToCard() on a half-destroyed window.
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
}

void SetupCardWindow::orderFront()
{
    // Fitting before show() lets the window appear at its final size; raise() is for a window that
    // is already visible, which show() would not restack.
    fitToCard();
    show();
    raise();
}

bool SetupCardWindow::event(QEvent* event)
{
    // A window's show event comes before it is mapped.
    if (event->type() == QEvent::Show)
        if (platform::OverlayShaping* shaping = OverlayPresenter::shaping())
            shaping->keepOnAllDesktops(winId());
    return QQuickWindow::event(event);
}

void SetupCardWindow::fitToCard()
{
    if (!m_card)
        return;
    // Rounded up so that a fractional size is not clipped: 320.2 becomes 321.
    const QSize fitted(int(std::ceil(m_card->implicitWidth())), int(std::ceil(m_card->implicitHeight())));
    // A card with no implicit size yet leaves the window as it was; its next size change calls
    // this again.
    if (fitted.width() <= 0 || fitted.height() <= 0)
        return;
    m_card->setSize(fitted);
    if (fitted != QQuickWindow::size()) {
        // Equal minimum and maximum sizes pin the window, so neither the user nor the window
        // manager can stretch it away from the card.
        setMinimumSize(fitted);
        setMaximumSize(fitted);
        resize(fitted);
    }
}

} // namespace vimsel
