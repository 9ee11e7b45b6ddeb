#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vimsel {

// The thread the store's files are written on ("vimsel.store.save"), its
// jobs run in the order they were queued. A job may name the files it
// writes: until it has run, a read or a direct write of one of them
// (SafeFileReader::read, SafeFileWriter::write) on another thread waits for
// it, so what was queued is what the next reader sees. Callable from any
// thread; jobs left at exit run as the application object is destroyed.
class StoreWriter {
public:
    static StoreWriter& shared();

    void async(std::function<void()> job);
    // As async(); `paths` are the files the job writes.
    void asyncFor(const QStringList& paths, std::function<void()> job);
    // An atomic write of `bytes` to `path` (as SafeFileWriter::write), queued;
    // a failure is logged as `failure` with its reason.
    void write(const QString& path, const QByteArray& bytes, unsigned mode, const QString& failure);
    // Blocks until every job queued so far has run.
    void flush();

    // Blocks until no queued job names `path`; at once when none does, and
    // on the writer itself, whose jobs are in order already.
    static void settle(const QString& path);

private:
    StoreWriter();
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vimsel
