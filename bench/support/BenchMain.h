#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace vimsel::bench {

// The main of a benchmark that needs Qt's event loop: a core application,
// every registered benchmark, then `report` (the ratios against targets).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& report = {})
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (report)
        report();
    return 0;
}

} // namespace vimsel::bench
