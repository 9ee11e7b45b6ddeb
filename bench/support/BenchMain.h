#pragma once

#include "ResultLine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace vimsel::bench {

// The console reporter that also keeps each run's real time per iteration,
// in milliseconds, by its function and arguments ("fill/4096"); with
// repetitions, the median of them. It notes whether any run stopped with an
// error.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only, as the library's own reporter: the
    // lines in a log start with their text.
    KeepingReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            failed() = failed() || run.error_occurred;
            if (run.error_occurred || run.report_big_o || run.report_rms)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string& args = run.run_name.args;
            times()[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    static std::map<std::string, double>& times()
    {
        static std::map<std::string, double> kept;
        return kept;
    }
    static bool& failed()
    {
        static bool any = false;
        return any;
    }
};

// The real time per iteration of the benchmark run as `name`, in
// milliseconds; 0 when it did not run.
inline double realMs(const std::string& name)
{
    const auto& times = KeepingReporter::times();
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
}

// The library's start with the program's arguments. In the check each
// benchmark runs as briefly as the library allows (one that sets its
// iterations keeps them).
inline void initialize(int argc, char** argv)
{
    static std::vector<char*> arguments;
    static char briefly[] = "--benchmark_min_time=0.000001";
    arguments.assign(argv, argv + argc);
    if (checking())
        arguments.push_back(briefly);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

// Every registered benchmark, printed as usual and kept for realMs(), then
// `report` (the result lines). Fails when a run stopped with an error.
inline int runRegistered(int argc, char** argv, const std::function<void()>& report = {})
{
    initialize(argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (report)
        report();
    return KeepingReporter::failed() ? 1 : 0;
}

// The main of a benchmark that needs Qt's event loop: a core application,
// then runRegistered().
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& report = {})
{
    QCoreApplication app(argc, argv);
    return runRegistered(argc, argv, report);
}

} // namespace vimsel::bench
