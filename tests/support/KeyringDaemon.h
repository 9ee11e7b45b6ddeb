#pragma once

#include "PrivateSessionBus.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A private D-Bus session bus with its own gnome-keyring Secret Service,
// unlocked, under a temporary home. Both processes belong to the fixture and
// stop with it. The bus address and the XDG folders are set in this
// process's environment, so create it once per test process, before
// anything opens the session bus. The bus starts no services on demand:
// once the keyring is stopped, the Secret Service is simply gone.
class KeyringDaemon {
public:
    KeyringDaemon();
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    // Starts the bus and the keyring; false, with a reason, when either
    // cannot start here.
    bool start();
    QString error() const { return m_error; }

    bool startKeyring();
    void stopKeyring();
    // Holds the keyring's process still, so that every request waits for
    // it, as a keyring slow to answer does, until release().
    bool hold();
    void release();
    // Locks the default collection, as a screen lock would.
    bool lockDefaultCollection();

    // The labels of the items stored for this service and name.
    QStringList labels(const QString& service, const QString& name) const;
    // The stored secret's bytes, read with secret-tool; empty when none.
    QByteArray storedSecret(const QString& service, const QString& name) const;
    // Stores an item as the keychain does, written by secret-tool: another
    // process, so nothing of it is in this process's keychain cache.
    bool store(const QString& service, const QString& name, const QString& secret) const;
    // Deletes every item stored for this service; false when secret-tool failed.
    bool forget(const QString& service) const;

private:
    QTemporaryDir m_root;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    std::shared_ptr<void> m_glibBus;
    QString m_error;
};

} // namespace vimsel::test
