#pragma once

#include <QCoroTask>
#include <QObject>

namespace vimsel {

// A one-time gate a coroutine can wait at: once opened it stays open.
// Opening signals exactly once, so a waiter is resumed at most once (a
// signal awaited twice before its queued resume runs would resume a
// finished coroutine). Keep it alive (shared) while anyone waits.
class Latch final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    void open();
    QCoro::Task<> wait();

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

} // namespace vimsel
