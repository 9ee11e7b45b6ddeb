#pragma once

#include "library/api/GuideSession.h"

#include <QString>

#include <optional>

namespace vimsel {

// The question of the Talk turn that asks for a guide's next step: where
// the guide stands, the steps done, what just happened and what is asked.
class GuidePrompt {
public:
    // The words after "What just happened: ".
    static QString phrase(const GuideEvent& event);
    // The prompt; `interrupted` is the step the user was on when they went
    // off track, if any.
    static QString text(const GuideSession& guide, const std::optional<GuideStep>& interrupted, const GuideEvent& event);
    // The line an ordinary question's prompt carries while a guide runs or
    // just finished (with a line break); empty between steps.
    static QString liveLine(const GuideSession& guide);
};

} // namespace vimsel
