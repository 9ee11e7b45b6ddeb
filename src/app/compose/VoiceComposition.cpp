#include "app/compose/VoiceComposition.h"

#include "cloud/VimselCloud.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"
#include "voice/ElevenVoice.h"
#include "voice/NaturalLineSpeaker.h"
#include "voice/SoundCuePlayer.h"
#include "voice/TourMusicPlayer.h"
#include "voice/VoicePace.h"

namespace vimsel {

VoiceComposition::VoiceComposition(const Needs& needs)
{
    const QString sounds = QStringLiteral(":/vimsel/Sounds");
    platform::Clock& clock = platform::Clock::system();
    ElevenVoice::Dependencies voice;
    voice.cloud = &needs.cloud;
    voice.network = &m_network;
    voice.output = &needs.voiceOut;
    voice.clock = &clock;
    voice.speechSpeed = [] { return Store::shared().settings().speechSpeed; };
    m_voice = std::make_unique<ElevenVoice>(voice);
    m_naturalSpeaker = std::make_unique<NaturalLineSpeaker>(*m_voice);

    SoundCuePlayer::Dependencies cues;
    cues.output = &needs.cueOut;
    cues.clock = &clock;
    cues.soundLevel = [] { return Store::shared().settings().soundLevel; };
    cues.stayQuiet = [] { return shouldStayQuiet(); };
    cues.soundsFolder = sounds;
    m_cues = std::make_unique<SoundCuePlayer>(cues);

    TourMusicPlayer::Dependencies music;
    music.output = &needs.musicOut;
    music.clock = &clock;
    music.pace = &VoicePace::shared();
    music.voiceBusy = [this] { return !m_voice->isEmpty(); };
    music.assistantListening = [existing = needs.existingAssistant] {
        const AssistantController* assistant = existing();
        return assistant && assistant->state().kind == AssistantController::State::Kind::listening;
    };
    music.loadMuted = [] { return Store::shared().settings().onboardingMusicMuted; };
    music.storeMuted = [](bool muted) {
        Settings settings = Store::shared().settings();
        settings.onboardingMusicMuted = muted;
        Store::shared().setSettings(settings);
    };
    music.soundsFolder = sounds;
    m_music = std::make_unique<TourMusicPlayer>(music);
}

VoiceComposition::~VoiceComposition() = default;

void VoiceComposition::provide(AppServices& s)
{
    s.voice.tourMusic = m_music.get();
    s.voice.soundCues = m_cues.get();
    s.voice.naturalVoice = m_voice.get();
}

} // namespace vimsel
