#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace vimsel::bench {

// Whether this run is the check CI makes (scripts/run-benchmarks --check):
// the fewest runs, every side's work checked, no target judged.
inline bool checking()
{
    return qEnvironmentVariableIsSet("VIMSEL_BENCH_CHECK");
}

// The paths one of whose sides did not do its work.
inline std::set<std::string>& failedPaths()
{
    static std::set<std::string> failed;
    return failed;
}

// Checks one side's work for a path (the file made and readable, the window
// shown and drawn, the same output as the other side): a side that did not
// do it is said so, and the path's result line reads "failed" whatever its
// times. With no path, every path of the benchmark fails. Returns `done`.
inline bool checkWork(const char* path, bool done, const char* what)
{
    if (!done) {
        std::printf("check | %s | %s\n", path ? path : "every path", what);
        std::fflush(stdout);
        failedPaths().insert(path ? path : "");
    }
    return done;
}

// Checks a piece of work every path of the benchmark stands on.
inline bool checkWork(bool done, const char* what)
{
    return checkWork(nullptr, done, what);
}

// What a path must reach: at most `value` times its floor, or at most
// `value` in the path's unit whatever the floor.
struct Target {
    enum class Kind { ratio, limit };
    Kind kind = Kind::ratio;
    double value = 0;
    // Sides that may cost nothing (programs left idle): a 0 is a figure,
    // not a side that did no work.
    bool idle = false;
    // Beside an idle floor that cost nothing, where no ratio says anything:
    // the most ours may cost and still be asleep, in the path's unit.
    double asleep = 0;

    static Target ratio(double most) { return {Kind::ratio, most}; }
    static Target ratioToIdle(double most, double asleep) { return {Kind::ratio, most, true, asleep}; }
    static Target limit(double most) { return {Kind::limit, most}; }
};

// Prints one path's figures in the line every benchmark shares and
// scripts/run-benchmarks reads:
//   result | <path> | ours 12.3 ms | floor 10.0 ms | ratio 1.23 | target ratio <= 1.20 | met
// A floor of 0 has no ratio: it prints "ratio none", and a ratio target is
// then missed. Beside an idle floor that cost nothing, ours is held to the
// target's bound for being asleep instead: "both asleep" and met within it,
// "floor asleep, ours awake" and missed above it. The line ends
// "failed" instead when a side did not do its work (checkWork()), when
// either side of a ratio took no time (but idle ones) or no finite time, or
// when ours is no finite figure; in the check it ends "checked" otherwise.
// True when the target is met.
inline bool printResult(const char* path, double ours, double floor, Target target, const char* unit = "ms")
{
    const double ratio = floor > 0 ? ours / floor : 0;
    const bool measured = std::isfinite(ours) && ours >= 0
        && (target.kind == Target::Kind::limit || target.idle
            || (ours > 0 && std::isfinite(floor) && floor > 0))
        && (!target.idle || (std::isfinite(floor) && floor >= 0));
    const bool failed = !measured || failedPaths().count(path) > 0 || failedPaths().count("") > 0;
    const bool floorAsleep = target.kind == Target::Kind::ratio && target.idle && floor == 0;
    const bool met = !failed
        && (floorAsleep                          ? ours <= target.asleep
            : target.kind == Target::Kind::ratio ? floor > 0 && ratio <= target.value
                                                 : ours <= target.value);
    const char* verdict = failed ? "failed" : checking() ? "checked" : met ? "met" : "missed";
    char ratioText[32] = "ratio none";
    if (floor > 0)
        std::snprintf(ratioText, sizeof ratioText, "ratio %.2f", ratio);
    if (floorAsleep)
        std::printf("result | %s | ours %.1f %s | floor %.1f %s | %s | target <= %g %s while the floor sleeps | %s\n",
                    path, ours, unit, floor, unit, ours <= target.asleep ? "both asleep" : "floor asleep, ours awake",
                    target.asleep, unit, verdict);
    else if (target.kind == Target::Kind::ratio)
        std::printf("result | %s | ours %.1f %s | floor %.1f %s | %s | target ratio <= %.2f | %s\n", path, ours,
                    unit, floor, unit, ratioText, target.value, verdict);
    else
        std::printf("result | %s | ours %.1f %s | floor %.1f %s | %s | target <= %.1f %s | %s\n", path, ours, unit,
                    floor, unit, ratioText, target.value, unit, verdict);
    std::fflush(stdout);
    return met;
}

// How many runs to make: `usual`, or one when scripts/run-benchmarks runs
// with --quick or --check.
inline int runCount(int usual)
{
    return qEnvironmentVariableIsSet("VIMSEL_BENCH_QUICK") || checking() ? 1 : usual;
}

} // namespace vimsel::bench
