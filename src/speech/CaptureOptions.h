#pragma once

namespace vimsel {

// How one take is captured.
struct CaptureOptions {
    bool liveText = false;    // report the words heard so far through onLiveText
    bool recordAudio = false; // keep the take's audio and return it as WAV
    float gain = 1.0f;        // level and sample gain; 1 leaves the audio untouched
};

} // namespace vimsel
