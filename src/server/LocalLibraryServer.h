#pragma once

#include "server/HTTPConnection.h"
#include "server/HTTPReply.h"
#include "server/LibraryApi.h"
#include "server/LoopbackPeer.h"
#include "server/ServerAccess.h"
#include "server/api/LibraryServer.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace vimsel {

class HTTPServer;

// The local HTTP/1.1 server of the library page and the companion
// extension on 127.0.0.1: listener and connections on their own thread
// ("vimsel.library-server"), where refusals, the status probe, the page
// and media bytes are answered; everything that reads the store, the
// bridge or windows is handed to LibraryApi on the main thread and its
// answer handed back. Only this user's page, extension and programs may
// use it (ServerAccess, LoopbackPeer).
class LocalLibraryServer final : public QObject, public LibraryServer {
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 4747;

    struct Config {
        // 0 picks a free port (tests).
        quint16 port = defaultPort;
        HTTPConnection::Limits limits;
        int maxReceiving = 64;
        QString webAppPath = QStringLiteral(":/vimsel/server/web/index.html");
        // The extension identifier the server admits.
        QString extensionID;
        // Whether the other end of a connection belongs to this user.
        std::function<bool(int fd)> admits = LoopbackPeer::isOwnUser;
    };

    LocalLibraryServer(LibraryApi::Services services, Config config, QObject* parent = nullptr);
    ~LocalLibraryServer() override;

    void start() override;
    // "http://127.0.0.1:<port>/" once listening.
    std::optional<QUrl> baseURL() const override;
    // The port listened on, once listening.
    std::optional<quint16> port() const { return m_port; }

    // The library page, read for every request.
    static HTTPResponse webApp(const QString& path);

private:
    // On the server's thread.
    void route(const HTTPRequest& request, const HTTPReply& reply);

    Config m_config;
    LibraryApi m_api;
    QThread m_thread;
    HTTPServer* m_http = nullptr;
    std::optional<quint16> m_port;
    // Written before the listener runs, then read on its thread only.
    ServerAccess m_access;
};

} // namespace vimsel
