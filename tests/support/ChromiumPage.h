#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace vimsel::test {

// One HTML page served on the loopback, shown by Chromium with its
// accessibility tree on, in a profile of its own. Start it on a private X
// server and session bus; the browser ends with the fixture.
class ChromiumPage {
public:
    explicit ChromiumPage(QByteArray html)
        : m_html(std::move(html))
    {
        QObject::connect(&m_peer, &QTcpServer::newConnection, &m_peer, [this] {
            while (QTcpSocket* socket = m_peer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + m_html);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    ~ChromiumPage()
    {
        m_browser.kill();
        m_browser.waitForFinished();
    }
    ChromiumPage(const ChromiumPage&) = delete;
    ChromiumPage& operator=(const ChromiumPage&) = delete;

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    // `arguments` go before the page's address.
    bool start(const QStringList& arguments = {})
    {
        if (!m_peer.listen(QHostAddress::LocalHost) || program().isEmpty())
            return false;
        m_browser.setProgram(program());
        m_browser.setArguments(QStringList{QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"),
                                           QStringLiteral("--disable-gpu"), QStringLiteral("--password-store=basic"),
                                           QStringLiteral("--force-renderer-accessibility"),
                                           QStringLiteral("--user-data-dir=") + m_profile.path()}
                               + arguments + QStringList{QStringLiteral("http://localhost:%1/").arg(m_peer.serverPort())});
        m_browser.start();
        return m_browser.waitForStarted();
    }

    qint64 processId() const { return m_browser.processId(); }

private:
    QByteArray m_html;
    QTcpServer m_peer;
    QTemporaryDir m_profile;
    QProcess m_browser;
};

} // namespace vimsel::test
