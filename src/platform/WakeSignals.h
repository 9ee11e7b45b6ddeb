#pragma once

#include <QObject>

namespace vimsel::platform {

// Tells when the machine wakes from sleep or the screen saver ends: the
// counterparts of a screen wake and a session becoming active again.
// Main thread.
class WakeSignals : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void woke();
};

} // namespace vimsel::platform
