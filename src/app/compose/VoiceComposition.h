#pragma once

#include "app/AppServices.h"

#include "store/NetworkOnDemand.h"

#include <functional>
#include <memory>

namespace vimsel {

class ElevenVoice;
class LineSpeaker;
class SoundCuePlayer;
class TourMusicPlayer;
class VimselCloud;

namespace platform {
class AudioOut;
class AudioRenderOut;
} // namespace platform

// The natural voice, the sound cues and the tour music, each on its own
// output that follows the sound server's default; the sounds folder of the
// program's resources is optional.
class VoiceComposition {
public:
    struct Needs {
        VimselCloud& cloud;
        platform::AudioOut& voiceOut;
        platform::AudioRenderOut& cueOut;
        platform::AudioRenderOut& musicOut;
        // The assistant when the delegate made it, else none.
        std::function<const AssistantController*()> existingAssistant;
    };

    explicit VoiceComposition(const Needs& needs);
    ~VoiceComposition();

    ElevenVoice& voice() { return *m_voice; }
    LineSpeaker& naturalSpeaker() { return *m_naturalSpeaker; }
    SoundCuePlayer& cues() { return *m_cues; }
    TourMusicPlayer& music() { return *m_music; }

    // voice.*
    void provide(AppServices& services);

private:
    NetworkOnDemand m_network;
    std::unique_ptr<ElevenVoice> m_voice;
    std::unique_ptr<LineSpeaker> m_naturalSpeaker;
    std::unique_ptr<SoundCuePlayer> m_cues;
    std::unique_ptr<TourMusicPlayer> m_music;
};

} // namespace vimsel
