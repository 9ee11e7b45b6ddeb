#pragma once

#include <QByteArray>

#include <optional>

namespace vimsel {

// The keys of downloaded prompt bundles: the Ed25519 public key that checks
// their signature and the symmetric key that opens them, read from a
// prompt-keys.json of the deployment ({"pub", "k1", "k2"}, each Base64).
// The symmetric key is the exclusive or of "k1" and "k2".
struct PromptKeys {
    QByteArray publicKey;    // 32 bytes
    QByteArray symmetricKey; // 32 bytes

    static constexpr const char* resourcePath = ":/vimsel/cloud/prompt-keys.json";

    // None when the text is not a JSON object of strings, a value is missing
    // or not Base64, or a key has the wrong length.
    static std::optional<PromptKeys> fromJson(const QByteArray& text);
    // The keys built into the program, read once per process; none when the
    // build was given no keys file.
    static const std::optional<PromptKeys>& builtIn();
};

} // namespace vimsel
