#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vimsel {

// A ChaCha20-Poly1305 sealed box in combined form: 12-byte nonce,
// ciphertext, 16-byte tag.
class SealedBox {
public:
    static constexpr qsizetype nonceBytes = 12;
    static constexpr qsizetype tagBytes = 16;
    static constexpr qsizetype keyBytes = 32;

    // The opened bytes; none when the box is shorter than 28 bytes, the key
    // is not 32 bytes or the tag does not match.
    static std::optional<QByteArray> open(QByteArrayView box, QByteArrayView key);
};

// An Ed25519 signature check of `message` with a raw 32-byte public key.
bool verifySignature(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey);

} // namespace vimsel
