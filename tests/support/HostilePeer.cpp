#include "HostilePeer.h"

#include "HttpsPeer.h"
#include "TestPaths.h"
#include "platform/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>

namespace vimsel::test {

namespace {

// Waits, turning the event loop, until `done` holds.
template<typename Done>
bool waitFor(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

HostilePeer::HostilePeer() = default;

HostilePeer::~HostilePeer()
{
    if (m_node) {
        m_node->kill();
        m_node->waitForFinished(5000);
    }
}

bool HostilePeer::start()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        m_error = QStringLiteral("node (Debian package nodejs)");
        return false;
    }
    m_node = std::make_unique<QProcess>();
    m_node->setStandardErrorFile(QProcess::nullDevice());
    platform::ChildProcess::prepare(*m_node);
    m_node->start(node, {projectFile(QStringLiteral("tests/support/hostile-peer.mjs")),
                         HttpsPeer::tlsFolder() + QStringLiteral("/server.pem"),
                         HttpsPeer::tlsFolder() + QStringLiteral("/server.key")});
    const QDeadlineTimer deadline(30000);
    while (!m_node->canReadLine() && !deadline.hasExpired() && m_node->state() != QProcess::NotRunning)
        m_node->waitForReadyRead(200);
    m_port = quint16(QJsonDocument::fromJson(m_node->readLine()).object().value(QStringLiteral("port")).toInt());
    if (m_port == 0) {
        m_error = QStringLiteral("the hostile peer did not start");
        return false;
    }
    return true;
}

void HostilePeer::adopt(const QString& url)
{
    m_port = quint16(QUrl(url).port());
}

QString HostilePeer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

void HostilePeer::readLines()
{
    while (m_node && m_node->canReadLine()) {
        const QList<QByteArray> words = m_node->readLine().trimmed().split(' ');
        if (words.value(0) == "open")
            m_open.insert(QString::fromLatin1(words.value(1)));
        else if (words.value(0) == "close")
            m_open.remove(QString::fromLatin1(words.value(1)));
        else if (words.value(0) == "request")
            ++m_requests;
    }
}

int HostilePeer::openConnections()
{
    readLines();
    return int(m_open.size());
}

int HostilePeer::requests()
{
    readLines();
    return m_requests;
}

bool HostilePeer::waitForRequests(int count, int timeoutMs)
{
    return waitFor([&] { return requests() >= count; }, timeoutMs);
}

bool HostilePeer::waitUntilAllClosed(int timeoutMs)
{
    return waitFor([&] { return openConnections() == 0; }, timeoutMs);
}

} // namespace vimsel::test
