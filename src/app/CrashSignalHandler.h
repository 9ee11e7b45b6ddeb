#pragma once

#include <QString>

namespace vimsel {

// Writes a crash report when the process dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT): the signal, the version and a
// backtrace, into "Vimsel-<time>-<pid>.crash" in `crashFolder`. The handler
// only makes async-signal-safe calls, then lets the signal take its course.
class CrashSignalHandler {
public:
    static void install(const QString& crashFolder, const QString& version);
};

} // namespace vimsel
