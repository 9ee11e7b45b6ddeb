#pragma once

#include <QString>

namespace vimsel {

// The error of every account request that the server (or the request's own
// checks) turned down.
class CloudFailure {
public:
    enum class Kind {
        Server,    // an error status or unusable reply; status 0 when no request could be formed
        Auth,      // a sign-in request failed
        SignedOut, // no token stored, or the server rejected it
    };

    static CloudFailure server(int status, QString message);
    static CloudFailure auth(QString message);
    static CloudFailure signedOut();

    Kind kind() const { return m_kind; }
    // Server only; 0 otherwise.
    int status() const { return m_status; }
    // Server and Auth; empty for SignedOut.
    const QString& message() const { return m_message; }

    // The sentence shown to the user.
    QString description() const;

    bool operator==(const CloudFailure&) const = default;

private:
    CloudFailure(Kind kind, int status, QString message);

    Kind m_kind;
    int m_status;
    QString m_message;
};

} // namespace vimsel
