#pragma once

#include "meetings/api/MeetingDetector.h"
#include "panels/api/PeepPrompt.h"

#include <QObject>

#include <functional>
#include <optional>

namespace vimsel {

class SoundCues;

// Plays the question cue whenever the meeting detector raises a new offer to
// take notes, while playful characters are on. It shows nothing itself.
class MeetingPromptCue : public QObject, public PeepPrompt {
    Q_OBJECT

public:
    MeetingPromptCue(SoundCues* cues, std::function<bool()> playful, QObject* parent = nullptr);

    // The current offer counts at once; then every change.
    void watch(MeetingDetector& detector) override;

private:
    void deliver(const std::optional<MeetingDetector::Prompt>& prompt);

    SoundCues* m_cues;
    std::function<bool()> m_playful;
    bool m_delivered = false;
    std::optional<MeetingDetector::Prompt> m_last;
};

} // namespace vimsel
