#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <unistd.h>

namespace vimsel::test {

// One HTML page served on the loopback, shown by a real browser (Chromium
// or Firefox) with its accessibility tree on, in a profile of its own.
// Start it on a private X server and session bus; the browser ends with
// the fixture.
class BrowserPage {
public:
    enum class Browser { chromium, firefox };

    explicit BrowserPage(QByteArray html, Browser browser = Browser::chromium)
        : m_html(std::move(html))
        , m_browser(browser)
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
    ~BrowserPage()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    static QString program(Browser browser = Browser::chromium)
    {
        if (browser == Browser::chromium)
            return QStandardPaths::findExecutable(QStringLiteral("chromium"));
        const QString esr = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
        return esr.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("firefox")) : esr;
    }

    // `arguments` go before the page's address.
    bool start(const QStringList& arguments = {})
    {
        if (!m_peer.listen(QHostAddress::LocalHost) || program(m_browser).isEmpty())
            return false;
        m_process.setProgram(program(m_browser));
        QStringList own;
        if (m_browser == Browser::chromium) {
            own = {QStringLiteral("--no-first-run"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--password-store=basic"), QStringLiteral("--force-renderer-accessibility"),
                   QStringLiteral("--user-data-dir=") + m_profile.path()};
            // Chromium refuses to start as root with its sandbox on.
            if (geteuid() == 0)
                own.prepend(QStringLiteral("--no-sandbox"));
        } else {
            // Firefox opens its tree to the accessibility bus when asked so.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("GNOME_ACCESSIBILITY"), QStringLiteral("1"));
            m_process.setProcessEnvironment(environment);
            own = {QStringLiteral("--no-remote"), QStringLiteral("--profile"), m_profile.path()};
        }
        m_process.setArguments(own + arguments + QStringList{address()});
        m_process.start();
        return m_process.waitForStarted();
    }

    QString address() const { return QStringLiteral("http://localhost:%1/").arg(m_peer.serverPort()); }
    qint64 processId() const { return m_process.processId(); }

private:
    QByteArray m_html;
    Browser m_browser;
    QTcpServer m_peer;
    QTemporaryDir m_profile;
    QProcess m_process;
};

} // namespace vimsel::test
