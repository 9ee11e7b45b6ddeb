#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// A minisign Ed25519 public key: the key id and the key itself.
struct MinisignKey {
    static constexpr int idBytes = 8;
    static constexpr int keyBytes = 32;

    QByteArray id;
    QByteArray key;

    // The key's base64 line, or a whole public-key file (its untrusted
    // comment line first); none when it is not an Ed25519 key.
    static std::optional<MinisignKey> parse(const QString& text);
};

} // namespace vimsel
