#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace vimsel::platform {

// How every child process of Vimsel starts: only descriptors 0, 1 and 2
// reach the program, it leads a process group of its own, and it gets
// SIGKILL when the thread that started it ends (with Vimsel, however Vimsel
// ends). So a child's thread must outlive the child: the main thread, or a
// worker that waits for it.
class ChildProcess {
public:
    enum class Death {
        // SIGKILL when the starting thread ends.
        withParent,
        // SIGTERM instead, which it catches to clean up after Vimsel
        // before it ends (a keeper).
        cleanUpWithParent,
    };

    enum class Descendants {
        // What it starts goes its own way once its parent ends.
        loose,
        // vimsel-reaper runs the program (DescendantReaper): the orphans of
        // the program's descendants become the reaper's children, so
        // ProcessTree finds everything that came from it, and all of it
        // ends (SIGKILL) when the program exits, when the reaper is sent
        // SIGTERM and when Vimsel ends. The process id QProcess gives is
        // the reaper's; it leads the group and the session.
        kept,
    };

    // Call before QProcess::start(), after the program and its arguments
    // are set.
    static void prepare(QProcess& process, Death death = Death::withParent,
                        Descendants descendants = Descendants::loose);

    // Starts a short helper program (an opener) that nobody waits for; its
    // channels are the null device and it is reaped when it ends. False
    // when it could not be started; `ended`, when given, hears whether it
    // ended well (exit status 0).
    static bool startOwned(const QString& program, const QStringList& arguments,
                           std::function<void(bool succeeded)> ended = {});

    // Starts an application the user asked for, handed over to the desktop:
    // it is nobody's child once started (it outlives Vimsel) and leads a
    // session of its own, with only descriptors 0-2, all on the null device.
    static bool startDetached(const QString& program, const QStringList& arguments);

    // libexec/vimsel/vimsel-reaper beside the program, else the build
    // tree's (for test programs).
    static QString reaperPath();

private:
    // Starts a program on the null device that deletes its process object
    // once it ends; `setUp` gives the child its modifier.
    static bool startUnwaited(const QString& program, const QStringList& arguments,
                              const std::function<void(QProcess&)>& setUp,
                              std::function<void(bool succeeded)> ended = {});
};

} // namespace vimsel::platform
