#pragma once

#include "platform/WakeSignals.h"

namespace vimsel::platform {

// Wakes from logind's PrepareForSleep on the system bus and the end of the
// freedesktop or GNOME screen saver on the session bus.
class LogindWakeSignals final : public WakeSignals {
    Q_OBJECT

public:
    explicit LogindWakeSignals(QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void screenSaverActive(bool active);
};

} // namespace vimsel::platform
