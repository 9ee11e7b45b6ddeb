#include "panels/MeetingPromptCue.h"

#include "voice/api/SoundCues.h"

#include <QPointer>

namespace vimsel {

MeetingPromptCue::MeetingPromptCue(SoundCues* cues, std::function<bool()> playful, QObject* parent)
    : QObject(parent), m_cues(cues), m_playful(std::move(playful))
{
}

void MeetingPromptCue::watch(MeetingDetector& detector)
{
    QPointer<MeetingPromptCue> self(this);
    MeetingDetector* watched = &detector;
    detector.onPromptCue = [self, watched] {
        if (self)
            self->deliver(watched->prompt());
    };
    m_delivered = false;
    deliver(detector.prompt());
}

void MeetingPromptCue::deliver(const std::optional<MeetingDetector::Prompt>& prompt)
{
    if (m_delivered && prompt == m_last)
        return;
    m_delivered = true;
    m_last = prompt;
    if (prompt && m_cues && (!m_playful || m_playful()))
        m_cues->play(SoundCues::Cue::question, 1.0);
}

} // namespace vimsel
