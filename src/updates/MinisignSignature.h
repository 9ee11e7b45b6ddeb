#pragma once

#include "updates/MinisignKey.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// A minisign signature file of a prehashed Ed25519 signature: the
// signature over the file's BLAKE2b-512 hash, and the global signature over
// that signature and the trusted comment.
struct MinisignSignature {
    static constexpr qsizetype maxFileBytes = 4096;

    QByteArray keyId;
    QByteArray signature;
    QString trustedComment;
    QByteArray globalSignature;

    // None for anything but a well-formed prehashed signature file.
    static std::optional<MinisignSignature> parse(const QByteArray& file);

    // Whether `key` made this signature over the file whose hash is
    // `prehash`, and the trusted comment with it.
    bool verify(const MinisignKey& key, const QByteArray& prehash) const;
};

} // namespace vimsel
