#pragma once

#include "voice/api/TourMusic.h"

namespace vimsel::test {

// Tour music that only remembers what it was asked.
class FakeTourMusic final : public TourMusic {
public:
    void setWanted(bool on) override { wanted = on; }
    void stop() override { ++stops; }

    bool wanted = true;
    int stops = 0;
};

} // namespace vimsel::test
