#include "XServer.h"

#include <QStandardPaths>
#include <QThread>

namespace vimsel::test {

XServer::~XServer()
{
    for (auto* process : {&m_compositor, &m_windowManager, &m_server}) {
        if (*process) {
            (*process)->terminate();
            (*process)->waitForFinished(3000);
        }
    }
}

bool XServer::start(int width, int height)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return false;
    m_server = std::make_unique<QProcess>();
    // -displayfd 1: the server picks a free display and writes its number to stdout.
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000))
        return false;
    QByteArray number;
    while (!number.contains('\n') && m_server->waitForReadyRead(10000))
        number += m_server->readAllStandardOutput();
    if (!number.contains('\n'))
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}

bool XServer::startClient(std::unique_ptr<QProcess>& process, const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    return process->waitForStarted(5000);
}

bool XServer::startWindowManager()
{
    if (!startClient(m_windowManager, QStringLiteral("openbox"), {}))
        return false;
    // Ready once it owns the window manager selection.
    for (int i = 0; i < 100; ++i) {
        if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool XServer::startCompositor(const QString& program)
{
    const QStringList arguments = program == QLatin1String("picom")
        ? QStringList{QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--config"),
                      QStringLiteral("/dev/null")}
        : QStringList{};
    return startClient(m_compositor, program, arguments);
}

void XServer::stopCompositor()
{
    if (!m_compositor)
        return;
    m_compositor->terminate();
    m_compositor->waitForFinished(3000);
    m_compositor.reset();
}

QByteArray XServer::run(const QString& program, const QStringList& arguments, int* exitCode) const
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

} // namespace vimsel::test
