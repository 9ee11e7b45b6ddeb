#include "voice/CueRecipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vimsel::CueRecipes {

namespace {

using Cue = SoundCues::Cue;
constexpr double pi = std::numbers::pi;

struct Recipe {
    double duration;
    float gain;
};

// The cue whose sound another cue borrows.
Cue soundOf(Cue cue)
{
    switch (cue) {
    case Cue::start:
        return Cue::open;
    case Cue::stop:
    case Cue::nothingHeard:
    case Cue::meetingStop:
        return Cue::close;
    case Cue::error:
        return Cue::nope;
    case Cue::meetingStart:
        return Cue::ping;
    default:
        return cue;
    }
}

Recipe recipe(Cue cue)
{
    switch (cue) {
    case Cue::pen: return {0.22, 0.22f};
    case Cue::pop: return {0.12, 0.32f};
    case Cue::build: return {0.14, 0.28f};
    case Cue::whoosh: return {0.4, 0.18f};
    case Cue::notice: return {0.7, 0.3f};
    case Cue::done: return {0.6, 0.3f};
    case Cue::tick: return {0.05, 0.32f};
    case Cue::send: return {0.16, 0.22f};
    case Cue::receive: return {0.2, 0.22f};
    case Cue::highlighter: return {0.3, 0.2f};
    case Cue::ping: return {0.35, 0.28f};
    case Cue::stamp: return {0.18, 0.26f};
    case Cue::tada: return {0.9, 0.3f};
    case Cue::sparkle: return {0.5, 0.3f};
    case Cue::nope: return {0.28, 0.28f};
    case Cue::ding: return {0.45, 0.28f};
    case Cue::clear: return {0.25, 0.26f};
    case Cue::photo: return {0.16, 0.26f};
    case Cue::paper: return {0.22, 0.2f};
    case Cue::sticky: return {0.12, 0.2f};
    case Cue::typeKeys: return {0.32, 0.26f};
    case Cue::slide: return {0.2, 0.22f};
    case Cue::open: return {0.1, 0.22f};
    case Cue::close: return {0.1, 0.22f};
    case Cue::eraser: return {0.35, 0.2f};
    case Cue::boing: return {0.4, 0.28f};
    case Cue::question: return {0.3, 0.28f};
    case Cue::launch: return {0.5, 0.3f};
    case Cue::needsYou: return {0.6, 0.3f};
    case Cue::start: return {0.1, 0.3f};
    case Cue::stop: return {0.1, 0.3f};
    case Cue::error: return {0.28, 0.28f};
    case Cue::nothingHeard: return {0.1, 0.28f};
    case Cue::meetingStart: return {0.35, 0.3f};
    case Cue::meetingStop: return {0.1, 0.3f};
    }
    return {0, 0};
}

double tone(double f, double t, double t0 = 0)
{
    return t < t0 ? 0.0 : std::sin(2 * pi * f * (t - t0));
}

double note(double t, double t0, double f, double a, double d)
{
    return t < t0 ? 0.0 : a * std::sin(2 * pi * f * (t - t0)) * std::exp(-d * (t - t0));
}

double sweep(double t, double f0, double s)
{
    return std::sin(2 * pi * t * (f0 + s * t));
}

double hump(double t, double d)
{
    return std::sin(pi * std::min(t / d, 1.0));
}

// The noise of one buffer: a 64-bit xorshift from a fixed seed.
struct Noise {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state % 20'000) / 10'000.0 - 1.0;
    }
};

struct Sample {
    double t;
    double n;
    double& y;
    // Smoothed noise with coefficient k, advanced once per sample.
    double smooth(double k)
    {
        y = y + k * (n - y);
        return y;
    }
};

double value(Cue cue, Sample s)
{
    const double t = s.t;
    switch (cue) {
    case Cue::pen: return 0.9 * hump(t, 0.22) * s.smooth(0.18);
    case Cue::pop: return std::sin(2 * pi * t * (900 - 500 * t / 0.12)) * std::exp(-38 * t);
    case Cue::build: return std::exp(-42 * t) * (0.7 * tone(210, t) + 0.3 * tone(470, t)) + 0.15 * std::exp(-160 * t) * s.n;
    case Cue::whoosh: return 1.4 * hump(t, 0.4) * s.smooth(0.04 + 0.5 * t);
    case Cue::notice: return note(t, 0, 784, 0.45, 6) + note(t, 0.14, 1175, 0.45, 6);
    case Cue::done: return note(t, 0, 659, 0.33, 7) + note(t, 0.1, 880, 0.33, 7) + note(t, 0.2, 1319, 0.33, 7);
    case Cue::tick: return tone(2400, t) * std::exp(-120 * t);
    case Cue::send: return sweep(t, 500, 2600) * std::exp(-18 * t);
    case Cue::receive: return sweep(t, 1400, -2000) * std::exp(-16 * t);
    case Cue::highlighter: return 1.2 * hump(t, 0.3) * s.smooth(0.1);
    case Cue::ping: return 0.7 * tone(1760, t) * std::exp(-11 * t);
    case Cue::stamp: return std::exp(-30 * t) * (0.8 * tone(120, t) + 0.4 * s.n);
    case Cue::tada:
        return note(t, 0, 523, 0.28, 5) + note(t, 0.09, 659, 0.28, 5) + note(t, 0.18, 784, 0.28, 5)
               + note(t, 0.3, 1047, 0.28, 5);
    case Cue::sparkle:
        return note(t, 0, 2000, 0.25, 22) + note(t, 0.06, 2380, 0.25, 22) + note(t, 0.12, 2760, 0.25, 22)
               + note(t, 0.18, 3140, 0.25, 22) + note(t, 0.24, 3520, 0.25, 22);
    case Cue::nope: return 0.6 * std::exp(-9 * t) * std::sin(2 * pi * (t < 0.12 ? 330 : 262) * t);
    case Cue::ding: return 0.5 * std::exp(-8 * t) * (tone(1318, t) + 0.3 * tone(2636, t));
    case Cue::clear: return hump(t, 0.25) * s.smooth(0.3 - t);
    case Cue::photo: return std::exp(-26 * t) * (tone(180, t) + 0.5 * s.n);
    case Cue::paper: return 1.1 * std::exp(-14 * t) * s.smooth(0.25);
    case Cue::sticky: return std::exp(-34 * t) * (0.6 * tone(260, t) + 0.4 * s.smooth(0.4));
    case Cue::typeKeys: {
        for (const double at : {0.0, 0.08, 0.15, 0.24}) {
            if (std::abs(t - at) < 0.012)
                return 0.8 * s.n;
        }
        return 0;
    }
    case Cue::slide: return hump(t, 0.2) * s.smooth(0.06 + 0.4 * t);
    case Cue::open: return sweep(t, 700, 9000) * std::exp(-30 * t);
    case Cue::close: return sweep(t, 1300, -7000) * std::exp(-30 * t);
    case Cue::eraser: return 0.8 * hump(t, 0.35) * (0.6 + 0.4 * std::sin(90 * t)) * s.smooth(0.5);
    case Cue::boing: return 0.6 * std::exp(-7 * t) * std::sin(2 * pi * t * (220 + 160 * std::sin(40 * t)));
    case Cue::question: return 0.5 * std::exp(-8 * t) * std::sin(2 * pi * (t < 0.12 ? 660 : 880) * t);
    case Cue::launch: return 0.4 * std::exp(-4 * t) * sweep(t, 300, 900) + 0.4 * std::exp(-6 * t) * s.smooth(0.08);
    case Cue::needsYou: return note(t, 0, 988, 0.4, 7) + note(t, 0.18, 988, 0.4, 7);
    default: return 0;
    }
}

} // namespace

double duration(Cue cue)
{
    return recipe(cue).duration;
}

float gain(Cue cue)
{
    return recipe(cue).gain;
}

std::vector<float> synthesize(Cue cue)
{
    const int frames = int(recipe(cue).duration * sampleRate);
    std::vector<float> out(size_t(std::max(frames, 0)));
    const Cue sound = soundOf(cue);
    Noise noise;
    double y = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        const double n = noise.next();
        out[size_t(i)] = float(std::clamp(value(sound, Sample{t, n, y}), -1.0, 1.0));
    }
    const int m = std::min(frames, fadeFrames);
    for (int j = 0; j < m; ++j)
        out[size_t(frames - 1 - j)] *= float(j) / float(m);
    return out;
}

} // namespace vimsel::CueRecipes
