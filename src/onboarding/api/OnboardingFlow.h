#pragma once

class QObject;
class QWindow;

namespace vimsel {

// The first run's progress.
class OnboardingFlow {
public:
    virtual ~OnboardingFlow() = default;
    // Back to the first step, "welcome".
    virtual void startAtWelcome() = 0;
    // Brings back the saved step of an unfinished first run.
    virtual void restoreProgress() = 0;
    virtual void setPersists(bool persists) = 0;
    // The welcome window (held weakly) and the flag that it was moved.
    virtual void setWindow(QWindow* window) = 0;
    virtual void clearMovedForStep() = 0;
    // What the welcome window draws.
    virtual QObject* model() = 0;
};

} // namespace vimsel
