#include "app/CrashSignalHandler.h"

#include "store/DataFolder.h"

#include <QDateTime>
#include <QDir>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace vimsel {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs is prepared before any crash.
char g_path[4096];
char g_header[1024];
size_t g_headerLength = 0;
alignas(16) char g_altStack[64 * 1024];

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, long value)
{
    char digits[24];
    int i = sizeof(digits);
    const bool negative = value < 0;
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeAll(fd, digits + i, sizeof(digits) - size_t(i));
}

void writeHex(int fd, std::uintptr_t value)
{
    char digits[2 + 2 * sizeof value];
    int i = sizeof(digits);
    do {
        digits[--i] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value > 0 && i > 2);
    digits[--i] = 'x';
    digits[--i] = '0';
    writeAll(fd, digits + i, sizeof(digits) - size_t(i));
}

// Reads a word of this process's memory without faulting on a bad address.
bool readWord(std::uintptr_t address, std::uintptr_t& word)
{
    iovec local{&word, sizeof word};
    iovec remote{reinterpret_cast<void*>(address), sizeof word};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == ssize_t(sizeof word);
}

// The faulting pc, the return address on top of the stack (the caller of a
// call through a bad pointer) and the frame-pointer chain where there is
// one: read from the signal's context, before anything unwinds.
int framesOfContext(const void* context, void** frames, int capacity)
{
    int count = 0;
#if defined(__x86_64__)
    const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    const auto pc = std::uintptr_t(registers[REG_RIP]);
    const auto sp = std::uintptr_t(registers[REG_RSP]);
    std::uintptr_t fp = std::uintptr_t(registers[REG_RBP]);
    frames[count++] = reinterpret_cast<void*>(pc);
    std::uintptr_t returned = 0;
    if (readWord(sp, returned))
        frames[count++] = reinterpret_cast<void*>(returned);
    for (std::uintptr_t next = 0; count < capacity && fp > sp && fp - sp < (std::uintptr_t(1) << 24); fp = next) {
        std::uintptr_t address = 0;
        if (!readWord(fp + sizeof(std::uintptr_t), address) || !readWord(fp, next) || address == 0 || next <= fp)
            break;
        frames[count++] = reinterpret_cast<void*>(address);
    }
#else
    (void)context;
    (void)frames;
    (void)capacity;
#endif
    return count;
}

// Where an unwind that faults lands, so that the report keeps what it has.
sigjmp_buf g_unwindFault;

void onUnwindFault(int)
{
    siglongjmp(g_unwindFault, 1);
}

int guardedBacktrace(void** frames, int capacity)
{
    struct sigaction guard {};
    guard.sa_handler = onUnwindFault;
    guard.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&guard.sa_mask);
    struct sigaction oldSegv {};
    struct sigaction oldBus {};
    sigaction(SIGSEGV, &guard, &oldSegv);
    sigaction(SIGBUS, &guard, &oldBus);
    volatile int count = 0;
    if (sigsetjmp(g_unwindFault, 1) == 0) {
        // The crash's own signal is blocked in its handler; a fault while it
        // is blocked would end the process without the guard.
        sigset_t faults;
        sigemptyset(&faults);
        sigaddset(&faults, SIGSEGV);
        sigaddset(&faults, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
        count = backtrace(frames, capacity);
    }
    sigaction(SIGSEGV, &oldSegv, nullptr);
    sigaction(SIGBUS, &oldBus, nullptr);
    return count;
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, g_header, g_headerLength);
        writeText(fd, "Signal: ");
        writeNumber(fd, signal);
        writeText(fd, " (");
        writeText(fd, signalName(signal));
        writeText(fd, ")\n");
        if (info) {
            writeText(fd, "Code: ");
            writeNumber(fd, info->si_code);
            writeText(fd, "\nAddress: ");
            writeHex(fd, std::uintptr_t(info->si_addr));
            writeText(fd, "\n");
        }
        void* frames[128];
        int count = context ? framesOfContext(context, frames, 64) : 0;
        if (count > 0) {
            // The bare addresses first: naming them may not get far.
            writeText(fd, "PC: ");
            writeHex(fd, std::uintptr_t(frames[0]));
            if (count > 1) {
                writeText(fd, "\nReturn address: ");
                writeHex(fd, std::uintptr_t(frames[1]));
            }
            writeText(fd, "\n\nFrames:\n");
            backtrace_symbols_fd(frames, count, fd);
        }
        writeText(fd, "\nBacktrace:\n");
        count = guardedBacktrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // Die of the same signal, so the exit status tells what happened.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void CrashSignalHandler::install(const QString& crashFolder, const QString& version)
{
    ensurePrivateFolder(crashFolder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString name = QStringLiteral("Vimsel-%1-%2.crash")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                             .arg(qint64(::getpid()));
    const QByteArray path = QDir(crashFolder).filePath(name).toLocal8Bit();
    if (path.size() >= qsizetype(sizeof(g_path)))
        return;
    std::memcpy(g_path, path.constData(), size_t(path.size()) + 1);

    const QByteArray header = QStringLiteral("Process: vimsel [%1]\nVersion: %2\nLaunched: %3\n")
                                  .arg(qint64(::getpid()))
                                  .arg(version, now.toString(Qt::ISODate))
                                  .toUtf8()
                                  .left(sizeof(g_header) - 1);
    std::memcpy(g_header, header.constData(), size_t(header.size()));
    g_headerLength = size_t(header.size());

    // The first backtrace() loads its unwinder; do it now, not in the handler.
    void* warm[2];
    backtrace(warm, 2);

    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace vimsel
