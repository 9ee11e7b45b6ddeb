/*
 * Works out what the mark looks like at a given time from three layers: the state's model pose, a
 * short blend from the pose shown before, and the state's animations written over both. apply()
 * sets all three against one start time, and setStill() and setBoost() go through it, so each of
 * them that takes effect restarts the motion. poseAt() and nextChange() only read what apply()
 * left. The class has no clock, so the times passed to it must come from one and the same clock.
 */
#include "kit/mark/MarkAnimator.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace vimsel {

namespace {

using P = MarkProperty;
using Kind = MarkState::Kind;

constexpr TimingCurve curveA{0.2, 0.8, 0.2, 1.0};
constexpr TimingCurve curveB{0.4, 0.0, 0.2, 1.0};
constexpr TimingCurve curveC{0.6, 0.0, 0.2, 1.0};
constexpr TimingCurve curveD{0.2, 0.6, 0.4, 1.0};
constexpr TimingCurve curveE = TimingCurve::easeInEaseOut();
constexpr TimingCurve curveL = TimingCurve::linear();
constexpr TimingCurve curveO = TimingCurve::easeOut();

// The thinking arc: 17/63 of the circle.
constexpr double thinkingArc = 17.0 / 63.0;

MarkTrack scalar(P property, QList<double> values, QList<double> keyTimes = {},
                 QList<TimingCurve> curves = {}, double duration = 0)
{
    MarkTrack track;
    track.first = property;
    for (double v : values)
        track.values.append({v, 0});
    track.keyTimes = std::move(keyTimes);
    track.curves = std::move(curves);
    track.duration = duration;
    return track;
}

// Both properties share key times and curves, so they move as one; a pair in `values` holds the
// first and the second property's value for a key frame.
MarkTrack pair(P first, P second, QList<std::pair<double, double>> values, QList<double> keyTimes,
               QList<TimingCurve> curves)
{
    MarkTrack track;
    track.first = first;
    track.second = second;
    track.values = std::move(values);
    track.keyTimes = std::move(keyTimes);
    track.curves = std::move(curves);
    return track;
}

// "transform.scale": the same factor in x and y.
MarkTrack uniformScale(P x, P y, QList<double> values, QList<double> keyTimes,
                       QList<TimingCurve> curves, double duration = 0)
{
    QList<std::pair<double, double>> pairs;
    for (double v : values)
        pairs.append({v, v});
    MarkTrack track = pair(x, y, std::move(pairs), std::move(keyTimes), std::move(curves));
    track.duration = duration;
    return track;
}

MarkAnimation animation(QString key, QList<MarkTrack> tracks, double duration, bool repeats,
                        double begin = 0)
{
    MarkAnimation a;
    a.key = std::move(key);
    a.tracks = std::move(tracks);
    a.duration = duration;
    a.repeats = repeats;
    a.begin = begin;
    return a;
}

P rippleOpacity(int i) { return i == 0 ? P::Ripple0Opacity : P::Ripple1Opacity; }
P rippleScale(int i) { return i == 0 ? P::Ripple0Scale : P::Ripple1Scale; }

} // namespace

// Gives the values that hold wherever no animation writes, and those that return once an animation
// has ended. Starting from the reset pose means a case lists only its differences.
MarkPose MarkAnimator::poseFor(const MarkState& state, bool still)
{
    MarkPose pose = MarkPose::reset();
    switch (state.kind) {
    case Kind::Idle:
    case Kind::Intro:
    case Kind::Speaking:
        break;
    case Kind::Listening:
        pose[P::CaretHolderOpacity] = 0.3;
        break;
    case Kind::Thinking:
        pose[P::RingStrokeEnd] = thinkingArc;
        // Leaves a thousandth of the caret's stroke, centred on its middle.
        pose[P::CaretStrokeStart] = 0.4995;
        pose[P::CaretStrokeEnd] = 0.5005;
        break;
    case Kind::Control:
        // A turn of 30 degrees, in radians.
        pose[P::CaretHolderRotation] = -std::numbers::pi / 6;
        break;
    case Kind::Working:
        pose[P::RingOpacity] = 0.22;
        pose[P::ProgressOpacity] = 1;
        pose[P::CaretOpacity] = 0;
        // The test for at least one step also guards the division. One step done of four gives
        // 0.25, and a negative count is taken as none done.
        if (state.steps >= 1 && state.done < state.steps) {
            pose[P::ProgressStrokeEnd] = double(std::max(state.done, 0)) / state.steps;
        } else if (state.steps >= 1) {
            pose[P::ProgressStrokeEnd] = 1;
            pose[P::TickOpacity] = 1;
        } else {
            pose[P::TickOpacity] = 1;
            // A still mark runs no fill animation, so the pose itself has to show some progress.
            if (still)
                pose[P::ProgressStrokeEnd] = 2.0 / 3.0;
        }
        break;
    }
    return pose;
}

// Builds the list afresh for each apply(). Boost, from 0 to 1, strengthens the ripples and widens
// some movements; the durations do not depend on it.
QList<MarkAnimation> MarkAnimator::animationsFor(const MarkState& state, double boost)
{
    // Ripple strengths are worked out in single precision.
    const float v = 0.55f + 0.25f * float(boost);
    // Keeps the ratio of 0.5 to 0.55 at any boost: without boost v is 0.55 and w 0.5, at full
    // boost v is 0.8 and w about 0.73.
    const float w = v * 0.5f / 0.55f;
    const double shift = 1 + boost; // the tap's reach, in design units

    QList<MarkAnimation> list;
    switch (state.kind) {
    case Kind::Idle: {
        // On for 0.53 s and off for 0.53 s. The third value repeats the second, so the only change
        // inside a cycle is the one at the middle.
        MarkTrack blink = scalar(P::CaretOpacity, {1, 0, 0}, {0, 0.5, 1});
        blink.discrete = true;
        list.append(animation(QStringLiteral("blink"), {blink}, 1.06, true));
        break;
    }
    case Kind::Intro: {
        list.append(animation(QStringLiteral("draw"),
                              {scalar(P::RingStrokeEnd, {0, 1}, {}, {curveA})}, 0.7, false));
        // Starts 0.15 s before the ring is fully drawn and ends at 0.95 s. Both ends of the stroke
        // run out from its middle.
        MarkAnimation grow = animation(QStringLiteral("grow"),
                                       {scalar(P::CaretStrokeStart, {0.5, 0}),
                                        scalar(P::CaretStrokeEnd, {0.5, 1})},
                                       0.4, false, 0.55);
        // One curve on the group's time eases both linear tracks alike, which keeps the growth
        // symmetrical.
        grow.curve = curveA;
        // Without this the model pose's caret would show for the first 0.55 s and then collapse to
        // its middle.
        grow.fillBackwards = true;
        list.append(grow);
        break;
    }
    case Kind::Listening:
        list.append(animation(QStringLiteral("breathe"),
                              {uniformScale(P::HolderScaleX, P::HolderScaleY,
                                            {1, 1.07 + 0.05 * boost, 1}, {0, 0.5, 1},
                                            {curveE, curveE})},
                              1.4, true));
        // The second ripple starts 0.7 s later, half a cycle, so the two alternate. They run
        // inwards here, from 1.9 down to 1.02, and outwards when speaking.
        for (int i = 0; i < 2; ++i) {
            list.append(animation(
                QStringLiteral("ripple"),
                {uniformScale(rippleScale(i), rippleScale(i), {1.9, 1.02}, {0, 1}, {curveB}, 1.4),
                 scalar(rippleOpacity(i), {0, v, 0}, {0, 0.35, 1}, {curveB, curveB}, 1.4)},
                1.4, true, 0.7 * i));
        }
        break;
    case Kind::Speaking:
        list.append(animation(QStringLiteral("talk"),
                              {pair(P::HolderScaleX, P::HolderScaleY,
                                    {{1, 1}, {1.06, 0.58}, {0.98, 0.92}, {1.05, 0.66}, {1, 0.96},
                                     {1, 1}},
                                    {0, 0.2, 0.4, 0.6, 0.8, 1},
                                    {curveE, curveE, curveE, curveE, curveE})},
                              0.9, true));
        // Again half a cycle apart. With 1.2 s for a ripple and 0.9 s for the talk, the combined
        // motion repeats after 3.6 s.
        for (int i = 0; i < 2; ++i) {
            list.append(animation(
                QStringLiteral("ripple"),
                {uniformScale(rippleScale(i), rippleScale(i), {1, 1.8}, {0, 1}, {curveD}, 1.2),
                 scalar(rippleOpacity(i), {v, 0}, {0, 1}, {curveD}, 1.2)},
                1.2, true, 0.6 * i));
        }
        break;
    case Kind::Thinking:
        // A full turn at constant speed makes the restart invisible, since the end angle looks the
        // same as the start.
        list.append(animation(QStringLiteral("spin"),
                              {scalar(P::HolderRotation, {0, 2 * std::numbers::pi}, {}, {curveL})},
                              0.9, true));
        list.append(animation(QStringLiteral("pulse"),
                              {scalar(P::CaretOpacity, {1, 0.25, 1}, {0, 0.5, 1}, {curveE, curveE})},
                              0.9, true, 0.4));
        break;
    case Kind::Control:
        // Waits 0.45 s, so the 0.4 s change of pose is over before the first tap. The caret moves
        // out, stays there from 0.4 to 0.55 of the cycle, and returns.
        list.append(animation(QStringLiteral("tap"),
                              {pair(P::CaretTranslateX, P::CaretTranslateY,
                                    {{0, 0}, {-2.6 * shift, 1.6 * shift},
                                     {-2.6 * shift, 1.6 * shift}, {0, 0}},
                                    {0, 0.4, 0.55, 1}, {curveB, curveB, curveB})},
                              0.9, true, 0.45));
        // Shares the tap's start and period, which puts the smallest scale, at 0.48, inside the
        // caret's stay. Changing the timing of one of the three animations here would pull them
        // apart.
        list.append(animation(QStringLiteral("press"),
                              {uniformScale(P::HolderScaleX, P::HolderScaleY,
                                            {1, 1, 0.9 - 0.06 * boost, 1, 1},
                                            {0, 0.38, 0.48, 0.64, 1},
                                            {curveB, curveB, curveB, curveB})},
                              0.9, true, 0.45));
        // The opacity stays 0 until 0.42 and peaks at 0.48, the moment the press is deepest; then
        // the ripple fades as it grows.
        list.append(animation(
            QStringLiteral("ripple"),
            {uniformScale(rippleScale(0), rippleScale(0), {1, 1, 1.6}, {0, 0.42, 1},
                          {curveO, curveO}, 0.9),
             scalar(rippleOpacity(0), {0, 0, w, 0}, {0, 0.42, 0.48, 1}, {curveO, curveO, curveO},
                    0.9)},
            0.9, true, 0.45));
        break;
    case Kind::Working:
        if (state.steps >= 1 && state.done < state.steps) {
            const double f = double(std::max(state.done, 0)) / state.steps;
            // The fill runs over the step in progress: with one of four done, from 0.25 to 0.5 in
            // about 0.67 s, then it holds for the rest of the 1.6 s. The cap keeps rounding from
            // passing 1.
            const double n = std::min(f + 1.0 / state.steps, 1.0);
            list.append(animation(QStringLiteral("fill"),
                                  {scalar(P::ProgressStrokeEnd, {f, n, n}, {0, 0.42, 1},
                                          {curveC, curveL})},
                                  1.6, true));
        } else if (state.steps >= 1) {
            // Runs once; after 0.36 s it writes nothing more and the model pose's tick shows.
            MarkAnimation tick = animation(QStringLiteral("tick"),
                                           {scalar(P::TickStrokeEnd, {0, 1}, {}, {curveA})}, 0.36,
                                           false);
            tick.fillBackwards = true;
            list.append(tick);
        } else {
            // Without a step count, the ring fills in thirds, each with a pause after it. A third
            // takes about 0.8 s, the length of the tick's cycle below, so each third gets one
            // tick; the 2.4 s and 0.8 s have to change together.
            list.append(animation(
                QStringLiteral("fill"),
                {scalar(P::ProgressStrokeEnd, {0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1},
                        {0, 0.28, 0.333, 0.61, 0.666, 0.94, 1},
                        {curveC, curveL, curveC, curveL, curveC, curveL})},
                2.4, true));
            list.append(animation(
                QStringLiteral("tick"),
                {scalar(P::TickStrokeEnd, {0, 1, 1, 1}, {0, 0.45, 0.8, 1},
                        {curveA, curveL, curveL}, 0.8),
                 scalar(P::TickOpacity, {1, 1, 0}, {0, 0.8, 1}, {curveL, curveA}, 0.8)},
                0.8, true));
        }
        break;
    }
    return list;
}

void MarkAnimator::apply(const MarkState& state, double now, bool animated)
{
    // Must come before the members below change, because poseAt() reads them to find what is
    // showing. In the middle of an earlier change this catches the blended pose, so the new change
    // starts without a jump.
    if (animated)
        m_transitionFrom = poseAt(now);
    m_transition = animated && !m_still;
    m_state = state;
    m_appliedAt = now;
    m_model = poseFor(state, m_still);
    m_animations = m_still ? QList<MarkAnimation>() : animationsFor(state, m_boost);
}

// The flag is set before apply(), which reads it to choose the pose and to leave out the
// animations.
void MarkAnimator::setStill(bool still, double now)
{
    if (still == m_still)
        return;
    m_still = still;
    apply(m_state, now, false);
}

void MarkAnimator::setBoost(double boost, double now)
{
    m_boost = std::clamp(boost, 0.0, 1.0);
    // Runs for an unchanged boost too, and then restarts the motion; a caller that wants it to go
    // on must not call.
    apply(m_state, now, false);
}

MarkPose MarkAnimator::poseAt(double now) const
{
    const double elapsed = now - m_appliedAt;
    MarkPose pose = m_model;
    if (m_transition && elapsed < transitionSeconds) {
        // A time before the state was applied counts as the start of the change.
        const double fraction =
            TimingCurve::standard().value(std::max(elapsed, 0.0) / transitionSeconds);
        pose = MarkPose::interpolate(m_transitionFrom, m_model, fraction);
    }
    // Written last, so an animated property follows its animation at once, even during the blend,
    // while the others still move. Where two animations write the same property, the later in the
    // list wins.
    for (const MarkAnimation& a : m_animations)
        a.applyAt(elapsed, pose);
    return pose;
}

// Keys can repeat: listening gives "breathe", "ripple", "ripple".
QStringList MarkAnimator::animationKeys() const
{
    QStringList keys;
    for (const MarkAnimation& a : m_animations)
        keys.append(a.key);
    return keys;
}

double MarkAnimator::nextChange(double now) const
{
    const double elapsed = now - m_appliedAt;
    double next = std::numeric_limits<double>::infinity();
    // The blend moves continuously, so it outranks any wait the animations report. Without a blend
    // or animations the result stays infinity.
    if (m_transition && elapsed < transitionSeconds)
        next = 0;
    for (const MarkAnimation& a : m_animations)
        next = std::min(next, a.nextChange(elapsed));
    return next;
}

} // namespace vimsel
