/*
 * Runs file writes one after another on a queue and lets other threads wait until the writes
 * queued for a path are done. asyncFor() counts its paths up before queuing, the job counts them
 * down after it has run, and settle() waits for the path to leave the table. That table is shared
 * by the process under a mutex, beside two atomics that let settle() return without locking.
 */
#include "store/StoreWriter.h"

#include "kit/SerialQueue.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QHash>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vimsel {

namespace {

// How many queued jobs name each file, by its clean absolute path.
struct Pending {
    std::mutex mutex;
    std::condition_variable settled;
    QHash<QString, int> paths;
    // Any path pending: lets every read and write pass without a lock
    // while none is.
    std::atomic<int> count = 0;
    std::atomic<std::thread::id> writer;
};

Pending& pending()
{
    static Pending state;
    return state;
}

QString key(const QString& path)
{
    // Makes relative and absolute spellings of a path the same key. Links are not resolved, so a
    // file reached through a link has a separate key.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

struct StoreWriter::State {
    SerialQueue queue{"vimsel.store.save", SerialQueue::Lifetime::process};
};

StoreWriter::StoreWriter()
{
    // The log is made first so that it outlives the queue's last jobs.
    DiagnosticLog::shared();
    pending();
    m_state = std::make_unique<State>();
    // Queued first, so the writer's thread id is known before a later job can call settle().
    m_state->queue.async([] { pending().writer = std::this_thread::get_id(); });
}

StoreWriter::~StoreWriter() = default;

StoreWriter& StoreWriter::shared()
{
    static StoreWriter writer;
    return writer;
}

void StoreWriter::async(std::function<void()> job)
{
    m_state->queue.async(std::move(job));
}

void StoreWriter::asyncFor(const QStringList& paths, std::function<void()> job)
{
    QStringList keys;
    for (const QString& path : paths)
        keys << key(path);
    {
        // Counted before the job is queued; otherwise settle() could find nothing pending for a
        // write already on its way. A path listed twice is counted twice here and taken off twice
        // below.
        Pending& state = pending();
        std::lock_guard lock(state.mutex);
        for (const QString& name : std::as_const(keys))
            ++state.paths[name];
        state.count += int(keys.size());
    }
    m_state->queue.async([keys, job = std::move(job)] {
        // Runs without the lock, so other threads can go on queuing and checking paths during a
        // slow write.
        job();
        Pending& state = pending();
        {
            std::lock_guard lock(state.mutex);
            for (const QString& name : keys) {
                auto it = state.paths.find(name);
                if (it != state.paths.end() && --*it == 0)
                    state.paths.erase(it);
            }
            state.count -= int(keys.size());
        }
        state.settled.notify_all();
    });
}

void StoreWriter::write(const QString& path, const QByteArray& bytes, unsigned mode, const QString& failure)
{
    asyncFor({path}, [path, bytes, mode, failure] {
        QString error;
        if (!SafeFileWriter::write(path, bytes, mode, &error))
            diagnosticLog(failure + QStringLiteral(" (") + error + u')');
    });
}

void StoreWriter::flush()
{
    m_state->queue.waitUntilIdle();
}

void StoreWriter::settle(const QString& path)
{
    Pending& state = pending();
    // On the writer thread the wait would never end: a running job's paths are taken off only
    // after it returns.
    if (state.count.load() == 0 || state.writer.load() == std::this_thread::get_id())
        return;
    const QString name = key(path);
    std::unique_lock lock(state.mutex);
    state.settled.wait(lock, [&] { return !state.paths.contains(name); });
}

} // namespace vimsel
