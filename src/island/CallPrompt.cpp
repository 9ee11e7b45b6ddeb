/*
 * Runs the countdown and the video choice of a call prompt whose face may be rebuilt while the
 * offer is open. The face holds its own copy, and a memory outside it carries the same values
 * across rebuilds. The two belong together only while their keys match, so a memory of another
 * call is ignored or replaced.
 */
#include "island/CallPrompt.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

std::optional<CallPromptMemory>& CallPromptMemory::shared()
{
    static std::optional<CallPromptMemory> memory;
    return memory;
}

void CallPromptMemory::renew(std::optional<CallPromptMemory>& memory, const QString& key, double now)
{
    // The choice has to be read before the memory is overwritten. The same call keeps it with a
    // fresh start time; another call begins without one.
    const std::optional<bool> video = memory && memory->key == key ? memory->video : std::nullopt;
    memory = CallPromptMemory{key, now, video};
}

int CallPrompt::remaining(const std::optional<CallPromptMemory>& memory, double now) const
{
    const double start = memory && memory->key == key ? memory->at : shownAt;
    // Whole seconds only: a start at 100.0 read at 107.9 counts 7 and leaves 18.
    const double seconds = std::trunc(now - start);
    return int(std::max(0.0, CallPromptMemory::offerSeconds - seconds));
}

bool CallPrompt::videoOn(bool meetingVideoSetting, bool canRecordWindow) const
{
    if (!video)
        return meetingVideoSetting && canRecordWindow;
    return *video && canRecordWindow;
}

void CallPrompt::syncMemory(std::optional<CallPromptMemory>& memory, double now)
{
    // At exactly 25 seconds the offer is over, and the prompt starts anew without a choice.
    if (memory && memory->key == key && now - memory->at < CallPromptMemory::offerSeconds) {
        shownAt = memory->at;
        video = memory->video;
        return;
    }
    memory = CallPromptMemory{key, now, std::nullopt};
    shownAt = now;
    video = std::nullopt;
}

void CallPrompt::chooseVideo(std::optional<CallPromptMemory>& memory, bool on)
{
    video = on;
    if (memory && memory->key == key)
        memory->video = on;
}

} // namespace vimsel
