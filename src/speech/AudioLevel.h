#pragma once

namespace vimsel {

class AudioBuffer;

// The level of one buffer for meters and silence tests: its RMS in dBFS
// mapped linearly from -55 dB (0) to -10 dB (1), clamped. Pure; any thread.
float audioLevel(const AudioBuffer& buffer);

// The same mapping for an RMS already measured.
float levelForRms(double rms);

} // namespace vimsel
