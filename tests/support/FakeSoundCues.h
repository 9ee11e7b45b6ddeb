#pragma once

#include "voice/api/SoundCues.h"

#include <QList>

namespace vimsel::test {

// Sound cues that keep what was played.
class FakeSoundCues final : public SoundCues {
public:
    QList<Cue> played;

    void play(Cue cue, double) override { played.append(cue); }
};

} // namespace vimsel::test
