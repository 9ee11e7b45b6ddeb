#include "OAuthPeers.h"

#include "HttpsPeer.h"
#include "TestPaths.h"
#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace vimsel::test {

namespace {

QStringList curlArguments(const QString& jar)
{
    return {QStringLiteral("-s"), QStringLiteral("-L"), QStringLiteral("--cacert"),
            HttpsPeer::tlsFolder() + QStringLiteral("/ca.pem"), QStringLiteral("-b"), jar, QStringLiteral("-c"), jar,
            QStringLiteral("-o"), QStringLiteral("/dev/null")};
}

} // namespace

OAuthPeers::OAuthPeers() = default;

OAuthPeers::~OAuthPeers()
{
    for (const auto& browser : std::as_const(m_browsers)) {
        browser->kill();
        browser->waitForFinished(5000);
    }
    if (m_node) {
        m_node->kill();
        m_node->waitForFinished(5000);
    }
}

bool OAuthPeers::start()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (node.isEmpty() || npm.isEmpty() || curl.isEmpty()) {
        m_error = QStringLiteral("node, npm and curl (Debian packages nodejs, npm, curl)");
        return false;
    }
    QProcess root;
    root.start(npm, {QStringLiteral("root"), QStringLiteral("-g")});
    root.waitForFinished(30000);
    const QString modules = QString::fromUtf8(root.readAllStandardOutput()).trimmed();
    for (const char* package : {"oidc-provider", "@modelcontextprotocol/sdk"}) {
        if (!QDir(modules + u'/' + QLatin1String(package)).exists()) {
            m_error = QStringLiteral("%1 (scripts/deps/npm.txt)").arg(QLatin1String(package));
            return false;
        }
    }
    m_node = std::make_unique<QProcess>();
    m_node->setStandardErrorFile(QProcess::nullDevice());
    platform::ChildProcess::prepare(*m_node);
    m_node->start(node, {projectFile(QStringLiteral("tests/support/oauth-peers.mjs")), modules,
                         HttpsPeer::tlsFolder() + QStringLiteral("/server.pem"),
                         HttpsPeer::tlsFolder() + QStringLiteral("/server.key")});
    const QDeadlineTimer deadline(30000);
    while (!m_node->canReadLine() && !deadline.hasExpired() && m_node->state() != QProcess::NotRunning)
        m_node->waitForReadyRead(200);
    const QJsonObject started = QJsonDocument::fromJson(m_node->readLine()).object();
    m_issuer = started.value(QStringLiteral("issuer")).toString();
    m_mcp = QUrl(started.value(QStringLiteral("mcp")).toString());
    if (m_issuer.isEmpty() || !m_mcp.isValid()) {
        m_error = QStringLiteral("the OAuth peers did not start");
        return false;
    }

    QFile opener(m_folder.filePath(QStringLiteral("xdg-open")));
    QStringList quoted;
    for (const QString& argument : curlArguments(m_folder.filePath(QStringLiteral("desktop-jar"))))
        quoted.append(u'\'' + argument + u'\'');
    opener.open(QIODevice::WriteOnly);
    opener.write(("#!/bin/sh\nexec '" + curl + "' " + quoted.join(u' ') + " \"$1\"\n").toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QList<QJsonObject> OAuthPeers::authorizationRequests()
{
    while (m_node && m_node->canReadLine()) {
        const QByteArray line = m_node->readLine().trimmed();
        if (line.startsWith("auth "))
            m_requests.append(QJsonDocument::fromJson(line.mid(5)).object());
    }
    return m_requests;
}

bool OAuthPeers::follow(const QUrl& url)
{
    auto browser = std::make_shared<QProcess>();
    browser->setStandardOutputFile(QProcess::nullDevice());
    browser->setStandardErrorFile(QProcess::nullDevice());
    platform::ChildProcess::prepare(*browser);
    const QString jar = m_folder.filePath(QStringLiteral("jar-%1").arg(m_browsers.size()));
    browser->start(QStandardPaths::findExecutable(QStringLiteral("curl")),
                   curlArguments(jar) << url.toString(QUrl::FullyEncoded));
    m_browsers.append(browser);
    return browser->waitForStarted();
}

QString OAuthPeers::browserFolder() const
{
    return m_folder.path();
}

} // namespace vimsel::test
