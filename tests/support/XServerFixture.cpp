#include "XServerFixture.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

namespace vimsel::test {

namespace {

QProcessEnvironment environmentFor(const QByteArray& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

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

XServerFixture::XServerFixture(Options options)
{
    m_hadPreviousDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_previousDisplay = qgetenv("DISPLAY");

    m_outerServer = startServer(QStringLiteral("Xvfb"),
                                {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                {}, m_outer);
    if (!m_outerServer)
        return;
    if (options.nested) {
        m_innerServer = startServer(QStringLiteral("Xephyr"),
                                    {QStringLiteral("-screen"), QStringLiteral("1024x700"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp"), QStringLiteral("-retro")},
                                    m_outer, m_inner);
        if (!m_innerServer)
            return;
    }
    if (options.windowManager) {
        m_windowManager = std::make_unique<QProcess>();
        m_windowManager->setProcessEnvironment(environmentFor(display()));
        m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager->waitForStarted(5000) || !waitForWindowManager()) {
            m_error = QStringLiteral("openbox did not start");
            return;
        }
    }
    qputenv("DISPLAY", display());
    m_running = true;
}

XServerFixture::~XServerFixture()
{
    stop(m_windowManager);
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
    auto server = std::make_unique<QProcess>();
    if (!parentDisplay.isEmpty())
        server->setProcessEnvironment(environmentFor(parentDisplay));
    // The server picks a free display and writes its number to stdout.
    server->start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")} + arguments);
    if (!server->waitForStarted(5000)) {
        m_error = program + QStringLiteral(" is not installed");
        return nullptr;
    }
    QByteArray number;
    const QDeadlineTimer deadline(15000);
    while (!number.contains('\n') && !deadline.hasExpired() && server->state() == QProcess::Running) {
        server->waitForReadyRead(200);
        number += server->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = program + QStringLiteral(" did not start: ") + QString::fromLocal8Bit(server->readAllStandardError());
        stop(server);
        return nullptr;
    }
    display = ':' + number.trimmed();
    return server;
}

bool XServerFixture::waitForWindowManager()
{
    // openbox owns the WM_S0 selection once it manages the screen.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QByteArray out;
        if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &out)
            && out.contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool XServerFixture::run(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(display()));
    process.start(program, arguments);
    if (!process.waitForFinished(15000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace vimsel::test
