#pragma once

#include "voice/api/SoundCues.h"

#include <vector>

namespace vimsel {

// The fixed recipes of the sound cues: tones, chirps and filtered noise,
// rendered at 44,100 Hz mono, sample-exact.
namespace CueRecipes {

constexpr int sampleRate = 44'100;
constexpr int fadeFrames = 220;

double duration(SoundCues::Cue cue);
// The player volume factor of the synthesised sound.
float gain(SoundCues::Cue cue);
// duration x 44,100 frames (fraction dropped), each clamped to -1...1, the
// last 220 fading out to silence.
std::vector<float> synthesize(SoundCues::Cue cue);

} // namespace CueRecipes

} // namespace vimsel
