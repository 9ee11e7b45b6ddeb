#pragma once

#include "FakeClock.h"

#include <QCoreApplication>

namespace vimsel::test {

// Moves a fake clock in quarter seconds, letting the waits it resumed run
// in between (a resumed wait sets its next timer from the event loop).
inline void advanceWithEvents(FakeClock& clock, double seconds)
{
    for (double moved = 0; moved < seconds; moved += 0.25) {
        clock.advance(0.25);
        QCoreApplication::processEvents();
    }
}

} // namespace vimsel::test
