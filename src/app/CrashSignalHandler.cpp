#include "app/CrashSignalHandler.h"

#include "store/DataFolder.h"

#include <QDateTime>
#include <QDir>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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

void onFatalSignal(int signal, siginfo_t* info, void*)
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
            writeText(fd, "\n");
        }
        writeText(fd, "\nBacktrace:\n");
        void* frames[128];
        const int count = backtrace(frames, 128);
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
