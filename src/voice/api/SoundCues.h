#pragma once

namespace vimsel {

// Short interface sounds.
class SoundCues {
public:
    enum class Cue { pen, start, stop, error, nothingHeard };

    virtual ~SoundCues() = default;
    virtual void play(Cue cue, double volume) = 0;
};

} // namespace vimsel
