#pragma once

#include <array>
#include <cstddef>

namespace vimsel {

// Every animatable value of the mark. Lengths and translations are in design
// units; rotations in radians, positive clockwise on screen (y grows down).
enum class MarkProperty : int {
    RingOpacity,
    RingStrokeStart,
    RingStrokeEnd,
    HolderScaleX, // the ring holder: scaled, squashed and spun as a whole
    HolderScaleY,
    HolderRotation,
    ProgressOpacity,
    ProgressStrokeStart,
    ProgressStrokeEnd,
    CaretOpacity,
    CaretStrokeStart,
    CaretStrokeEnd,
    CaretTranslateX, // in the caret holder's (possibly tilted) frame
    CaretTranslateY,
    CaretHolderOpacity,
    CaretHolderRotation, // about the caret's lower end
    TickOpacity,
    TickStrokeEnd,
    Ripple0Opacity,
    Ripple0Scale,
    Ripple1Opacity,
    Ripple1Scale,
    Count
};

// One frame of the mark: a value for every property.
class MarkPose {
public:
    MarkPose();

    double operator[](MarkProperty p) const { return m_values[static_cast<std::size_t>(p)]; }
    double& operator[](MarkProperty p) { return m_values[static_cast<std::size_t>(p)]; }

    // The pose every state starts from: ring and caret whole, the rest hidden.
    static MarkPose reset();
    static MarkPose interpolate(const MarkPose& from, const MarkPose& to, double fraction);

    static constexpr std::size_t count = static_cast<std::size_t>(MarkProperty::Count);

    bool operator==(const MarkPose&) const = default;

private:
    std::array<double, count> m_values{};
};

} // namespace vimsel
