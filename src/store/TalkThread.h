#pragma once

#include "store/MemoryExchange.h"
#include "store/MemoryFile.h"
#include "store/TalkThreadState.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

class Memory;
class ThreadFoldAI;

// The running summary of the Talk conversation in thread.json. Once 11
// exchanges are unfolded, all but the newest 6 are folded into the summary
// by one AI completion, so prompts carry the summary and the newest turns.
// At most one fold runs; a failed fold waits 10 minutes; a reset during the
// request, or another writer of the file, drops its result. Main thread only.
class TalkThread : public QObject {
    Q_OBJECT
public:
    using State = TalkThreadState;

    static constexpr const char* fileName = "thread.json";
    static constexpr int foldAt = 11;
    static constexpr int keptVerbatim = 6;
    static constexpr qsizetype entryLimit = 600;
    static constexpr qsizetype summaryLimit = 2400;
    static constexpr qint64 retrySeconds = 600;

    TalkThread(Memory& memory, const QString& folder, const QString& dataFolder, ThreadFoldAI* ai);

    // The stored state; the initial one when the file is missing or bad.
    State load() const;
    // Deletes the summary, drops a running fold's result and marks memory changed.
    void reset();
    // "Earlier in this conversation, in short:\n" + the summary, when there is one.
    std::optional<QString> summaryBlock() const;

    // The state as thread.json text when it has a summary, else empty.
    QString exportText() const;
    // Stores a downloaded state; a bad or empty one resets instead.
    void importText(const QString& text);
    static std::optional<QDateTime> throughDate(const QString& text);

    // Starts a fold when one is due; returns at once.
    void foldIfNeeded();

    quint64 generation() const { return m_generation; }
    bool isFolding() const { return m_folding; }
    const QDateTime& notBefore() const { return m_notBefore; }

    // The fold's request text for the given summary and turns.
    static QString foldPrompt(const QString& summary, const QList<MemoryExchange>& turns);

Q_SIGNALS:
    // A fold ended: stored, dropped or failed.
    void foldFinished();

private:
    QCoro::Task<> fold(QList<MemoryExchange> turns, State state);
    void endFold();

    Memory& m_memory;
    MemoryFile m_file;
    ThreadFoldAI* m_ai;
    quint64 m_generation = 0;
    bool m_folding = false;
    QDateTime m_notBefore = State::distantPast();
};

} // namespace vimsel
