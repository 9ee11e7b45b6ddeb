#include "sketches/runner/RunnerSandbox.h"
#include "sketches/runner/SketchRunner.h"

#include <QCoreApplication>

#include <csignal>

// Runs one sketch program for the app, sandboxed, on its stdin and stdout.
int main(int argc, char** argv)
{
    // Before any thread exists: capabilities belong to each thread.
    if (!vimsel::RunnerSandbox::dropCapabilities() || !vimsel::RunnerSandbox::noCoreDumps()
        || !vimsel::RunnerSandbox::limitMemory())
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    vimsel::SketchRunner runner;
    if (!runner.start())
        return 1;
    return app.exec();
}
