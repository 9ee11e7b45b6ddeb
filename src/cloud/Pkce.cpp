/*
 * Makes the verifier and challenge pair for a sign-in from random bytes that the caller obtains
 * first.
 */
#include "cloud/Pkce.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace vimsel {

QString Pkce::base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Pkce::challengeOf(const QString& verifier)
{
    // The hash runs over the verifier's text, not over the random bytes it encodes.
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

Pkce Pkce::fromRandomBytes(const QByteArray& bytes)
{
    Pkce pair;
    pair.verifier = base64Url(bytes);
    pair.challenge = challengeOf(pair.verifier);
    return pair;
}

bool Pkce::secureRandomBytes(QByteArray& bytes)
{
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        return false;
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return true;
}

} // namespace vimsel
