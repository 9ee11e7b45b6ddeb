#pragma once

#include "jobs/BackgroundJobs.h"
#include "jobs/JobRunner.h"

namespace vimsel::bench {

// Launches nothing: started jobs stay working.
class NoRunner : public JobRunner {
public:
    void launch(BackgroundJobs&, Launch) override {}
    void askHighEffort(const QUuid&) override {}
};

// Jobs that may start, `parallel` at a time, with an agent found.
inline BackgroundJobs::Hooks benchJobHooks(int parallel)
{
    BackgroundJobs::Hooks hooks;
    hooks.canUseAgent = [] { return true; };
    hooks.findAgent = [] { return std::optional<QString>(QStringLiteral("/bin/true")); };
    hooks.parallelJobs = [parallel] { return parallel; };
    return hooks;
}

} // namespace vimsel::bench
