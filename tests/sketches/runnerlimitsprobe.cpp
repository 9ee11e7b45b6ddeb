// Loaded into the sketch runner with LD_PRELOAD: once the runner's own
// seccomp filter is in, it tries to change the limits of the runner's
// parent (the test) and its own, and to read both, from inside the runner,
// then writes one line on stderr:
//
//   limits: parent set <errno>, parent read <errno>, own set <errno>, own read <errno>
//
// where 0 means the call went through.
#include <dlfcn.h>
#include <seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int attempt(pid_t pid, __rlimit_resource resource, const rlimit* set, rlimit* read)
{
    return prlimit(pid, resource, set, read) == 0 ? 0 : errno;
}

} // namespace

extern "C" int seccomp_load(const scmp_filter_ctx filter)
{
    using Load = int (*)(const scmp_filter_ctx);
    const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "seccomp_load"));
    if (!load)
        return -ENOSYS;
    // The parent is asked before the filter refuses getppid.
    const pid_t parent = getppid();
    rlimit parentCore;
    rlimit ownFiles;
    if (prlimit(parent, RLIMIT_CORE, nullptr, &parentCore) != 0 || getrlimit(RLIMIT_NOFILE, &ownFiles) != 0)
        return -EPERM;
    const int loaded = load(filter);
    if (loaded != 0)
        return loaded;
    // Values the kernel would take without the filter: the parent's core
    // limit lowered to nothing, its own file limit lowered by one.
    const rlimit noCore{0, parentCore.rlim_max};
    rlimit fewerFiles = ownFiles;
    fewerFiles.rlim_cur = ownFiles.rlim_cur > 1 ? ownFiles.rlim_cur - 1 : ownFiles.rlim_cur;
    rlimit seen;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "limits: parent set %d, parent read %d, own set %d, own read %d\n",
                                attempt(parent, RLIMIT_CORE, &noCore, nullptr), attempt(parent, RLIMIT_NOFILE, nullptr, &seen),
                                attempt(0, RLIMIT_NOFILE, &fewerFiles, nullptr), attempt(0, RLIMIT_STACK, nullptr, &seen));
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, line, std::size_t(length));
        (void)written;
    }
    return 0;
}
