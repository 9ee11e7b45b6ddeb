#pragma once

#include <QJsonObject>
#include <QString>

namespace vimsel {

// The assistant memory as the account holds it.
struct CloudMemory {
    qint64 version = 0; // 0 when the account holds none
    QString profile;
    QString project;
    QString thread;

    // Never fails: a missing or mistyped member keeps its default.
    static CloudMemory fromJson(const QJsonObject& object);

    bool operator==(const CloudMemory&) const = default;
};

// The answer to a memory upload.
struct MemoryPut {
    enum class Outcome { Stored, Conflict };

    Outcome outcome = Outcome::Stored;
    // Stored: the account's new version.
    qint64 version = 0;
    // Conflict: the account's current memory.
    CloudMemory memory;

    static MemoryPut stored(qint64 version) { return {Outcome::Stored, version, {}}; }
    static MemoryPut conflict(CloudMemory memory) { return {Outcome::Conflict, 0, std::move(memory)}; }

    bool operator==(const MemoryPut&) const = default;
};

} // namespace vimsel
