/*
 * Converts between raw numbers, steps and their titles, relying on the steps being numbered from 0
 * without gaps.
 */
#include "onboarding/WelcomeStep.h"

namespace vimsel {

std::optional<WelcomeStep> welcomeStepFromRaw(qint64 raw)
{
    // Checked at full 64-bit width before the cast, so a huge value is refused rather than
    // narrowed into a valid step.
    if (raw < 0 || raw >= welcomeStepCount)
        return std::nullopt;
    return WelcomeStep(raw);
}

QString welcomeStepTitle(WelcomeStep step)
{
    switch (step) {
    case WelcomeStep::welcome:
        return QStringLiteral("Account");
    case WelcomeStep::interview:
        return QStringLiteral("The interview");
    case WelcomeStep::help:
        return QStringLiteral("Talk");
    case WelcomeStep::circle:
        return QStringLiteral("Point");
    case WelcomeStep::drive:
        return QStringLiteral("Agent");
    case WelcomeStep::type:
        return QStringLiteral("Type a question");
    case WelcomeStep::dictate:
        return QStringLiteral("Dictation");
    case WelcomeStep::finish:
        return QStringLiteral("Finish");
    }
    // Reached just for a value outside the enumerators, which gets an empty title.
    return {};
}

QList<WelcomeStep> allWelcomeSteps()
{
    QList<WelcomeStep> steps;
    // welcomeStepCount must match the enumerators, or steps would be left out or invented.
    for (int raw = 0; raw < welcomeStepCount; ++raw)
        steps.append(WelcomeStep(raw));
    return steps;
}

} // namespace vimsel
