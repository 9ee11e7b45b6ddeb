/*
 * Synthesises the pad one frame at a time from a running clock, which selects the chord and the
 * mix with the next one. Oscillator phases, swell, gain and clock live on between calls, so
 * consecutive buffers join without a break. The target gain comes from another thread and is read
 * once per call.
 */
#include "voice/TourPad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vimsel {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// MIDI note numbers: 69 is 440 Hz, so 57 comes out as 220 Hz.
constexpr std::array<std::array<int, 4>, 4> chords{{
    {57, 61, 64, 68}, // A3, C#4, E4, G#4
    {54, 57, 61, 64}, // F#3, A3, C#4, E4
    {50, 54, 57, 61}, // D3, F#3, A3, C#4
    {52, 56, 59, 66}, // E3, G#3, B3, F#4
}};

double harmonics(double phase)
{
    return std::sin(phase) + 0.32 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
}

} // namespace

void TourPad::render(float* left, float* right, int frames)
{
    if (!left && !right)
        return;
    const float target = m_target.load(std::memory_order_relaxed);
    const double dt = 1.0 / m_sampleRate;
    const double swellStep = twoPi * 0.08 * dt;
    // The full range takes 1.5 s, so going from 1 to 0.25 takes 1.125 s.
    const float gainStep = float(1.0 / (m_sampleRate * 1.5));
    for (int i = 0; i < frames; ++i) {
        // At 15 s the position is about 2.14: the third chord, 1 s in.
        const double pos = m_clock / chordSeconds;
        const auto k = static_cast<long long>(pos);
        const int current = int(k % 4);
        const int next = (current + 1) % 4;
        const double t = (pos - double(k)) * chordSeconds;
        // The fade begins at 4.5 s; at 5.75 s x is half of pi and both chords weigh 0.5. The
        // weights add up to 1 throughout.
        const double x = t > chordSeconds - crossfade ? (t - (chordSeconds - crossfade)) / crossfade * std::numbers::pi
                                                      : 0.0;
        const double mixNext = 0.5 - 0.5 * std::cos(x);
        const double mixCurrent = 1 - mixNext;
        double l = 0;
        double r = 0;
        int active = 0;
        for (int v = 0; v < 4; ++v) {
            for (int group = 0; group < 2; ++group) {
                const double weight = group == 0 ? mixCurrent : mixNext;
                // Outside a crossfade the next chord is skipped, which leaves 8 oscillators active
                // instead of 16.
                if (weight <= 0.001)
                    continue;
                const int note = chords[size_t(group == 0 ? current : next)][size_t(v)];
                const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
                // Slots 0 to 7 belong to the current chord and 8 to 15 to the next, in left and
                // right pairs.
                const size_t s = size_t(8 * group + 2 * v);
                m_phases[s] += twoPi * f * dt;
                m_phases[s + 1] += twoPi * (f + 0.4) * dt;
                // The overtones are whole multiples, so taking off a full turn leaves the waveform
                // unchanged.
                if (m_phases[s] > twoPi)
                    m_phases[s] -= twoPi;
                if (m_phases[s + 1] > twoPi)
                    m_phases[s + 1] -= twoPi;
                l += weight * harmonics(m_phases[s]);
                r += weight * harmonics(m_phases[s + 1]);
                active += 2;
            }
        }
        m_active = active;
        m_lfo += swellStep;
        const double swell = 0.85 + 0.15 * std::sin(m_lfo);
        // Limiting the step to the remaining distance lands the gain exactly on the target.
        if (m_gain < target)
            m_gain += std::min(target - m_gain, gainStep);
        else
            m_gain += std::max(target - m_gain, -gainStep);
        const double amp = swell * m_gain * 0.055;
        // tanh keeps the sum of all voices between -1 and 1.
        if (left)
            left[i] = float(std::tanh(l * amp));
        if (right)
            right[i] = float(std::tanh(r * amp));
        m_clock += dt;
    }
}

} // namespace vimsel
