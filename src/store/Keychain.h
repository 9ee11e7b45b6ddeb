#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QThread;

namespace vimsel {

namespace platform {
class KeychainService;
}

// The system's secrets as strings under names, in items of the service
// "com.vimsel.app", with a process-wide cache in front: apart from two
// simultaneous first reads, a name reaches the keyring at most once per
// process. A read while the keyring is locked or absent gives no value and
// is not remembered, so the item is seen once the keyring is back; until
// the keyring signals a change or 30 s have passed, further reads give no
// value without asking it. A write or delete shows in the cache at once,
// whatever the keyring answers. Callable from any thread.
class Keychain {
public:
    static constexpr const char* service = "com.vimsel.app";
    static constexpr const char* label = "Vimsel token";
    // The account's sign-in token.
    static constexpr const char* accountTokenName = "nzgrvdfrvzm.vebdo";
    // How long an "unavailable" answer stands without a change signal.
    static constexpr std::chrono::seconds unavailableHold{30};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Options {
        // Reads on this thread never wait for the keyring: they answer from
        // the cache, or give no value at once and ask the keyring on a
        // worker thread.
        QThread* uiThread = nullptr;
        // Runs on the ui thread once a worker's answer for a name is cached.
        std::function<void(const QString& name)> answered;
        // Asked on a worker right away, so that the ui thread finds them cached.
        QStringList prefetch;
        // Default: the steady clock.
        Clock now;
    };

    // The keyring behind the cache, set at start-up (tests install a fake).
    // Installing clears the cache and follows the keyring's change signal.
    // Without a keyring every read gives no value and every write fails.
    static void install(platform::KeychainService* backend);
    static void install(platform::KeychainService* backend, Options options);

    static std::optional<QString> read(const QString& name);
    static bool write(const QString& value, const QString& name);
    static void remove(const QString& name);

    // The keyring's items or lock state changed: the next read asks it again.
    static void keyringChanged();
};

} // namespace vimsel
