#pragma once

#include "platform/AudioRenderOut.h"
#include "platform/Clock.h"
#include "store/DictationEnums.h"
#include "voice/api/SoundCues.h"
#include "voice/CueMixer.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <set>

namespace vimsel {

// The interface sounds: each cue from its WAV in the sounds folder when a
// suitable one is there, else rendered from its recipe, all at the first
// cue. Six slots in rotation let six cues overlap; the seventh cuts off the
// oldest. The sound level and the quiet rules decide what is heard. Main
// thread; the mixer renders on the output's thread.
class SoundCuePlayer final : public SoundCues {
public:
    struct Dependencies {
        platform::AudioRenderOut* output = nullptr;
        platform::Clock* clock = nullptr;
        std::function<SoundLevel()> soundLevel;
        // On a call or in a Focus with the matching setting on.
        std::function<bool()> stayQuiet;
        // Holds <cue>.wav files; may be a resource path.
        QString soundsFolder;
    };

    explicit SoundCuePlayer(Dependencies dependencies);
    ~SoundCuePlayer() override;

    void play(Cue cue, double volume) override;
    bool shouldPlay(Cue cue) const;

    // Made at the first accepted cue.
    bool isPrepared() const { return m_prepared; }
    bool isFromFile(Cue cue) const { return m_fileCues.contains(cue); }
    // The player volume factor: 0.4 for a pen file, 0.5 for other files,
    // the recipe's own for a synthesised cue.
    float gain(Cue cue) const;
    const CueMixer& mixer() const { return m_mixer; }
    int nextSlot() const { return m_nextSlot; }

private:
    bool prepare();

    Dependencies m_deps;
    CueMixer m_mixer;
    std::array<CueMixer::Sound, cueCount> m_buffers;
    std::set<Cue> m_fileCues;
    std::array<std::optional<double>, cueCount> m_lastPlayed;
    int m_nextSlot = 0;
    bool m_prepared = false;
};

} // namespace vimsel
