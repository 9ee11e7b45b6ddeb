/*
 * Turns the assistant's state kind into yes-or-no answers for a polling caller, which keeps the
 * `listened` flag between polls.
 */
#include "onboarding/AssistantProbes.h"

#include "talk/api/AssistantController.h"

namespace vimsel {

using Kind = AssistantController::State::Kind;

bool isAssistantListening(const AssistantController* assistant)
{
    return assistant && assistant->state().kind == Kind::listening;
}

bool checkHeardAndAnswered(const AssistantController* assistant, bool& listened)
{
    if (!assistant)
        return false;
    switch (assistant->state().kind) {
    case Kind::listening:
    case Kind::thinking:
        listened = true;
        return false;
    case Kind::answer:
    case Kind::walkthrough:
    case Kind::agent:
        // The flag is not cleared here, so later polls keep answering true while such a state
        // lasts.
        return listened;
    default:
        return false;
    }
}

} // namespace vimsel
