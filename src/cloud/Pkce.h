#pragma once

#include <QByteArray>
#include <QString>

namespace vimsel {

// The verifier and S256 challenge of a proof-key sign-in (RFC 7636).
struct Pkce {
    QString verifier;  // base64url of the random bytes, no padding
    QString challenge; // base64url of SHA-256 of the verifier, no padding

    static Pkce fromRandomBytes(const QByteArray& bytes);
    // The S256 challenge of a verifier.
    static QString challengeOf(const QString& verifier);
    // Unpadded base64url.
    static QString base64Url(const QByteArray& bytes);
    // Fills `bytes` from the system's secure random source; false when it
    // cannot be used.
    static bool secureRandomBytes(QByteArray& bytes);
};

} // namespace vimsel
