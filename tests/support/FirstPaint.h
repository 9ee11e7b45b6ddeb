#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace vimsel::test {

// For helper programs of the tests, which say on stdout when they are
// ready: calls `then` once every window has drawn itself, after the
// paints went to the server, so that what the helper shows is on screen
// and where it says. A helper waits for this, never for a time.
class FirstPaint : public QObject {
public:
    FirstPaint(const QList<QObject*>& windows, std::function<void()> then)
        : m_waiting(windows)
        , m_then(std::move(then))
    {
        for (QObject* window : windows)
            window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_waiting.removeAll(watched) && m_waiting.isEmpty() && m_then)
            QTimer::singleShot(0, this, std::exchange(m_then, nullptr));
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QObject*> m_waiting;
    std::function<void()> m_then;
};

} // namespace vimsel::test
