#pragma once

#include "jobs/api/NoticeVoice.h"
#include "platform/SpeechSynthesizer.h"

#include <functional>

namespace vimsel {

// The notice voice on one system synthesizer: each text in the voice of its
// language, at the default rate times the user's speech speed (kept within
// 0.5 to 1.5); texts queue on the synthesizer.
class SpokenNotices : public NoticeVoice {
public:
    struct Choice {
        // The voice identifier for a text; empty: the default voice.
        std::function<QString(const QString& text)> voiceFor;
        std::function<double()> speechSpeed;
    };

    SpokenNotices(platform::SpeechSynthesizer& synthesizer, Choice choice);

    void speak(const QString& text) override;
    platform::SpeechSynthesizer::Utterance utterance(const QString& text) const;

private:
    platform::SpeechSynthesizer& m_synthesizer;
    Choice m_choice;
};

} // namespace vimsel
