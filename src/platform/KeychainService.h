#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vimsel::platform {

// Generic-password items of one service, keyed by name. Calls block and may
// come from any thread. An absent item and an unreachable or locked keyring
// are told apart; there is never a plaintext fallback.
class KeychainService {
public:
    enum class Status { Found, NotFound, Unavailable };

    struct ReadResult {
        Status status = Status::NotFound;
        QString value;
    };

    virtual ~KeychainService() = default;

    virtual ReadResult read(const QString& service, const QString& name) = 0;
    // Replaces the item's data, or creates the item with `label`.
    virtual bool write(const QString& service, const QString& name, const QString& value,
                       const QString& label) = 0;
    virtual void remove(const QString& service, const QString& name) = 0;
    // Calls `changed` (on any thread) whenever the keyring's items or lock
    // state may have changed; a keyring that cannot tell never calls it.
    virtual void watchChanges(std::function<void()> changed) { Q_UNUSED(changed); }
    // Whether the keyring's default collection is locked; none when the
    // keyring cannot be reached.
    virtual std::optional<bool> isLocked() { return std::nullopt; }
    // Asks the keyring to unlock, with its own dialog when it wants the
    // user; true once it is unlocked.
    virtual bool unlock() { return false; }
};

} // namespace vimsel::platform
