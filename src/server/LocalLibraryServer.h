#pragma once

#include "server/HTTPConnection.h"
#include "server/HTTPReply.h"
#include "server/LibraryApi.h"
#include "server/LibraryCatalog.h"
#include "server/LoopbackPeer.h"
#include "server/ServerAccess.h"
#include "server/ServerLoop.h"
#include "server/api/LibraryServer.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vimsel {

class HTTPServer;

// The local HTTP/1.1 server of the library page and the companion
// extension on 127.0.0.1: listener and connections on a loop of their own
// (the thread "library-server"), where refusals, the status probe,
// the page, the item list, media and thumbnails are answered from the
// catalog the main thread hands over whenever the store's recordings or
// meetings change; everything else that reads the store, the bridge or
// windows is handed to LibraryApi on the main thread and its answer
// handed back. A new catalog lists at once; its search texts are made on
// other threads, and a search waits for them.
// Only this user's page, extension and programs may use it (ServerAccess,
// LoopbackPeer).
class LocalLibraryServer final : public QObject, public LibraryServer {
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 4747;

    struct Config {
        // 0 picks a free port (tests).
        quint16 port = defaultPort;
        HTTPConnection::Limits limits;
        int maxConnections = 512;
        QString webAppPath = QStringLiteral(":/vimsel/server/web/index.html");
        // The extension identifier the server admits.
        QString extensionID;
        // Whether the other ends of connections belong to this user.
        std::function<void(std::span<const sockaddr_in> peers, const sockaddr_in& local, std::span<bool> admitted)>
            admits = LoopbackPeer::checkOwnUser;
        // Runs work on another thread (the catalog's search texts); the
        // global thread pool unless given.
        std::function<void(std::function<void()> work)> runApart;
    };

    LocalLibraryServer(LibraryApi::Services services, Config config, QObject* parent = nullptr);
    ~LocalLibraryServer() override;

    void start() override;
    // "http://127.0.0.1:<port>/" once listening.
    std::optional<QUrl> baseURL() const override;
    // The port listened on, once listening.
    std::optional<quint16> port() const { return m_port; }
    // The most connections open at once, once listening.
    int connectionCap() const { return m_cap; }

    // The library page, read for every request.
    static HTTPResponse webApp(const QString& path);

private:
    // Hands the store's lists to the server's loop.
    void publish();
    // On the server's loop: has the catalog's missing search texts made
    // apart, and answers the searches waiting for them once they are in.
    void indexCatalog();
    void answerSearches();
    // On the server's loop.
    void route(const HTTPRequest& request, const HTTPReply& reply);
    void media(const QString& id, const HTTPRequest& request, const HTTPReply& reply) const;
    HTTPResponse thumbnail(const QString& id) const;

    Config m_config;
    Store& m_store;
    const Preferences& m_preferences;
    const QString m_directory;
    LibraryApi m_api;
    bool m_loopRunning = false;
    HTTPServer* m_http = nullptr;
    std::optional<quint16> m_port;
    int m_cap = 0;
    // Written before the listener runs, then read on its loop only.
    ServerAccess m_access;
    // The store's lists handed over so far.
    std::atomic<quint64> m_published{0};
    // On the server's loop only.
    LibraryCatalog m_catalog;
    // Searches waiting for the catalog's search texts.
    std::vector<std::pair<std::optional<QString>, HTTPReply>> m_searches;
    // Where search texts made apart go back to while the server is there.
    struct Return {
        std::mutex mutex;
        ServerLoop* loop = nullptr;
    };
    std::shared_ptr<Return> m_return = std::make_shared<Return>();
    // Last, so that its thread ends before the rest goes.
    ServerLoop m_loop;
};

} // namespace vimsel
