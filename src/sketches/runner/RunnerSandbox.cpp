#include "sketches/runner/RunnerSandbox.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <linux/capability.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr rlim_t addressSpace = rlim_t(1) << 30;

// What the engine, its allocator, its watchdog and the event loop on the
// pipes need once set up; everything else is refused. Every page it may
// make is in its address space: no memory file (the engine's code pages
// then come from anonymous maps), no shared memory.
constexpr const char* allowed[] = {
    // The pipes and the opened status file.
    "read", "write", "readv", "writev", "pread64", "close", "poll", "ppoll", "lseek", "fstat", "newfstatat",
    // Memory, the script engine's code pages included.
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise",
    // Waits of the threads made before.
    "futex", "set_robust_list", "get_robust_list", "rseq", "sched_yield", "sched_getaffinity", "nanosleep",
    "clock_nanosleep", "clock_gettime", "clock_getres", "gettimeofday", "restart_syscall", "membarrier",
    // Signals to itself, identity, randomness and the end.
    "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "getpid", "gettid", "getrandom", "getrusage",
    "sysinfo", "exit", "exit_group"};

// The calling thread's capability sets, or none when they cannot be read.
bool readCapabilities(__user_cap_data_struct (&sets)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, sets) == 0;
}

} // namespace

bool RunnerSandbox::limitMemory()
{
    // No file grows, a memory file included: a write past the end fails
    // (EFBIG, its signal ignored) rather than making pages off the map.
    const rlimit noGrowth{0, 0};
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &noGrowth) != 0)
        return false;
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

bool RunnerSandbox::dropCapabilities()
{
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (!readCapabilities(sets))
        return false;
    // The bounding set needs CAP_SETPCAP to shrink; without it there is
    // nothing to drop but the sets below.
    if (sets[CAP_TO_INDEX(CAP_SETPCAP)].effective & CAP_TO_MASK(CAP_SETPCAP)) {
        for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
                return false;
        }
    }
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    const __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capset, &header, none) != 0 || !readCapabilities(sets))
        return false;
    for (const auto& set : sets) {
        if (set.effective || set.permitted || set.inheritable)
            return false;
    }
    return true;
}

bool RunnerSandbox::lockIn()
{
    if (!dropCapabilities() || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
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
    // Neither a process nor a thread more: the engine's threads are all
    // there before (clone is refused; glibc falls back to it from clone3).
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Signals only to itself.
    const auto self = scmp_datum_t(::getpid());
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0;
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0;
    // Its own limits may be read, never set (getrlimit is prlimit64 with no
    // new limit), and no other process's at all.
    for (const scmp_datum_t pid : {scmp_datum_t(0), self}) {
        ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2, SCMP_A0(SCMP_CMP_EQ, pid),
                                      SCMP_A2(SCMP_CMP_EQ, 0)) == 0;
    }
    ok = ok && ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return ok;
}

} // namespace vimsel
