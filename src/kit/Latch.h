#pragma once

#include <QCoroTask>
#include <QObject>

namespace vimsel {

// A one-time gate a coroutine can wait at: once opened it stays open, and
// opening signals exactly once. Keep it alive (shared) while anyone waits.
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
