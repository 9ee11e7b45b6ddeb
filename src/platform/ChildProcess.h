#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QProcess;

namespace vimsel::platform {

// The one way Vimsel starts a child program. Only descriptors 0, 1 and 2
// reach it, it leads a process group and a session of its own, and it gets
// a parent-death signal, so it ends with Vimsel however Vimsel ends. Its
// whole tree ends with it: vimsel-reaper (DescendantReaper) runs it and
// adopts every orphan of its descendants, also one that left the group and
// the session, and ends them all when the program exits, when the child is
// stopped and when Vimsel ends. The parent-death signal follows the thread
// that started the child: that thread must outlive it (the main thread, or
// a worker that waits for it).
class ChildProcess : public QObject {
    Q_OBJECT

public:
    enum class Descendants {
        // The program starts no process of its own (its sandbox forbids it):
        // it runs without the reaper, and the process id is its own.
        none,
        // vimsel-reaper runs the program; the process id is the reaper's,
        // which leads the group and the session.
        kept,
    };

    struct Program {
        QString path;
        QStringList arguments;
        // The program's whole environment; Vimsel's own when none.
        std::optional<QProcessEnvironment> environment;
        // Vimsel's own when empty.
        QString workingFolder;
    };

    // Which standard channels are pipes to Vimsel; the others are the null
    // device, and standard error always is.
    enum class Channels { none, output, inputAndOutput };

    // A short run to its end (run()).
    struct Result {
        // The exit code; none when it did not start, was stopped or went
        // past its time.
        std::optional<int> exitCode;
        QByteArray output;
        // The output went past its cap: `output` holds the cap's worth and
        // the program was ended there.
        bool cut = false;
    };

    explicit ChildProcess(QObject* parent = nullptr);
    // A child still running ends with its whole tree at once.
    ~ChildProcess() override;

    // Before start(): how long stop() gives the tree, and the tree has when
    // Vimsel goes, between SIGTERM and SIGKILL (none by default).
    void setStopGraceMs(int ms) { m_graceMs = ms; }
    void setDescendants(Descendants descendants) { m_descendants = descendants; }

    // Starts the program and waits until it runs; false with errorString()
    // when it could not be started.
    bool start(const Program& program, Channels channels);
    QString errorString() const;
    bool isRunning() const;
    // The reaper's (with Descendants::kept) or the program's; 0 when none
    // runs.
    qint64 processId() const;

    // Standard output.
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maximum);
    bool canReadLine() const;
    QByteArray readLine();
    bool waitForReadyRead(int ms);
    // Standard input: false once the program has ended or closed its end
    // (never a SIGPIPE).
    bool write(const QByteArray& bytes);
    bool waitForBytesWritten(int ms);
    void closeInput();

    // SIGTERM to the program and its group; what is left of the tree once
    // the grace time passed gets SIGKILL.
    void stop();
    // Ends the whole tree at once.
    void kill();
    // True once the program is not running, also when it ended earlier.
    bool waitForFinished(int ms);

    // Runs a program with only its output piped to its end, on the calling
    // thread: ended with its tree at `timeLimitMs`, at `stop` or once its
    // output passes `outputCap` bytes.
    static Result run(const Program& program, int timeLimitMs, qint64 outputCap, std::stop_token stop = {});

    // Starts a short helper program (an opener) that nobody waits for; its
    // channels are the null device and it is reaped when it ends. What it
    // opens is the desktop's: it may outlive Vimsel. False when it could not
    // be started; `ended`, when given, hears whether it ended well (exit
    // status 0).
    static bool startOwned(const QString& program, const QStringList& arguments,
                           std::function<void(bool succeeded)> ended = {});

    // Where an address to open came from.
    enum class Source {
        // Vimsel's own: its library page, its folders, a file it found.
        app,
        // A reply, a page, a peer or a feed: only web, mail, music and
        // note addresses, and files that open without running anything.
        outside,
    };

    // Opens an address of Vimsel's own with the desktop's default for it
    // (xdg-open, started as above). False, and nothing started, for one
    // refusal() names.
    static bool openInDesktop(const QUrl& url, std::function<void(bool succeeded)> ended = {});
    // The same for an address that came from outside.
    static bool openOutsideAddress(const QUrl& url, std::function<void(bool succeeded)> ended = {});
    // Why an address from `source` is not opened; empty when it is. Never
    // one that is not absolute, holds control characters or could read as
    // an option; from outside never another scheme than http, https,
    // mailto, spotify and obsidian, nor a file that is not there or could
    // run (an execute bit, a script, a desktop entry, not a regular file).
    static QString refusal(const QUrl& url, Source source);

    // Starts an application the user asked for, handed over to the desktop:
    // it is nobody's child once started (it outlives Vimsel) and leads a
    // session of its own, with only descriptors 0-2, all on the null device.
    static bool startDetached(const QString& program, const QStringList& arguments);

    // The same for a program that a library spawns (GLib's child setup
    // function): run in the child between fork and exec, it gives the child
    // a session of its own and only descriptors 0-2.
    static void handOverInChild(void* unused);

    // Gives a program a test starts itself the child rules; call before
    // QProcess::start(), after the program and its arguments are set.
    static void prepare(QProcess& process, Descendants descendants = Descendants::none, int graceMs = 0);

    // libexec/vimsel/vimsel-reaper beside the program, else the build
    // tree's (for test programs).
    static QString reaperPath();

Q_SIGNALS:
    // Standard output has more to read.
    void readyRead();
    // The program's input closed before Vimsel closed it.
    void inputClosed();
    // After the last output: the exit code, or the number of the signal
    // that ended it (never 0).
    void finished(int status, bool bySignal);

private:
    // Whether the program is found and may be run.
    static bool canRun(const Program& program);
    static bool openChecked(const QUrl& url, Source source, std::function<void(bool succeeded)> ended);
    static bool startUnwaited(const QString& program, const QStringList& arguments,
                              const std::function<void(QProcess&)>& setUp,
                              std::function<void(bool succeeded)> ended = {});

    std::unique_ptr<QProcess> m_process;
    Descendants m_descendants = Descendants::kept;
    int m_graceMs = 0;
    qint64 m_pid = 0;
    QString m_startError;
};

} // namespace vimsel::platform
