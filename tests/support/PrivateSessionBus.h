#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A private D-Bus session bus that only routes: no service files, so nothing
// is activated behind the test's back. Its address is set in this process's
// environment, so start it before anything opens the session bus. It stops
// with the fixture.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False, with a reason, when the bus cannot start here.
    bool start();
    QString error() const { return m_error; }
    // Where clients reach it, once started.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_bus;
    QString m_address;
    QString m_error;
};

} // namespace vimsel::test
