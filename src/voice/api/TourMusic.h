#pragma once

namespace vimsel {

// The welcome tour's music.
class TourMusic {
public:
    virtual ~TourMusic() = default;
    virtual void setWanted(bool wanted) = 0;
    virtual void stop() = 0;
};

} // namespace vimsel
