#pragma once

namespace vimsel {

// The assistant's face: the pose and motion the mark shows.
struct MarkState {
    enum class Kind { Working, Idle, Intro, Listening, Speaking, Thinking, Control };

    Kind kind = Kind::Idle;
    // Only meaningful for Working; steps <= 0 means there is no step count.
    int done = 0;
    int steps = 0;

    static MarkState working(int done, int steps) { return {Kind::Working, done, steps}; }
    static MarkState idle() { return {Kind::Idle, 0, 0}; }
    static MarkState intro() { return {Kind::Intro, 0, 0}; }
    static MarkState listening() { return {Kind::Listening, 0, 0}; }
    static MarkState speaking() { return {Kind::Speaking, 0, 0}; }
    static MarkState thinking() { return {Kind::Thinking, 0, 0}; }
    static MarkState control() { return {Kind::Control, 0, 0}; }

    friend bool operator==(const MarkState& a, const MarkState& b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Kind::Working || (a.done == b.done && a.steps == b.steps);
    }
};

} // namespace vimsel
