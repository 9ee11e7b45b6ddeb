/*
 * Runs a private Xvfb, and a Xephyr inside it when asked, for as long as the fixture object lives.
 * The constructor does all the starting and cannot return a failure, so a test has to ask
 * isRunning() before it uses display() or run(). DISPLAY is changed only after every requested
 * server is up, and the destructor puts the earlier value back.
 */
#include "XServerFixture.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRandomGenerator>

namespace vimsel::test {

namespace {

// Sets DISPLAY for a child without touching this process. With WAYLAND_DISPLAY left in, a toolkit
// could open its windows on the Wayland session instead.
QProcessEnvironment environmentFor(const QByteArray& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Gives the process 3 s to end by itself before it is killed; one that is null or has ended needs
// nothing.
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

} // namespace

XServerFixture::XServerFixture(bool nested)
{
    // Saved before anything can fail, because the destructor restores DISPLAY even after an early
    // return.
    m_hadPreviousDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_previousDisplay = qgetenv("DISPLAY");

    m_outerServer = startServer(QStringLiteral("Xvfb"),
                                {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                {}, m_outer);
    if (!m_outerServer)
        return;
    if (nested) {
        m_innerServer = startServer(QStringLiteral("Xephyr"),
                                    {QStringLiteral("-screen"), QStringLiteral("1024x700"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp"), QStringLiteral("-retro")},
                                    m_outer, m_inner);
        // The outer server stays up until the destructor, but m_running remains false and DISPLAY
        // unchanged.
        if (!m_innerServer)
            return;
    }
    qputenv("DISPLAY", display());
    m_running = true;
}

XServerFixture::~XServerFixture()
{
    // The inner server is a client of the outer one, so it goes first.
    stop(m_innerServer);
    stop(m_outerServer);
    if (m_hadPreviousDisplay)
        qputenv("DISPLAY", m_previousDisplay);
    else
        qunsetenv("DISPLAY");
}

std::unique_ptr<QProcess> XServerFixture::startServer(const QString& program, const QStringList& arguments,
                                                      const QByteArray& parentDisplay, QByteArray& display)
{
    // Servers that pick their own display in parallel unlink each other's
    // sockets; a server given a taken display stops at its lock file
    // instead, so numbers are tried at random until one is free. The
    // server writes the number to stdout once it is ready.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QByteArray number = QByteArray::number(QRandomGenerator::global()->bounded(100, 30000));
        auto server = std::make_unique<QProcess>();
        if (!parentDisplay.isEmpty())
            server->setProcessEnvironment(environmentFor(parentDisplay));
        server->start(program, QStringList{QLatin1Char(':') + QString::fromLatin1(number), QStringLiteral("-displayfd"),
                                           QStringLiteral("1")} + arguments);
        // A program that cannot be started will not do better on another display number, so this
        // gives up at once.
        if (!server->waitForStarted(5000)) {
            m_error = program + QStringLiteral(" is not installed");
            return nullptr;
        }
        QByteArray written;
        const QDeadlineTimer deadline(15000);
        while (!written.contains('\n') && !deadline.hasExpired() && server->state() == QProcess::Running) {
            server->waitForReadyRead(200);
            written += server->readAllStandardOutput();
        }
        // The number written back must be the one asked for; an early exit or 15 s of silence
        // leads to the next attempt.
        if (written.trimmed() == number) {
            display = ':' + number;
            return server;
        }
        m_error = program + QStringLiteral(" did not start: ") + QString::fromLocal8Bit(server->readAllStandardError());
        stop(server);
    }
    return nullptr;
}

bool XServerFixture::run(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(display()));
    process.start(program, arguments);
    // On a timeout `output` is left untouched, and the QProcess destructor kills the program. A
    // program that ends with a nonzero code still fills `output`, though the result is false.
    if (!process.waitForFinished(15000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace vimsel::test
