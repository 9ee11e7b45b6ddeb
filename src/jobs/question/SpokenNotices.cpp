#include "jobs/question/SpokenNotices.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

SpokenNotices::SpokenNotices(platform::SpeechSynthesizer& synthesizer, Choice choice)
    : m_synthesizer(synthesizer), m_choice(std::move(choice))
{
}

platform::SpeechSynthesizer::Utterance SpokenNotices::utterance(const QString& text) const
{
    const double speed = m_choice.speechSpeed ? m_choice.speechSpeed() : 1.0;
    return {text, m_choice.voiceFor ? m_choice.voiceFor(text) : QString(),
            std::clamp(std::isfinite(speed) ? speed : 1.0, 0.5, 1.5)};
}

void SpokenNotices::speak(const QString& text)
{
    m_synthesizer.speak(utterance(text));
}

} // namespace vimsel
