/*
 * Opens ChaCha20-Poly1305 boxes and checks Ed25519 signatures through libsodium. Both functions
 * test the lengths first, because the library takes raw pointers, and answer unusable input with
 * an empty optional or false.
 */
#include "cloud/SealedBox.h"

#include <sodium.h>

namespace vimsel {

namespace {

bool sodiumReady()
{
    // The static makes sodium_init run once, even with several threads; it gives 1 when the
    // library was already set up, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

std::optional<QByteArray> SealedBox::open(QByteArrayView box, QByteArrayView key)
{
    static_assert(nonceBytes == crypto_aead_chacha20poly1305_ietf_NPUBBYTES);
    static_assert(tagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);
    static_assert(keyBytes == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
    // A box of exactly 28 bytes passes and opens to empty text: 28 - 12 leaves 16 sealed bytes,
    // all of them tag.
    if (!sodiumReady() || box.size() < nonceBytes + tagBytes || key.size() != keyBytes)
        return std::nullopt;
    const QByteArrayView sealed = box.sliced(nonceBytes);
    QByteArray plain(sealed.size() - tagBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                  bytes(sealed), sealed.size(), nullptr, 0, bytes(box), bytes(key))
        != 0)
        return std::nullopt;
    plain.resize(qsizetype(length));
    return plain;
}

bool verifySignature(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey)
{
    if (!sodiumReady() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(message), message.size(), bytes(publicKey)) == 0;
}

} // namespace vimsel
