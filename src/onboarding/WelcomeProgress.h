#pragma once

#include "onboarding/WelcomeStep.h"

#include <QSet>
#include <QString>

namespace vimsel {

// The step-progress row of the welcome header: one mark per step.
class WelcomeProgress {
public:
    enum class Mark { current, done, passed, ahead };

    static Mark mark(WelcomeStep step, WelcomeStep current, const QSet<WelcomeStep>& completed);
    // "Step 4 of 8, Point. Done: The interview. Skipped: Account, Talk."
    static QString label(WelcomeStep current, const QSet<WelcomeStep>& completed);
    // "Step 4 of 8"
    static QString capsuleText(WelcomeStep current);
};

// The name under a large key cap: the modifier glyphs give Linux's words
// ("control", "alt", "shift", "super"), any other symbol its lower case.
QString keyCapName(const QString& symbol);

} // namespace vimsel
