#include "kit/FramePacing.h"

#include <QEvent>
#include <QQuickWindow>

#include <utility>

namespace vimsel {

FramePacing::FramePacing(QQuickWindow& window) : QObject(&window), m_window(window)
{
    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(1000);
    connect(&m_holdLimit, &QTimer::timeout, this, [this] {
        m_drawing = false;
        swapped();
    });
    connect(&window, &QQuickWindow::beforeRendering, this, [this] { m_drawing = true; }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::frameSwapped, this, [this] {
        m_drawing = false;
        QMetaObject::invokeMethod(this, &FramePacing::swapped, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window.installEventFilter(this);
}

bool FramePacing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || event->type() != QEvent::UpdateRequest || !m_drawing)
        return false;
    if (!m_held) {
        m_held = true;
        m_holdLimit.start();
    }
    return true;
}

void FramePacing::swapped()
{
    m_holdLimit.stop();
    if (std::exchange(m_held, false))
        m_window.requestUpdate();
}

} // namespace vimsel
