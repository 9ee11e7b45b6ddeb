#pragma once

#include "platform/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace vimsel::bench {

// nginx serving a folder of files on a free port of 127.0.0.1, as a floor
// for our own server: one worker, sendfile, every request on a connection
// of its own ("keepalive_timeout 0"), no access log.
class PlainFileServer {
public:
    // `files` maps a name in the served folder to the file it links to.
    explicit PlainFileServer(const QMap<QString, QString>& files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QFile::link(it.value(), m_root.filePath(it.key()));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        QFile conf(m_root.filePath(QStringLiteral("nginx.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return;
        conf.write(QStringLiteral("worker_processes 1;\nmaster_process off;\nerror_log %1/error.log;\npid %1/nginx.pid;\n"
                                  "events { worker_connections 1024; }\n"
                                  "http { access_log off; sendfile on; keepalive_timeout 0;\n"
                                  "  client_body_temp_path %1; proxy_temp_path %1; fastcgi_temp_path %1;\n"
                                  "  uwsgi_temp_path %1; scgi_temp_path %1;\n"
                                  "  server { listen 127.0.0.1:%2; root %1; location / { } } }\n")
                       .arg(m_root.path())
                       .arg(m_port)
                       .toUtf8());
        conf.close();
        platform::ChildProcess::prepare(m_nginx);
        m_nginx.start(QStringLiteral("nginx"), {"-p", m_root.path(), "-c", conf.fileName(), "-g", "daemon off;"});
        if (!m_nginx.waitForStarted(10000))
            return;
        // Listening once a connection is taken.
        for (int i = 0; i < 200 && !m_ready; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            m_ready = socket.waitForConnected(1000);
            if (!m_ready)
                QThread::msleep(50);
        }
    }
    ~PlainFileServer()
    {
        m_nginx.terminate();
        m_nginx.waitForFinished(5000);
    }

    bool isReady() const { return m_ready; }
    // Its one process's schedstat file, for its CPU time.
    QString schedstat() const { return QStringLiteral("/proc/%1/schedstat").arg(m_nginx.processId()); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QTemporaryDir m_root;
    quint16 m_port = 0;
    QProcess m_nginx;
    bool m_ready = false;
};

} // namespace vimsel::bench
