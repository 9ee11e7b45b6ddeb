#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stop_token>

namespace vimsel {

// The MCP OAuth sign-in and the local command test: what can go wrong, in
// the words the user reads.
class MCPAuth {
public:
    MCPAuth() = delete;

    class Failure : public std::exception {
    public:
        enum class Kind { server, noAuthServer, registrationRefused, cancelled, timedOut };

        static Failure server(QString message) { return Failure(Kind::server, std::move(message)); }
        static Failure noAuthServer() { return Failure(Kind::noAuthServer); }
        static Failure registrationRefused() { return Failure(Kind::registrationRefused); }
        static Failure cancelled() { return Failure(Kind::cancelled); }
        static Failure timedOut() { return Failure(Kind::timedOut); }

        Kind kind() const { return m_kind; }
        // The sentence the user reads; a server's own message unchanged.
        QString description() const;
        const char* what() const noexcept override { return m_what.constData(); }

        bool operator==(const Failure& other) const
        {
            return m_kind == other.m_kind && m_message == other.m_message;
        }

    private:
        explicit Failure(Kind kind, QString message = {});

        Kind m_kind;
        QString m_message;
        QByteArray m_what;
    };

    // The scheme, lower-cased, is "https" and there is a host: the test
    // behind every MCP server, OAuth and connector address.
    static bool isHTTPSURL(const QUrl& url);

    // Signing in to an MCP server in the system browser. When it returns,
    // the keyring holds the access token under `connectorKey` and the OAuth
    // record under `connectorKey` + ".oauth"; it throws Failure with the
    // text the user reads. A stop ends it as cancelled.
    class SignIn {
    public:
        virtual ~SignIn() = default;
        virtual QCoro::Task<> signIn(QUrl serverURL, QString connectorKey, std::optional<QString> clientID,
                                     std::optional<QString> clientSecret, std::stop_token stop = {}) = 0;
    };
};

} // namespace vimsel
