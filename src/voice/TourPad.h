#pragma once

#include <array>
#include <atomic>

namespace vimsel {

// The welcome tour's synthesised pad: four chords of four notes, 7 s each,
// the last 2.5 s of each crossfading into the next, two slightly detuned
// oscillators per note for the two channels, a slow swell, and a gain that
// moves toward `target` over 1.5 s. render() runs on the audio thread and
// allocates nothing; only `target` is shared with the main thread.
class TourPad {
public:
    static constexpr double chordSeconds = 7.0;
    static constexpr double crossfade = 2.5;

    explicit TourPad(double sampleRate = 44'100) : m_sampleRate(sampleRate) {}

    // Set before the output starts.
    void setSampleRate(double rate) { m_sampleRate = rate; }
    double sampleRate() const { return m_sampleRate; }
    void setTarget(float target) { m_target.store(target, std::memory_order_relaxed); }
    float target() const { return m_target.load(std::memory_order_relaxed); }

    // Writes n frames: the left signal to `left`, the right one to `right`
    // (each skipped when null).
    void render(float* left, float* right, int frames);

    // Render-side state, for tests.
    float gain() const { return m_gain; }
    double clock() const { return m_clock; }
    // Oscillators that advanced in the last frame rendered.
    int activeOscillators() const { return m_active; }

private:
    double m_sampleRate;
    std::atomic<float> m_target{0.0f};
    float m_gain = 0;
    std::array<double, 16> m_phases{};
    double m_clock = 0;
    double m_lfo = 0;
    int m_active = 0;
};

} // namespace vimsel
