#include "updates/MinisignSignature.h"

#include <QList>

#include <sodium.h>

namespace vimsel {

namespace {

std::optional<QByteArray> base64(const QByteArray& line)
{
    auto result = QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

} // namespace

std::optional<MinisignSignature> MinisignSignature::parse(const QByteArray& file)
{
    if (file.size() > maxFileBytes)
        return std::nullopt;
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    static const QByteArray untrusted("untrusted comment: ");
    static const QByteArray trusted("trusted comment: ");
    if (lines.size() != 4 || !lines[0].startsWith(untrusted) || !lines[2].startsWith(trusted))
        return std::nullopt;
    const auto signature = base64(lines[1]);
    const auto global = base64(lines[3]);
    // "ED": Ed25519 over the BLAKE2b-512 hash of the file; the unhashed
    // legacy form is not taken.
    if (!signature || signature->size() != 2 + MinisignKey::idBytes + crypto_sign_BYTES ||
        !signature->startsWith("ED") || !global || global->size() != crypto_sign_BYTES)
        return std::nullopt;
    const QByteArray comment = lines[2].mid(trusted.size());
    MinisignSignature parsed;
    parsed.keyId = signature->mid(2, MinisignKey::idBytes);
    parsed.signature = signature->mid(2 + MinisignKey::idBytes);
    parsed.trustedComment = QString::fromUtf8(comment);
    if (parsed.trustedComment.toUtf8() != comment)
        return std::nullopt;
    parsed.globalSignature = *global;
    return parsed;
}

bool MinisignSignature::verify(const MinisignKey& key, const QByteArray& prehash) const
{
    if (sodium_init() < 0 || key.key.size() != crypto_sign_PUBLICKEYBYTES || keyId != key.id ||
        prehash.size() != crypto_generichash_BYTES_MAX)
        return false;
    const auto* publicKey = reinterpret_cast<const unsigned char*>(key.key.constData());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(prehash.constData()),
                                    size_t(prehash.size()), publicKey) != 0)
        return false;
    const QByteArray signed_ = signature + trustedComment.toUtf8();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalSignature.constData()),
                                       reinterpret_cast<const unsigned char*>(signed_.constData()),
                                       size_t(signed_.size()), publicKey) == 0;
}

} // namespace vimsel
