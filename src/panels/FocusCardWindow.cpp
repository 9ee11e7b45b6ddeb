#include "panels/FocusCardWindow.h"

#include "kit/overlay/PanelFade.h"
#include "kit/surface/NotchCardPanel.h"

#include <QQuickItem>

namespace vimsel {

FocusCardWindow::FocusCardWindow(QQmlEngine& engine, const QUrl& view, const QVariantMap& properties)
    : m_window(std::make_unique<NotchCardPanel>(engine, view, properties, true))
{
    NotchCardPanel* window = m_window.get();
    if (QQuickItem* card = window->card())
        QObject::connect(card, SIGNAL(dragStarted()), window, SLOT(startSystemMove()));
}

FocusCardWindow::~FocusCardWindow() = default;

void FocusCardWindow::present(const QRect& frame, int fadeMilliseconds)
{
    m_window->setGeometry(frame);
    PanelFade::in(*m_window, fadeMilliseconds);
    m_window->requestActivate();
}

void FocusCardWindow::dismiss(int fadeMilliseconds)
{
    if (m_window->isVisible())
        PanelFade::out(*m_window, fadeMilliseconds);
}

} // namespace vimsel
