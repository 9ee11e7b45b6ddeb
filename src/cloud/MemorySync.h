#pragma once

#include "cloud/CloudMemory.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>

namespace vimsel {

class CloudService;
class Memory;

// Keeps the assistant memory (profile, project note and running summary) in
// step with the account's copy. A local change is pushed 8 s after the last
// one; the account's copy is pulled at start-up and after each sign-in and
// merged with unpushed local changes. When another account signs in, the
// previous account's memory files are set aside in "archive" first. Runs only
// while signed in and with memory switched on; changes are always marked.
// Main thread only; requests never block it.
class MemorySync : public QObject {
    Q_OBJECT
public:
    static constexpr const char* versionKey = "memoryVersion";
    static constexpr const char* ownerKey = "memoryOwner";
    static constexpr qsizetype profileLimit = 24000;
    static constexpr qsizetype projectLimit = 8000;
    static constexpr qsizetype threadLimit = 8000;

    struct Services {
        Memory& memory;
        CloudService& cloud;
        std::chrono::milliseconds pushDelay = std::chrono::seconds(8);
    };

    explicit MemorySync(Services services, QObject* parent = nullptr);
    ~MemorySync() override;

    QCoro::Task<> pullFromCloud();
    QCoro::Task<> pushToCloud();
    // The account guard: adopts the first owner, sets another owner's memory aside.
    void claimOwner(const QString& email);
    // The local memory now, cut to what the account takes.
    CloudMemory syncSnapshot() const;

    // Stops a pending delayed push (signing out).
    void cancelPush();
    bool isPushPending() const { return m_pushTimer.isActive(); }
    bool isPulling() const { return m_pulling; }

    static bool hasContent(const CloudMemory& memory);
    // Local "-" notes the account lacks survive; otherwise the account wins.
    static CloudMemory merge(const CloudMemory& local, const CloudMemory& remote);
    // The summary dated later (the local one on a tie).
    static QString mergeThread(const QString& local, const QString& remote);

private:
    void memoryChanged();
    bool canSync() const;
    bool isDirty() const;
    qint64 storedVersion() const;
    // Writes the profile and project when they differ, and the summary.
    void apply(const CloudMemory& content);
    void pushStored(qint64 version, qint64 changeCount);

    Memory& m_memory;
    CloudService& m_cloud;
    QTimer m_pushTimer;
    bool m_pulling = false;
};

} // namespace vimsel
