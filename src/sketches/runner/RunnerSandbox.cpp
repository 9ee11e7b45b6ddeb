#include "sketches/runner/RunnerSandbox.h"

#include <cerrno>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr rlim_t addressSpace = rlim_t(1) << 30;

// What the engine, its allocator, its watchdog and the event loop on the
// pipes need once set up; everything else is refused.
constexpr const char* allowed[] = {
    // The pipes and the opened status file.
    "read", "write", "readv", "writev", "pread64", "close", "poll", "ppoll", "lseek", "fstat", "newfstatat",
    // Memory, the script engine's code pages included.
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise", "memfd_create", "ftruncate",
    // Threads and their waits.
    "futex", "set_robust_list", "get_robust_list", "rseq", "sched_yield", "sched_getaffinity", "nanosleep",
    "clock_nanosleep", "clock_gettime", "clock_getres", "gettimeofday", "restart_syscall", "membarrier",
    // Signals to itself, identity, randomness and the end.
    "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "getpid", "gettid", "getrandom", "getrusage",
    "sysinfo", "prlimit64", "exit", "exit_group"};

} // namespace

bool RunnerSandbox::limitMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps its shadow far past any such cap; the resident
    // budget still holds.
    return true;
#else
    const rlimit limit{addressSpace, addressSpace};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

bool RunnerSandbox::noCoreDumps()
{
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_CORE, &none) == 0 && ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

bool RunnerSandbox::lockIn()
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    // Every thread, the watchdog's too.
    bool ok = ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    for (const char* name : allowed) {
        const int call = ::seccomp_syscall_resolve_name(name);
        if (call != __NR_SCMP_ERROR)
            ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    }
    // Threads may be made, processes may not; glibc falls back from clone3.
    const scmp_datum_t thread = CLONE_THREAD;
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                  SCMP_A0(SCMP_CMP_MASKED_EQ, thread, thread)) == 0;
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Signals only to itself.
    const auto self = scmp_datum_t(::getpid());
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0;
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0;
    ok = ok && ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return ok;
}

} // namespace vimsel
