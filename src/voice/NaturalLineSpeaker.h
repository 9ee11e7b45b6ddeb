#pragma once

#include "voice/api/LineSpeaker.h"

namespace vimsel {

class ElevenVoice;

// The natural voice as the Talk speech queue's line speaker: lines go to the
// cloud voice, and a line it cannot play goes back to the queue's fallback.
class NaturalLineSpeaker final : public LineSpeaker {
public:
    explicit NaturalLineSpeaker(ElevenVoice& voice) : m_voice(voice) {}

    bool isAvailable() const override;
    int queuedLines() const override;
    void speak(Line line) override;
    void stop() override;
    void setFallback(Fallback fallback) override { m_fallback = std::move(fallback); }

private:
    ElevenVoice& m_voice;
    Fallback m_fallback;
};

} // namespace vimsel
