#pragma once

#include "connectors/ConnectorCatalog.h"
#include "platform/Clock.h"
#include "store/Connector.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace vimsel {

// The tools of the user's MCP connectors and which of them only read: a
// remote server over streamable HTTP, a local command through one short
// probe. Answers are kept per connector for an hour, a failure for a
// minute. Main thread.
class ConnectorTools {
public:
    static constexpr int maxConnectors = 16;
    static constexpr int maxPages = 20;
    static constexpr qsizetype maxToolsPerPage = 10000;
    static constexpr qsizetype maxNameBytes = 256;
    static constexpr double listingSeconds = 6.0;
    static constexpr int requestMs = 6000;
    // What one listing may read of a server, every answer together.
    static constexpr qint64 listingBytes = 4 * 1024 * 1024;
    static constexpr double keptSeconds = 3600;
    static constexpr double failureKeptSeconds = 60;

    struct Tool {
        QString name;
        bool readOnly = false;

        bool operator==(const Tool&) const = default;
    };

    // A reply of the wrong shape, or a server address or answer refused.
    class Failure : public std::exception {
    public:
        enum class Kind { invalidResponse, requestFailed };

        explicit Failure(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        const char* what() const noexcept override;

        bool operator==(const Failure& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    // The connection failed before an answer (refused, reset, timed out).
    class TransportError : public std::exception {
    public:
        explicit TransportError(QNetworkReply::NetworkError error) : m_error(error) {}
        QNetworkReply::NetworkError error() const { return m_error; }
        const char* what() const noexcept override { return "MCP request failed"; }

    private:
        QNetworkReply::NetworkError m_error;
    };

    // A local command the connector catalog's check refused.
    class CommandRejected : public std::exception {
    public:
        explicit CommandRejected(ConnectorCatalog::LocalCommandError error) : m_error(error) {}
        ConnectorCatalog::LocalCommandError error() const { return m_error; }
        const char* what() const noexcept override { return "local command rejected"; }

    private:
        ConnectorCatalog::LocalCommandError m_error;
    };

    struct Page {
        QList<Tool> tools;
        std::optional<QString> nextCursor;
    };

    struct ToolNames {
        QHash<QUuid, QStringList> names;
        // Those whose sign-in the keyring did not tell in time.
        QList<QUuid> keyringSilent;
        // Those whose listing failed or did not answer in time.
        QList<QUuid> unlisted;
    };

    // One tools/list answer; throws invalidResponse.
    static Page toolsPage(const QJsonObject& reply);
    static bool isReadOnly(const QString& name, const std::optional<QJsonObject>& annotations);
    static QSet<QString> nameWords(const QString& name);
    static const QSet<QString>& readVerbs();
    static const QSet<QString>& writeVerbs();

    // A body that is one JSON object, or an event stream: then the first
    // event carrying an object whose "id" is `id` (any object when no id is
    // given). Throws invalidResponse (MCPReplyReader).
    static QJsonObject replyObject(const QByteArray& body, std::optional<int> id = std::nullopt);

    // `to` is a usable https address of `from`'s own origin.
    static bool isSameOrigin(const QUrl& from, const QUrl& to);

    // A request of MCP or OAuth traffic: no cache, no cookies, redirects
    // left to the caller's `redirected` handler, TLS from `ssl` when given.
    static QNetworkRequest exchangeRequest(const QUrl& url, int timeoutMs,
                                           const std::optional<QSslConfiguration>& ssl);

    // What a listing depends on; compared only within one run.
    static size_t fingerprint(const Connector& connector);

    struct Services {
        platform::Clock* clock = nullptr;
        // TLS settings of every request; none keeps the system's roots.
        std::optional<QSslConfiguration> ssl;
        // Whether the connector key has an OAuth record, by the keyring's
        // answer, and its bearer token then; without them the connector's
        // stored token is sent.
        std::function<QCoro::Task<bool>(QString key)> hasOAuthRecord;
        std::function<QCoro::Task<std::optional<QString>>(QString key)> accessToken;
    };

    explicit ConnectorTools(Services services);

    // Uses and fills the cache; throws the listing's error (a cached
    // failure too, for its minute). A keyring that did not answer in time
    // (MCPAuthTokenManager::KeyringSilent) is no failure of the server: it
    // is thrown but not kept, so the next listing asks again.
    QCoro::Task<QList<Tool>> tools(Connector connector);
    // The sorted read-only tool names of the first 16 connectors that are
    // enabled; a failure is an empty list.
    QCoro::Task<ToolNames> readOnlyToolNames(QList<Connector> connectors);
    // One complete exchange with a remote server, no cache, within
    // listingSeconds and listingBytes: TimeoutError when the time is up
    // first, invalidResponse when the answers are larger. Its connections
    // close with it, whatever its end.
    QCoro::Task<QList<Tool>> listTools(QUrl url, std::optional<QString> token);

    struct Posted {
        std::optional<QJsonObject> reply;
        std::optional<QByteArray> sessionID;
    };
    // What one exchange may still spend: the deadline on the clock's time.
    struct Budget {
        double deadline = 0;
        qint64 bytes = 0;
    };
    // One JSON-RPC message; the reply is read when `replyID` is given, and
    // its body counts against `budget`.
    QCoro::Task<Posted> post(QJsonObject message, QUrl url, std::optional<QString> token,
                             std::optional<QByteArray> sessionID, QNetworkAccessManager& session,
                             std::optional<int> replyID, Budget& budget);

private:
    struct Entry {
        size_t fingerprint = 0;
        double stored = 0;
        QList<Tool> tools;
        // The failure's error; none for a success.
        std::exception_ptr failure;
    };

    QCoro::Task<QList<Tool>> fetch(Connector connector);
    QCoro::Task<QList<Tool>> listLocal(ConnectorCatalog::LocalServer server);
    // One connector's part of readOnlyToolNames().
    struct Listed {
        QUuid id;
        QStringList names;
        bool keyringSilent = false;
        bool failed = false;
    };

    QCoro::Task<Listed> readOnlyNames(Connector connector);

    Services m_services;
    QHash<QUuid, Entry> m_entries;
};

} // namespace vimsel
