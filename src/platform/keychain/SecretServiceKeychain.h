#pragma once

#include "platform/KeychainService.h"

#include <chrono>

namespace vimsel::platform {

// The user's keyring through the Secret Service (QtKeychain). Each call
// blocks the caller until the keyring answers or `timeout` passes; the
// keyring work itself runs on one private thread with an event loop,
// shared by every instance. A locked keyring, a dismissed unlock prompt,
// a missing daemon or a time-out read as Unavailable, never as a missing
// item. Nothing is ever kept in plain text.
class SecretServiceKeychain final : public KeychainService {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{5000};

    explicit SecretServiceKeychain(std::chrono::milliseconds timeout = defaultTimeout);

    ReadResult read(const QString& service, const QString& name) override;
    bool write(const QString& service, const QString& name, const QString& value,
               const QString& label) override;
    void remove(const QString& service, const QString& name) override;
    // Follows the Secret Service's change signals and its coming and going
    // on the bus; a later call replaces the earlier watch.
    void watchChanges(std::function<void()> changed) override;
    std::optional<bool> isLocked() override;
    // Waits up to two minutes for the user to answer the keyring's dialog.
    bool unlock() override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace vimsel::platform
