#include "sketches/runner/RunnerSandbox.h"

#include <cerrno>
#include <initializer_list>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr rlim_t addressSpace = rlim_t(1) << 30;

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

bool RunnerSandbox::lockIn()
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    bool ok = true;
    const auto refuse = [&](int call, unsigned count = 0, scmp_arg_cmp condition = {}) {
        if (call == __NR_SCMP_ERROR)
            return;
        const int result = count == 0 ? ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0)
                                      : ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 1, condition);
        ok = ok && result == 0;
    };
    for (const char* name : {"open", "openat", "openat2", "creat", "open_by_handle_at", "name_to_handle_at", "socket",
                             "socketpair", "connect", "bind", "listen", "accept", "accept4", "execve", "execveat",
                             "fork", "vfork", "ptrace", "process_vm_readv", "process_vm_writev", "mknod", "mknodat"})
        refuse(::seccomp_syscall_resolve_name(name));
    // Threads may still be made; new processes may not.
    refuse(SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    ok = ok && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    const auto self = scmp_datum_t(::getpid());
    refuse(SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_NE, self));
    refuse(SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_NE, self));
    ok = ok && ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return ok;
}

} // namespace vimsel
