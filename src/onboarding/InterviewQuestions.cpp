/*
 * Builds the question list on the first call and returns a reference to that one shared list on
 * later calls, so callers copy nothing.
 */
#include "onboarding/InterviewQuestions.h"

namespace vimsel {

const QStringList& interviewQuestions()
{
    static const QStringList questions{
        QStringLiteral("What are you working on these days?"),
        QStringLiteral("What are you working toward right now?"),
        QStringLiteral("Where do you get stuck or slowed down?"),
        QStringLiteral("What's one thing you'd hand to a helper that works while you don't?"),
    };
    return questions;
}

} // namespace vimsel
