#pragma once

#include "store/MCPAuthKeychainStore.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel::test {

// OAuth items in memory; write number `failingWrite` (counted from 1) fails.
class MemoryKeychainStore final : public MCPAuthKeychainStore {
public:
    QHash<QString, QString> items;
    int writes = 0;
    int failingWrite = 0;
    std::function<void()> onRead;

    std::optional<QString> read(const QString& name) override
    {
        if (onRead)
            onRead();
        const auto found = items.constFind(name);
        return found == items.cend() ? std::nullopt : std::optional(*found);
    }
    bool write(const QString& value, const QString& name) override
    {
        if (++writes == failingWrite)
            return false;
        items.insert(name, value);
        return true;
    }
    void remove(const QString& name) override { items.remove(name); }
};

} // namespace vimsel::test
