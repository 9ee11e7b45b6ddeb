#pragma once

#include <QtGlobal>

#include <cstdio>

namespace vimsel::bench {

// What a path must reach: at most `value` times its floor, or at most
// `value` in the path's unit whatever the floor.
struct Target {
    enum class Kind { ratio, limit };
    Kind kind = Kind::ratio;
    double value = 0;

    static Target ratio(double most) { return {Kind::ratio, most}; }
    static Target limit(double most) { return {Kind::limit, most}; }
};

// Prints one path's figures in the line every benchmark shares and
// scripts/run-benchmarks reads:
//   result | <path> | ours 12.3 ms | floor 10.0 ms | ratio 1.23 | target ratio <= 1.20 | met
// A floor of 0 (nothing measurable) has no ratio: it prints "ratio none",
// and a ratio target is then missed. True when the target is met.
inline bool printResult(const char* path, double ours, double floor, Target target, const char* unit = "ms")
{
    const double ratio = floor > 0 ? ours / floor : 0;
    const bool met = target.kind == Target::Kind::ratio ? floor > 0 && ratio <= target.value : ours <= target.value;
    char ratioText[32] = "ratio none";
    if (floor > 0)
        std::snprintf(ratioText, sizeof ratioText, "ratio %.2f", ratio);
    if (target.kind == Target::Kind::ratio)
        std::printf("result | %s | ours %.1f %s | floor %.1f %s | %s | target ratio <= %.2f | %s\n", path, ours,
                    unit, floor, unit, ratioText, target.value, met ? "met" : "missed");
    else
        std::printf("result | %s | ours %.1f %s | floor %.1f %s | %s | target <= %.1f %s | %s\n", path, ours, unit,
                    floor, unit, ratioText, target.value, unit, met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}

// How many runs to make: `usual`, or one when scripts/run-benchmarks runs
// with --quick.
inline int runCount(int usual)
{
    return qEnvironmentVariableIsSet("VIMSEL_BENCH_QUICK") ? 1 : usual;
}

} // namespace vimsel::bench
