#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// The process-wide hook through which a job has one step done on screen:
// a task text, whether risky steps need confirmation, and a completion
// (success, message). Empty until the application sets it at launch.
using ScreenStepRunner =
    std::function<void(const QString& task, bool confirmRisky,
                       std::function<void(bool success, const QString& message)> completion)>;

const ScreenStepRunner& screenStepRunner();

void setScreenStepRunner(ScreenStepRunner runner);

} // namespace vimsel
