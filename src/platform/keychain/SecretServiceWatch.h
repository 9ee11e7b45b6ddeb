#pragma once

#include <QObject>

#include <functional>

namespace vimsel::platform {

// Tells when the Secret Service's items or lock state may have changed: a
// collection was created, changed (locked or unlocked) or deleted, or the
// service appeared or went away on the session bus. Lives on the thread
// whose event loop delivers the bus signals.
class SecretServiceWatch : public QObject {
    Q_OBJECT
public:
    explicit SecretServiceWatch(std::function<void()> changed, QObject* parent = nullptr);

private Q_SLOTS:
    void relay();

private:
    std::function<void()> m_changed;
};

} // namespace vimsel::platform
