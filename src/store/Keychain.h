#pragma once

#include <QString>

#include <optional>

namespace vimsel {

namespace platform {
class KeychainService;
}

// The system's secrets as strings under names, in items of the service
// "com.vimsel.app", with a process-wide cache in front: apart from two
// simultaneous first reads, a name reaches the keyring at most once per
// process. A read while the keyring is locked or absent gives no value and
// is not remembered, so the item is seen once the keyring is back. A write
// or delete shows in the cache at once, whatever the keyring answers.
// Callable from any thread.
class Keychain {
public:
    static constexpr const char* service = "com.vimsel.app";
    static constexpr const char* label = "Vimsel token";
    // The account's sign-in token.
    static constexpr const char* accountTokenName = "nzgrvdfrvzm.vebdo";

    // The keyring behind the cache, set at start-up (tests install a fake).
    // Installing clears the cache. Without a keyring every read gives no
    // value and every write fails.
    static void install(platform::KeychainService* backend);

    static std::optional<QString> read(const QString& name);
    static bool write(const QString& value, const QString& name);
    static void remove(const QString& name);
};

} // namespace vimsel
