#pragma once

namespace vimsel {

class AssistantController;

// What the practice pages read of the live assistant on each tick; none
// (not made yet) reads as not listening and never done.

// The Talk keys are held: the assistant listens.
bool isAssistantListening(const AssistantController* assistant);

// One poll of a Talk round trip: listening or thinking sets `listened`; an
// answer, a walkthrough or an agent run is done once `listened` was set.
// Any other state (a message, a question, a confirmation) is not done.
bool checkHeardAndAnswered(const AssistantController* assistant, bool& listened);

} // namespace vimsel
