#include "kit/LayoutWindow.h"

#include <QQuickRenderControl>
#include <QQuickWindow>

namespace vimsel {

LayoutWindow::LayoutWindow()
    : m_control(std::make_unique<QQuickRenderControl>())
    , m_window(std::make_unique<QQuickWindow>(m_control.get()))
{
}

// The window and its items go before the control that drives them.
LayoutWindow::~LayoutWindow()
{
    m_window.reset();
}

QQuickItem* LayoutWindow::contentItem() const
{
    return m_window->contentItem();
}

void LayoutWindow::layOut()
{
    m_control->polishItems();
}

} // namespace vimsel
