#include "kit/FramePacing.h"

#include <QEvent>
#include <QPointer>
#include <QQuickWindow>

#include <utility>

namespace vimsel {

FramePacing::FramePacing(QQuickWindow& window) : QObject(&window), m_window(window)
{
    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(1000);
    connect(&m_holdLimit, &QTimer::timeout, this, [this] {
        m_drawing = false;
        release();
    });
    connect(&window, &QQuickWindow::beforeSynchronizing, this, [this] { ++m_syncs; }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::beforeRendering, this, [this] { m_drawing = true; }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::frameSwapped, this, [this] {
        m_drawing = false;
        // The frame swapped is the one synchronised last.
        const quint64 frame = m_syncs.load();
        QMetaObject::invokeMethod(this, [this, frame] { swapped(frame); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    window.installEventFilter(this);
}

bool FramePacing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Expose) {
        // The window's exposure is already updated when its expose comes.
        const bool exposed = m_window.isExposed();
        if (exposed && m_exposed && m_drawn) {
            // A whole frame, as the expose would have drawn, even of an
            // unchanged scene.
            m_window.update();
            return true;
        }
        m_exposed = exposed;
        return false;
    }
    if (event->type() != QEvent::UpdateRequest || !m_drawing)
        return false;
    if (!m_held) {
        m_held = true;
        m_holdLimit.start();
    }
    return true;
}

void FramePacing::afterNextFrame(std::function<void()> then)
{
    // No synchronisation runs while the GUI thread does.
    m_afterNext.push_back({std::move(then), m_syncs.load()});
    m_window.update();
}

void FramePacing::comeIn(QObject* owner, std::function<void()> first, std::function<void()> second)
{
    QPointer<QObject> alive(owner);
    afterNextFrame([this, alive, first = std::move(first), second = std::move(second)]() mutable {
        if (!alive)
            return;
        first();
        afterNextFrame([alive, second = std::move(second)] {
            if (alive)
                second();
        });
    });
}

void FramePacing::swapped(quint64 frame)
{
    release();
    m_drawn = true;
    std::vector<Waiting> due;
    for (auto it = m_afterNext.begin(); it != m_afterNext.end();) {
        if (it->after < frame) {
            due.push_back(std::move(*it));
            it = m_afterNext.erase(it);
        } else {
            ++it;
        }
    }
    // What these ask for next waits for a frame after.
    for (Waiting& waiting : due)
        waiting.then();
}

void FramePacing::release()
{
    m_holdLimit.stop();
    if (std::exchange(m_held, false))
        m_window.requestUpdate();
}

} // namespace vimsel
