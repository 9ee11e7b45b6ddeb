#pragma once

#include "onboarding/api/NotchTour.h"

#include <QCoroTask>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QScreen;

namespace vimsel {

class AssistantController;
class CompanionCursor;
class SoundCues;
struct Settings;

namespace platform {
class Clock;
}

// The tour as the cursor flies it: to the notch, the middle of the screen
// and the right edge, the assistant saying one line at each stop. It gives
// way to real work: a busy assistant ends it. Main thread.
class SpokenNotchTour final : public NotchTour {
public:
    struct Services {
        platform::Clock* clock = nullptr;
        CompanionCursor* cursor = nullptr;
        SoundCues* cues = nullptr;
        std::function<AssistantController*()> assistant;
        std::function<Settings()> settings;
        std::function<QScreen*()> screen;
        // The helper the starter plan last added; empty for none.
        std::function<QString()> helperName;
    };

    struct Step {
        QRectF target;
        QString line;
        bool inIsland = false;
    };

    explicit SpokenNotchTour(Services services);
    ~SpokenNotchTour() override;

    void run(int first) override;
    void stop() override;
    bool active() const;

    // The six steps on a screen of `frame` whose work area is `available`.
    static QList<Step> steps(const QRect& frame, const QRect& available, const Settings& settings,
                             const QString& helperName);

private:
    struct Run;
    struct State;

    static QCoro::Task<> play(std::shared_ptr<State> state, std::shared_ptr<Run> run, QList<Step> steps, int first);

    std::shared_ptr<State> m_state;
};

} // namespace vimsel
