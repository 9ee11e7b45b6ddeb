/*
 * Brings up throwaway X servers with the desktop programs a test needs on them, and takes them
 * down again. start() launches Xvfb and points DISPLAY at it; startNested() can then put a Xephyr
 * inside it and move DISPLAY there. Clients run on whatever display() names when they are
 * launched, so a nested server has to come before the window manager or compositor meant for it.
 * Servers, window manager and compositor count as started once they show a sign of being ready,
 * not when their process merely exists.
 */
#include "XServer.h"

#include "platform/ChildProcess.h"

#include <QRegularExpression>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vimsel::test {

namespace {

// How long a server, the window manager or a compositor may take to come up,
// or an X client to finish, on a loaded machine; reached only when one never
// does.
constexpr int limitMs = 60000;

// Copies this process's environment with DISPLAY replaced. WAYLAND_DISPLAY is dropped because a
// toolkit that sees it may prefer the Wayland session and never open a window on the test's
// server.
QProcessEnvironment environmentFor(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Asks the process to end and kills it if it is still there after 3 s. Null and already ended
// processes are skipped, so callers need not know how far a start got. The pointer keeps its
// object.
void stop(std::unique_ptr<QProcess>& process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

// Looks for the window in the root's _NET_CLIENT_LIST, which the window manager maintains. A
// property that does not exist also reads as Success, but with no data and format 0, and so counts
// as not listed.
bool listsClient(Display* display, Window client)
{
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The 4096 is in 32-bit units, so up to 4096 windows are read.
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) != Success)
        return false;
    bool found = false;
    // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so the array has to
    // be read as Window and not as a 32-bit type.
    if (data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            found = found || reinterpret_cast<Window*>(data)[i] == client;
    if (data)
        XFree(data);
    return found;
}

// The window manager takes the display before it handles map requests (a
// window mapped in between stays unmapped): ready once a window of ours
// is managed, and forgotten again.
bool managesNewWindows(const QString& name)
{
    Display* display = XOpenDisplay(name.toLatin1().constData());
    if (!display)
        return false;
    bool managed = false;
    const QDeadlineTimer deadline(limitMs);
    // A probe mapped too early is never listed, however long one waits. Each gets 2 s and is then
    // replaced by a fresh window, which makes about 30 tries within the 60 s limit.
    while (!managed && !deadline.hasExpired()) {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const QDeadlineTimer attempt(2000);
        while (!(managed = listsClient(display, probe)) && !attempt.hasExpired())
            QThread::msleep(10);
        XDestroyWindow(display, probe);
        XSync(display, False);
        // The manager drops the probe some time after it is destroyed; waiting for that keeps it
        // out of the client list the test reads.
        if (managed)
            while (listsClient(display, probe) && !deadline.hasExpired())
                QThread::msleep(10);
    }
    XCloseDisplay(display);
    return managed;
}

// A compositor redirects windows only once it owns the screen's
// compositing-manager selection; until then the screen shows the old frame.
bool ownsCompositingSelection(const QString& name)
{
    Display* display = XOpenDisplay(name.toLatin1().constData());
    if (!display)
        return false;
    // The selection's name ends in the screen number, so screen 0 gives _NET_WM_CM_S0.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.constData(), False);
    const QDeadlineTimer deadline(limitMs);
    bool owned = false;
    while (!(owned = XGetSelectionOwner(display, atom) != None) && !deadline.hasExpired())
        QThread::msleep(10);
    XCloseDisplay(display);
    return owned;
}

} // namespace

XServer::~XServer()
{
    // Clients go before the servers they are connected to, and the nested server before the outer
    // one it has its window on.
    for (auto* process : {&m_compositor, &m_windowManager, &m_nested, &m_server})
        stop(*process);
    if (!m_displaySet)
        return;
    // The flag tells a DISPLAY that was set but empty from one that was not set at all.
    if (m_hadPreviousDisplay)
        qputenv("DISPLAY", m_previousDisplay);
    else
        qunsetenv("DISPLAY");
}

std::unique_ptr<QProcess> XServer::startServer(const QString& program, const QStringList& arguments,
                                               const QString& parentDisplay, QString& display)
{
    // Servers that pick their own display in parallel unlink each other's
    // sockets; a server given a taken display stops at its lock file
    // instead, so numbers are tried at random until one is free. The
    // server writes the number to stdout once it is ready. Without
    // -noreset the server resets whenever its last client leaves, and a
    // client connecting during the reset is refused.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        m_error = program + QStringLiteral(" is not installed");
        return nullptr;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The upper bound is exclusive, so numbers run from 100 to 29999, away from the low ones
        // desktop sessions usually take.
        const QByteArray number = QByteArray::number(QRandomGenerator::global()->bounded(100, 30000));
        auto server = std::make_unique<QProcess>();
        platform::ChildProcess::prepare(*server);
        if (!parentDisplay.isEmpty())
            server->setProcessEnvironment(environmentFor(parentDisplay));
        server->start(program, QStringList{QLatin1Char(':') + QString::fromLatin1(number), QStringLiteral("-displayfd"),
                                           QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-noreset")}
                                   + arguments);
        if (!server->waitForStarted(limitMs)) {
            m_error = program + QStringLiteral(" did not start");
            return nullptr;
        }
        QByteArray written;
        const QDeadlineTimer deadline(limitMs);
        // Ends on a whole line, at the deadline, or when the server exits, as it does on a taken
        // display.
        while (!written.contains('\n') && !deadline.hasExpired() && server->state() == QProcess::Running) {
            server->waitForReadyRead(200);
            written += server->readAllStandardOutput();
        }
        // A server given :1234 answers "1234" and a newline. Anything else, no answer included,
        // fails this attempt and another number is drawn.
        if (written.trimmed() == number) {
            display = QLatin1Char(':') + QString::fromLatin1(number);
            return server;
        }
        // Kept in case this was the last attempt. A later success does not clear it, so m_error
        // has meaning only after a failed call.
        m_error = program + QStringLiteral(" did not start: ") + QString::fromLocal8Bit(server->readAllStandardError());
        stop(server);
    }
    return nullptr;
}

bool XServer::start(int width, int height)
{
    m_server = startServer(QStringLiteral("Xvfb"),
                           {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height)},
                           {}, m_outer);
    if (!m_server)
        return false;
    // Must be read before DISPLAY is overwritten. startNested() saves nothing itself and relies on
    // this copy for the way back.
    m_hadPreviousDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_previousDisplay = qgetenv("DISPLAY");
    m_displaySet = true;
    qputenv("DISPLAY", m_outer.toLatin1());
    return true;
}

bool XServer::startNested(int width, int height)
{
    if (!m_server)
        return false;
    // Xephyr is a client of the outer server, hence m_outer as its parent. Filling m_inner is what
    // makes display() switch to the nested server.
    m_nested = startServer(QStringLiteral("Xephyr"),
                           {QStringLiteral("-screen"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("-retro")},
                           m_outer, m_inner);
    if (!m_nested)
        return false;
    qputenv("DISPLAY", m_inner.toLatin1());
    return true;
}

bool XServer::startClient(std::unique_ptr<QProcess>& process, const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        m_error = program + QStringLiteral(" is not installed");
        return false;
    }
    process = std::make_unique<QProcess>();
    platform::ChildProcess::prepare(*process);
    process->setProcessEnvironment(environmentFor(display()));
    // Errors show up in the test's own output, while standard output is thrown away, as nobody
    // reads it from these long-running clients.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    return process->waitForStarted(limitMs);
}

bool XServer::startWindowManager()
{
    if (!startClient(m_windowManager, QStringLiteral("openbox"), {}))
        return false;
    if (managesNewWindows(display()))
        return true;
    m_error = QStringLiteral("openbox did not take the display");
    return false;
}

bool XServer::startCompositor(const QString& program)
{
    // picom would otherwise read the user's own configuration; the empty one gives the same result
    // on every machine.
    const QStringList arguments = program == QLatin1String("picom")
        ? QStringList{QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--config"),
                      QStringLiteral("/dev/null")}
        : QStringList{};
    if (!startClient(m_compositor, program, arguments))
        return false;
    if (ownsCompositingSelection(display()))
        return true;
    m_error = program + QStringLiteral(" did not take the screen");
    return false;
}

void XServer::stopCompositor()
{
    stop(m_compositor);
    // The destructor and a later startCompositor() both cope with the null pointer left here.
    m_compositor.reset();
}

QRect XServer::windowGeometry(quint64 window) const
{
    const QString info =
        QString::fromUtf8(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
    // Takes the first number after the label, so "Width: 640" gives 640, and a minus sign is kept
    // for windows left of or above the screen. A missing label gives 0, so an unknown window ends
    // up as an empty rectangle at 0,0.
    const auto value = [&info](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

QByteArray XServer::run(const QString& program, const QStringList& arguments, int* exitCode) const
{
    QProcess process;
    platform::ChildProcess::prepare(process);
    process.setProcessEnvironment(environmentFor(display()));
    process.start(program, arguments);
    const bool finished = process.waitForFinished(limitMs);
    // -1 stands for a program that did not start, crashed or ran past the limit. What it had
    // printed by then is still returned.
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

} // namespace vimsel::test
