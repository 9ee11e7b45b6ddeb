/*
 * Keeps a summary of a conversation in a file and lets an AI reply replace it once enough turns
 * have piled up. foldIfNeeded() checks the conditions and hands the older turns with the stored
 * state to the coroutine fold(), which stores the reply only if the summary was not reset or
 * replaced meanwhile. While the object lives, a fold finishes through endFold(), which allows the
 * next one.
 */
#include "store/TalkThread.h"

#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/Memory.h"
#include "store/ThreadFoldAI.h"

#include <QDir>
#include <QPointer>

namespace vimsel {

// The memory and the AI are not owned and must outlive this object; a null AI just turns folding
// off.
TalkThread::TalkThread(Memory& memory, const QString& folder, const QString& dataFolder, ThreadFoldAI* ai)
    : m_memory(memory)
    , m_file(QDir(folder).filePath(QLatin1String(fileName)), dataFolder,
             [](const QByteArray& bytes) { return State::decode(bytes).has_value(); })
    , m_ai(ai)
{
}

TalkThreadState TalkThread::load() const
{
    const std::optional<QByteArray> bytes = m_file.read();
    if (!bytes)
        return {};
    return State::decode(*bytes).value_or(State());
}

void TalkThread::reset()
{
    m_file.remove();
    // Makes a fold that is waiting for its reply see a different generation and drop the result.
    ++m_generation;
    m_memory.markChanged();
}

std::optional<QString> TalkThread::summaryBlock() const
{
    const QString summary = load().summary.trimmed();
    if (summary.isEmpty())
        return std::nullopt;
    return QStringLiteral("Earlier in this conversation, in short:\n") + summary;
}

QString TalkThread::exportText() const
{
    const State state = load();
    if (state.summary.isEmpty())
        return QString();
    return QString::fromUtf8(state.encode());
}

void TalkThread::importText(const QString& text)
{
    const std::optional<State> state = State::decode(text.toUtf8());
    if (!state || state->summary.isEmpty()) {
        reset();
        return;
    }
    m_file.write(state->encode());
}

std::optional<QDateTime> TalkThread::throughDate(const QString& text)
{
    const std::optional<State> state = State::decode(text.toUtf8());
    if (!state)
        return std::nullopt;
    return state->through;
}

QString TalkThread::foldPrompt(const QString& summary, const QList<MemoryExchange>& turns)
{
    QStringList entries;
    for (const MemoryExchange& turn : turns) {
        // The place prefix is added after the first cut and counts toward the entry's 600, so a
        // long prefix leaves less of the question.
        const QString question = turn.placePrefix() + Graphemes::left(turn.question, MemoryExchange::textLimit);
        entries.append(QStringLiteral("User: ") + Graphemes::left(question, entryLimit) + QStringLiteral("\nVimsel: ")
                       + Graphemes::left(turn.answerWithNotes(), entryLimit));
    }
    return QStringLiteral("Summary so far:\n") + (summary.isEmpty() ? QStringLiteral("(none)") : summary)
        + QStringLiteral("\n\nNew turns (oldest first):\n") + entries.join(QLatin1Char('\n'));
}

void TalkThread::foldIfNeeded()
{
    if (m_folding || !(m_memory.now() > m_notBefore) || !m_ai || !m_ai->canUseAI())
        return;
    const QList<MemoryExchange> recent = m_memory.recentExchanges();
    if (recent.size() < foldAt)
        return;
    // With 11 exchanges the first 5 are folded and 6 stay. foldAt must stay above keptVerbatim, as
    // fold() takes the last of these turns and needs at least one.
    fold(recent.first(recent.size() - keptVerbatim), load());
}

// Takes its arguments by value because they have to survive the wait for the reply, long after the
// caller has returned.
QCoro::Task<> TalkThread::fold(QList<MemoryExchange> turns, State state)
{
    const QDateTime newThrough = turns.last().date;
    const QDateTime oldThrough = state.through;
    const QString user = foldPrompt(state.summary, turns);
    m_folding = true;
    const quint64 generation = m_generation;
    QPointer<TalkThread> self(this);

    const ThreadFoldAI::Reply reply = co_await m_ai->complete(m_ai->instructions(), user);
    // The object may be destroyed during the wait; from then on no member may be touched, so not
    // even endFold() is called.
    if (!self)
        co_return;
    if (!reply.text) {
        // Only a missing reply starts the waiting time; after a dropped result the next call may
        // fold again at once.
        m_notBefore = m_memory.now().addSecs(retrySeconds);
        diagnosticLog(QStringLiteral("talk: thread fold failed: ") + reply.failure);
        endFold();
        co_return;
    }
    const QString summary = reply.text->trimmed();
    // The file is read again because an import changes it without raising the generation; a
    // different through date reveals that.
    if (summary.isEmpty() || generation != m_generation || load().through != oldThrough) {
        endFold();
        co_return;
    }
    m_file.write(State{Graphemes::left(summary, summaryLimit), newThrough}.encode());
    m_memory.markChanged();
    diagnosticLog(QStringLiteral("talk: folded ") + QString::number(turns.size())
                  + QStringLiteral(" turns into the thread summary"));
    endFold();
}

void TalkThread::endFold()
{
    // Cleared before the signal, so that a slot connected to it can start the next fold.
    m_folding = false;
    Q_EMIT foldFinished();
}

} // namespace vimsel
