// Loaded into the sketch runner with LD_PRELOAD: once the runner's own
// seccomp filter is in, it tries from inside the runner what a program that
// took it over could, then writes one line on stderr. By default it tries
// to change the limits of the runner's parent (the test) and its own, and
// to read both:
//
//   limits: parent set <errno>, parent read <errno>, own set <errno>, own read <errno>
//
// where 0 means the call went through. With RUNNER_PROBE=bounds in its
// environment it makes pages and threads off the runner's bounds instead:
// writes 2 GB into a new memory file and into one made before the filter,
// and starts 10,000 threads:
//
//   bounds: memfd <errno> <bytes>, earlier memfd <errno> <bytes>, threads <errno> <started>
//
// where the errno is the first failure (0: none) and the count what went
// through.
#include <dlfcn.h>
#include <pthread.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int attempt(pid_t pid, __rlimit_resource resource, const rlimit* set, rlimit* read)
{
    return prlimit(pid, resource, set, read) == 0 ? 0 : errno;
}

void say(const char* line, int length)
{
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, line, std::size_t(length));
        (void)written;
    }
}

constexpr long long wanted = 2LL * 1024 * 1024 * 1024;

struct Filled {
    int error = 0;
    long long bytes = 0;
};

Filled fill(int fd)
{
    Filled out;
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    static std::vector<char> block(1 << 20, 'x');
    while (out.bytes < wanted) {
        const ssize_t wrote = write(fd, block.data(), block.size());
        if (wrote <= 0) {
            out.error = wrote < 0 ? errno : EIO;
            break;
        }
        out.bytes += wrote;
    }
    close(fd);
    return out;
}

void* sleeper(void*)
{
    for (;;)
        pause();
    return nullptr;
}

// Before the filter: a memory file made then.
void tryBounds(int earlier)
{
    const Filled made = fill(int(syscall(SYS_memfd_create, "fill", MFD_CLOEXEC)));
    const Filled before = fill(earlier);
    int threadError = 0;
    int started = 0;
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 * 1024);
    for (; started < 10000; ++started) {
        pthread_t thread;
        threadError = pthread_create(&thread, &small, sleeper, nullptr);
        if (threadError != 0)
            break;
        pthread_detach(thread);
    }
    pthread_attr_destroy(&small);
    char line[200];
    say(line, std::snprintf(line, sizeof line, "bounds: memfd %d %lld, earlier memfd %d %lld, threads %d %d\n",
                            made.error, made.bytes, before.error, before.bytes, threadError, started));
}

} // namespace

extern "C" int seccomp_load(const scmp_filter_ctx filter)
{
    using Load = int (*)(const scmp_filter_ctx);
    const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "seccomp_load"));
    if (!load)
        return -ENOSYS;
    const char* probe = std::getenv("RUNNER_PROBE");
    if (probe && std::strcmp(probe, "bounds") == 0) {
        const int earlier = int(syscall(SYS_memfd_create, "earlier", MFD_CLOEXEC));
        const int loaded = load(filter);
        if (loaded == 0)
            tryBounds(earlier);
        return loaded;
    }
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
    say(line, std::snprintf(line, sizeof line, "limits: parent set %d, parent read %d, own set %d, own read %d\n",
                            attempt(parent, RLIMIT_CORE, &noCore, nullptr), attempt(parent, RLIMIT_NOFILE, nullptr, &seen),
                            attempt(0, RLIMIT_NOFILE, &fewerFiles, nullptr), attempt(0, RLIMIT_STACK, nullptr, &seen)));
    return 0;
}
