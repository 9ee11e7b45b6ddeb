#pragma once

#include <QObject>

#include <functional>

namespace vimsel {

// Calls back when the machine wakes from sleep (logind) or the screen
// saver ends, the counterparts of a screen wake and a session becoming
// active again.
class WakeWatcher : public QObject {
    Q_OBJECT

public:
    explicit WakeWatcher(std::function<void()> woke, QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void screenSaverActive(bool active);

private:
    std::function<void()> m_woke;
};

} // namespace vimsel
