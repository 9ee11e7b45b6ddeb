// Loaded into the sketch runner with LD_PRELOAD: once the runner's own
// seccomp filter is in, it does what a program that took over the runner
// could do to make pages and threads off its bounds: writes 2 GB into a
// new memory file and into one made before the filter, and starts 10,000
// threads. Then it writes one line on stderr:
//
//   bounds: memfd <errno> <bytes>, earlier memfd <errno> <bytes>, threads <errno> <started>
//
// where the errno is the call's first failure (0: none) and the count what
// went through.
#include <dlfcn.h>
#include <pthread.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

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
        const ssize_t wrote = ::write(fd, block.data(), block.size());
        if (wrote <= 0) {
            out.error = wrote < 0 ? errno : EIO;
            break;
        }
        out.bytes += wrote;
    }
    ::close(fd);
    return out;
}

void* sleeper(void*)
{
    for (;;)
        ::pause();
    return nullptr;
}

} // namespace

extern "C" int seccomp_load(const scmp_filter_ctx filter)
{
    using Load = int (*)(const scmp_filter_ctx);
    const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "seccomp_load"));
    if (!load)
        return -ENOSYS;
    const int earlier = int(::syscall(SYS_memfd_create, "earlier", MFD_CLOEXEC));
    const int loaded = load(filter);
    if (loaded != 0)
        return loaded;
    const Filled made = fill(int(::syscall(SYS_memfd_create, "fill", MFD_CLOEXEC)));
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
    const int length = std::snprintf(line, sizeof line, "bounds: memfd %d %lld, earlier memfd %d %lld, threads %d %d\n",
                                     made.error, made.bytes, before.error, before.bytes, threadError, started);
    if (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, line, std::size_t(length));
        (void)written;
    }
    return 0;
}
