#pragma once

#include "platform/KeychainService.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace vimsel::test {

// An in-memory keyring. Items behave like the real ones (a write replaces
// the data of an existing item and keeps its label); every call is counted,
// and the keyring can be made unavailable or to refuse writes.
class FakeKeychain : public platform::KeychainService {
public:
    struct Item {
        QString value;
        QString label;
    };

    ReadResult read(const QString& service, const QString& name) override;
    bool write(const QString& service, const QString& name, const QString& value,
               const QString& label) override;
    void remove(const QString& service, const QString& name) override;
    void watchChanges(std::function<void()> changed) override;

    // Scripting. Becoming available again signals a change.
    void setUnavailable(bool unavailable);
    void setFailWrites(bool fail);
    // An item stored behind the cache's back, as another process would.
    void putItem(const QString& service, const QString& name, const QString& value,
                 const QString& label = QString());
    // Runs inside read(), after the answer is taken and before it is
    // returned; lets a test act while a read is under way.
    void setOnRead(std::function<void(const QString& name)> hook);

    // Inspection.
    int reads(const QString& name) const;
    int writes(const QString& name) const;
    int removes(const QString& name) const;
    std::optional<Item> item(const QString& service, const QString& name) const;
    // Services of every read, write and remove, in call order.
    QStringList servicesAsked() const;

private:
    static QString key(const QString& service, const QString& name);

    mutable std::mutex m_mutex;
    QHash<QString, Item> m_items;
    QHash<QString, int> m_reads;
    QHash<QString, int> m_writes;
    QHash<QString, int> m_removes;
    QStringList m_services;
    bool m_unavailable = false;
    bool m_failWrites = false;
    std::function<void(const QString&)> m_onRead;
    std::function<void()> m_changed;
};

} // namespace vimsel::test
