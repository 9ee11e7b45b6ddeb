/*
 * Holds the resting values of a pose and the blending between two poses.
 */
#include "kit/mark/MarkPose.h"

namespace vimsel {

// The array starts at zero, so what must be 1 is set here; a holder scale left at 0 would collapse
// the ring to a point.
MarkPose::MarkPose()
{
    using P = MarkProperty;
    (*this)[P::RingOpacity] = 1;
    (*this)[P::RingStrokeEnd] = 1;
    (*this)[P::HolderScaleX] = 1;
    (*this)[P::HolderScaleY] = 1;
    (*this)[P::CaretOpacity] = 1;
    (*this)[P::CaretStrokeEnd] = 1;
    (*this)[P::CaretHolderOpacity] = 1;
    (*this)[P::TickStrokeEnd] = 1;
    (*this)[P::Ripple0Scale] = 1;
    (*this)[P::Ripple1Scale] = 1;
}

MarkPose MarkPose::reset()
{
    return MarkPose();
}

// The fraction is not clamped: from 1 to 3, 0.5 gives 2 and 1.5 gives 4.
MarkPose MarkPose::interpolate(const MarkPose& from, const MarkPose& to, double fraction)
{
    MarkPose out;
    for (std::size_t i = 0; i < count; ++i)
        out.m_values[i] = from.m_values[i] + (to.m_values[i] - from.m_values[i]) * fraction;
    return out;
}

} // namespace vimsel
