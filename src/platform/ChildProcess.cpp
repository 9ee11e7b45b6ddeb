#include "platform/ChildProcess.h"

#include "platform/ProcessTree.h"
#include "platform/SafeFileOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// Everything below runs in the child between fork and exec: system calls
// only, nothing that allocates or locks.

// Marks every descriptor from 3 up close-on-exec rather than closing it:
// QProcess reports a failed exec through one of them, so they close with a
// successful exec only.
void closeFromThreeOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11.
    rlimit limit{};
    const rlim_t top =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < top; ++fd) {
        const int flags = ::fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

void leadOwnGroup()
{
    if (::setsid() < 0)
        ::setpgid(0, 0);
}

// The exit code, or the signal number of a process killed by a signal
// (never 0).
int statusOf(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit)
        return exitCode > 0 ? exitCode : SIGKILL;
    return exitCode;
}

} // namespace

QString ChildProcess::reaperPath()
{
    const QString beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/vimsel/vimsel-reaper"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral(VIMSEL_BUILT_REAPER);
}

void ChildProcess::prepare(QProcess& process, Descendants descendants, int graceMs)
{
    const pid_t parent = ::getpid();
    // Heard by the reaper, which then ends the program's whole tree.
    const int deathSignal = descendants == Descendants::kept ? SIGTERM : SIGKILL;
    if (descendants == Descendants::kept) {
        QStringList arguments{process.program()};
        if (graceMs > 0)
            arguments.prepend(QStringLiteral("--grace-ms=%1").arg(graceMs));
        process.setArguments(arguments + process.arguments());
        process.setProgram(reaperPath());
    }
    process.setChildProcessModifier([parent, deathSignal] {
        leadOwnGroup();
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        // The parent may have gone before the signal was asked for.
        if (::getppid() != parent)
            ::_exit(127);
        closeFromThreeOnExec();
    });
}

void ChildProcess::handOverInChild(void*)
{
    leadOwnGroup();
    closeFromThreeOnExec();
}

ChildProcess::ChildProcess(QObject* parent)
    : QObject(parent)
{
}

ChildProcess::~ChildProcess()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    if (isRunning()) {
        kill();
        m_process->waitForFinished(1000);
    }
}

bool ChildProcess::start(const Program& program, Channels channels)
{
    if (m_process) {
        m_process->disconnect(this);
        if (isRunning())
            kill();
        m_process->waitForFinished(1000);
        m_process.reset();
    }
    // The reaper starts whatever it is given: a program that cannot run
    // would only show as its exit.
    m_startError.clear();
    if (m_descendants == Descendants::kept && !canRun(program)) {
        m_startError = QStringLiteral("The program could not be found or is not executable.");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    QProcess& process = *m_process;
    process.setProgram(program.path);
    process.setArguments(program.arguments);
    if (program.environment)
        process.setProcessEnvironment(*program.environment);
    if (!program.workingFolder.isEmpty())
        process.setWorkingDirectory(program.workingFolder);
    process.setStandardErrorFile(QProcess::nullDevice());
    if (channels == Channels::none)
        process.setStandardOutputFile(QProcess::nullDevice());
    if (channels != Channels::inputAndOutput)
        process.setStandardInputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardOutput);
    connect(&process, &QProcess::readyReadStandardOutput, this, &ChildProcess::readyRead);
    connect(&process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) {
                Q_EMIT finished(statusOf(code, status), status == QProcess::CrashExit);
            });
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::WriteError)
            Q_EMIT inputClosed();
    });
    prepare(process, m_descendants, m_graceMs);
    process.start(channels == Channels::inputAndOutput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return false;
    m_pid = process.processId();
    return true;
}

QString ChildProcess::errorString() const
{
    if (!m_startError.isEmpty() || !m_process)
        return m_startError;
    return m_process->errorString();
}

bool ChildProcess::canRun(const Program& program)
{
    if (program.path.contains(u'/')) {
        const QFileInfo file(QDir(program.workingFolder).absoluteFilePath(program.path));
        return file.isFile() && file.isExecutable();
    }
    const QProcessEnvironment environment = program.environment.value_or(QProcessEnvironment::systemEnvironment());
    const QString path = environment.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    return !QStandardPaths::findExecutable(program.path, path.split(u':', Qt::SkipEmptyParts)).isEmpty();
}

bool ChildProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 ChildProcess::processId() const
{
    return isRunning() ? m_pid : 0;
}

qint64 ChildProcess::bytesAvailable() const
{
    return m_process ? m_process->bytesAvailable() : 0;
}

QByteArray ChildProcess::read(qint64 maximum)
{
    return m_process ? m_process->read(maximum) : QByteArray();
}

bool ChildProcess::canReadLine() const
{
    return m_process && m_process->canReadLine();
}

QByteArray ChildProcess::readLine()
{
    return m_process ? m_process->readLine() : QByteArray();
}

bool ChildProcess::waitForReadyRead(int ms)
{
    return m_process && m_process->waitForReadyRead(ms);
}

bool ChildProcess::write(const QByteArray& bytes)
{
    // Qt writes to the pipe with SIGPIPE held off; a closed pipe is a
    // write error that closes the channel.
    if (!isRunning() || !m_process->isWritable())
        return false;
    return m_process->write(bytes) == bytes.size();
}

bool ChildProcess::waitForBytesWritten(int ms)
{
    return m_process && m_process->waitForBytesWritten(ms);
}

void ChildProcess::closeInput()
{
    if (m_process)
        m_process->closeWriteChannel();
}

void ChildProcess::stop()
{
    if (!isRunning())
        return;
    ::kill(-pid_t(m_pid), SIGTERM);
    // The reaper keeps the grace time itself, also once Vimsel is gone.
    if (m_descendants == Descendants::none)
        QTimer::singleShot(m_graceMs, this, [this] { kill(); });
}

void ChildProcess::kill()
{
    // Only while the child is not reaped: its id is still its own.
    if (!isRunning())
        return;
    if (m_descendants == Descendants::kept)
        ProcessTree::kill(m_pid);
    else
        ::kill(-pid_t(m_pid), SIGKILL);
}

bool ChildProcess::waitForFinished(int ms)
{
    // Qt answers false for a program that has already ended.
    return !isRunning() || m_process->waitForFinished(ms);
}

ChildProcess::Result ChildProcess::run(const Program& program, int timeLimitMs, qint64 outputCap,
                                       std::stop_token stop)
{
    Result result;
    ChildProcess child;
    if (stop.stop_requested() || !child.start(program, Channels::output))
        return result;
    const QDeadlineTimer deadline(timeLimitMs);
    const auto take = [&] {
        result.output.append(child.read(outputCap + 1 - result.output.size()));
        if (result.output.size() <= outputCap)
            return true;
        result.output.truncate(outputCap);
        result.cut = true;
        return false;
    };
    while (child.isRunning()) {
        if (deadline.hasExpired() || stop.stop_requested()) {
            child.kill();
            child.waitForFinished(1000);
            result.output.clear();
            return result;
        }
        child.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        if (!take()) {
            child.kill();
            child.waitForFinished(1000);
            return result;
        }
    }
    if (!take())
        return result;
    if (child.m_process->exitStatus() == QProcess::NormalExit)
        result.exitCode = child.m_process->exitCode();
    return result;
}

bool ChildProcess::startOwned(const QString& program, const QStringList& arguments,
                              std::function<void(bool succeeded)> ended)
{
    return startUnwaited(program, arguments, [](QProcess& process) { prepare(process); }, std::move(ended));
}

bool ChildProcess::openInDesktop(const QUrl& url, std::function<void(bool succeeded)> ended)
{
    return openChecked(url, Source::app, std::move(ended));
}

bool ChildProcess::openOutsideAddress(const QUrl& url, std::function<void(bool succeeded)> ended)
{
    return openChecked(url, Source::outside, std::move(ended));
}

bool ChildProcess::openChecked(const QUrl& url, Source source, std::function<void(bool succeeded)> ended)
{
    if (!refusal(url, source).isEmpty())
        return false;
    return startOwned(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, std::move(ended));
}

QString ChildProcess::refusal(const QUrl& url, Source source)
{
    if (url.isEmpty() || !url.isValid())
        return QStringLiteral("not a valid address");
    if (url.isRelative())
        return QStringLiteral("no scheme");
    const QString argument = url.toString(QUrl::FullyEncoded);
    if (argument.startsWith(u'-'))
        return QStringLiteral("reads as an option");
    const auto hasControls = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        });
    };
    // Line breaks in a mail's text are encoded in its query, which stays so.
    if (hasControls(argument) || hasControls(url.host(QUrl::FullyDecoded))
        || hasControls(url.path(QUrl::FullyDecoded)))
        return QStringLiteral("control characters");
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file") {
        const QString path = url.toLocalFile();
        if (!QDir::isAbsolutePath(path) || (!url.host().isEmpty() && url.host() != u"localhost"))
            return QStringLiteral("not a file of this computer");
        if (source == Source::app)
            return {};
        // What a link leads to is what opens.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty())
            return QStringLiteral("no such file");
        if (QFileInfo(real).isDir() || SafeFileOpener::isSafeToOpen(real))
            return {};
        return QStringLiteral("a file that could run");
    }
    if (source == Source::app)
        return {};
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? QStringLiteral("a web address without a host") : QString();
    // Mail drafts, the music search and notes of the notes app.
    if (scheme == u"mailto" || scheme == u"spotify" || scheme == u"obsidian")
        return {};
    return QStringLiteral("a scheme not opened from outside");
}

bool ChildProcess::startDetached(const QString& program, const QStringList& arguments)
{
    return startUnwaited(program, arguments, [](QProcess& process) {
        process.setChildProcessModifier([] {
            leadOwnGroup();
            closeFromThreeOnExec();
            // The direct child ends at once and the program runs in its own
            // child, which the system adopts. QProcess still learns whether
            // the exec worked: the grandchild holds the report descriptor
            // until then.
            const pid_t grandchild = ::fork();
            if (grandchild > 0)
                ::_exit(0);
        });
    });
}

bool ChildProcess::startUnwaited(const QString& program, const QStringList& arguments,
                                 const std::function<void(QProcess&)>& setUp,
                                 std::function<void(bool succeeded)> ended)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    setUp(*process);
    if (ended) {
        QObject::connect(process, &QProcess::finished, process, [ended](int code, QProcess::ExitStatus status) {
            ended(status == QProcess::NormalExit && code == 0);
        });
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace vimsel::platform
