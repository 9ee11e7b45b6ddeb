/*
 * Derives visibility, click handling and the face from one set of service states without changing
 * them. face() is a priority list in which the first match wins, so the order of its tests is the
 * rule itself.
 */
#include "island/IslandState.h"

namespace vimsel {

bool IslandState::wantsVisible() const
{
    if (!dictationIdle() || inserted || meetingRecording || video != MeetingVideoRecorder::State::idle || prompt
        || !assistantIdle())
        return true;
    return jobsWorking;
}

bool IslandState::clickRuleA() const
{
    const bool meetingShows = meetingRecording || prompt || video != MeetingVideoRecorder::State::idle;
    // Hands-free recording is the one case that takes clicks while dictation is not idle.
    if (handsFree && phase.kind == DictationController::Phase::Kind::recording)
        return true;
    return dictationIdle() && (meetingShows || !assistantIdle());
}

std::optional<bool> IslandState::clickRuleB() const
{
    if (!dictationIdle())
        return std::nullopt;
    // With dictation idle this gives the same answer as clickRuleA(); the two differ only while
    // dictation is active.
    return !assistantIdle() || meetingRecording || prompt.has_value() || video != MeetingVideoRecorder::State::idle;
}

IslandState::Face IslandState::face() const
{
    if (!dictationIdle())
        return Face::dictation;
    if (!assistantIdle())
        return Face::talk;
    // Tested after the assistant, so a talk replaces the inserted face, which in turn covers the
    // prompt and meeting faces.
    if (inserted)
        return Face::dictation;
    if (prompt && !meetingRecording && video == MeetingVideoRecorder::State::idle)
        return Face::prompt;
    // Outranks recording, so a video being finished shows as saving even while meetingRecording is
    // set.
    if (video == MeetingVideoRecorder::State::finishing)
        return Face::saving;
    if (meetingRecording)
        return Face::meeting;
    if (jobsWorking)
        return Face::working;
    return Face::dictation;
}

QSizeF IslandState::closedSize(double notchWidth, double notchHeight)
{
    return notchWidth > 0 ? QSizeF(notchWidth, notchHeight) : QSizeF(120, 0);
}

QSizeF IslandState::fixedFaceSize(Face kind, double barHeight, double notchWidth) const
{
    switch (kind) {
    case Face::prompt:
        return {440, barHeight + 105};
    case Face::saving:
        return {300, barHeight + 40};
    case Face::meeting:
        // Paused wins over a note: paused with a note is 360 wide, not 420.
        return {meetingPaused ? 360.0 : directorHasNote ? 420.0 : 300.0, barHeight + 40};
    case Face::working:
        // A notch 200 wide gives 430.
        return {notchWidth > 0 ? notchWidth + 230 : 200, barHeight};
    case Face::dictation:
    case Face::talk:
        break;
    }
    // A default QSizeF is invalid (−1 × −1), not zero.
    return {};
}

} // namespace vimsel
