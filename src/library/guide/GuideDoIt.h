#pragma once

#include "library/api/GuideStep.h"
#include "screen/api/ScreenElement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace vimsel {

class LiveGuide;

// "Do it": performs the current step for the user, or says why not. A
// press on a control whose label names something risky ("Send", "Delete",
// …) needs a second press within 8 seconds; an app behind another is
// brought forward first and acted on 0.45 s later, only if it came and its
// target is still there. Main thread.
class GuideDoIt {
public:
    static constexpr double riskyWindow = 8;
    static constexpr double activationPause = 0.45;
    static constexpr int scrollLines = 5;
    static constexpr double typePause = 0.25;

    explicit GuideDoIt(LiveGuide& guide) : m_guide(guide) {}

    // None when the action was started; otherwise the sentence to say: a
    // refusal, or the question asking for a second press.
    std::optional<QString> decide(const QList<ScreenElement>& elements);

    static bool isRisky(const QString& label);

private:
    // Acts once the app came forward and, after an activation, its target
    // is still under the point.
    QCoro::Task<> finish(GuideStep step, std::optional<QPointF> point, bool activated);
    // Presses, then acts for the step and reports it; a press that answers
    // after the guide moved on or ended does nothing more.
    QCoro::Task<> perform(GuideStep step, std::optional<QPointF> point);

    LiveGuide& m_guide;
    std::optional<double> m_confirmedRisky;
};

} // namespace vimsel
