#pragma once

#include "kit/mark/MarkAnimation.h"
#include "kit/mark/MarkPose.h"
#include "kit/mark/MarkState.h"

#include <QList>
#include <QStringList>

namespace vimsel {

// The mark's motion without drawing: the pose of each state, its animations,
// and the 0.4 s change from one pose to the next. Times are seconds on any
// steady clock the caller keeps.
class MarkAnimator {
public:
    static constexpr double transitionSeconds = 0.4;

    explicit MarkAnimator(bool still = false) : m_still(still) {}

    const MarkState& state() const { return m_state; }
    bool still() const { return m_still; }
    double boost() const { return m_boost; }

    // Shows `state` from `now`: every applied state starts from the reset
    // pose, so nothing of the previous motion survives. With `animated` the
    // pose moves there over 0.4 s from what was showing.
    void apply(const MarkState& state, double now, bool animated);
    // A still mark shows poses only. A change re-applies the state without
    // animation.
    void setStill(bool still, double now);
    // The boost of the current layout; re-applies the state without
    // animation, as every new layout does.
    void setBoost(double boost, double now);

    // The model pose of the current state, without motion.
    const MarkPose& modelPose() const { return m_model; }
    MarkPose poseAt(double now) const;

    // Keys of the animations the current state runs ("blink", "spin", …).
    QStringList animationKeys() const;
    // Seconds from `now` until the pose next changes: 0 while it moves,
    // infinity when it is at rest for good.
    double nextChange(double now) const;

    // The pose and animations a state gets; public for the still drawing.
    static MarkPose poseFor(const MarkState& state, bool still);
    static QList<MarkAnimation> animationsFor(const MarkState& state, double boost);

private:
    MarkState m_state = MarkState::idle();
    bool m_still = false;
    double m_boost = 0;
    double m_appliedAt = 0;
    MarkPose m_model;
    QList<MarkAnimation> m_animations;
    bool m_transition = false;
    MarkPose m_transitionFrom;
};

} // namespace vimsel
