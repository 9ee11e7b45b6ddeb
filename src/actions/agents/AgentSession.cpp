/*
 * Handles the waiting and watching in an agent run: the countdown, the take-over watch, and the
 * pauses for the user's answer or verdict. The answer and the verdict each arrive through a host
 * callback that fills a shared slot and then opens a latch on which the coroutine waits. A run may
 * stop and restart its watch several times, and the destructor stops the one still on.
 */
#include "actions/agents/AgentSession.h"

#include "actions/agents/TakeOver.h"
#include "kit/Graphemes.h"
#include "kit/Latch.h"

#include <QMetaObject>
#include <QUuid>

#include <memory>

namespace vimsel {

namespace {

// Opens the latch on a later turn of the event loop, so that whoever
// answered finishes first.
void openLater(const std::shared_ptr<Latch>& latch)
{
    // The lambda's copy of the pointer keeps the latch alive until the queued call has run.
    QMetaObject::invokeMethod(latch.get(), [latch] { latch->open(); }, Qt::QueuedConnection);
}

} // namespace

AgentSession::AgentSession(AgentHost& host, int run, QPointer<QObject> owner, std::function<void()> onTakenOver)
    : m_host(host)
    , m_run(run)
    , m_owner(std::move(owner))
    , m_onTakenOver(std::move(onTakenOver))
{
}

AgentSession::~AgentSession()
{
    stopWatch();
}

QCoro::Task<bool> AgentSession::countdown(QString task)
{
    for (int n = 5; n >= 1; --n) {
        setAgentState(0, QStringLiteral("Starting in %1… \u201C").arg(n) + firstCharacters(task, 40)
                             + QStringLiteral("\u201D"));
        co_await m_host.sleep(1.0);
        // Asked after every sleep, so a run stopped while 3 is showing never gets to 2.
        if (!live())
            co_return false;
    }
    co_return true;
}

bool AgentSession::startWatch()
{
    // Drops the earlier watch first, so a restart doesn't leave two going for one run.
    stopWatch();
    if (!m_host.watch || !current())
        return false;
    std::optional<TakeOver::Watch> watch = m_host.watch->start(m_onTakenOver);
    if (!watch)
        return false;
    m_watch = watch->id;
    m_watcher = m_host.watch;
    // Replaced on every successful start, so callers must fetch halt() after a restart, not before
    // it.
    m_halt = watch->ended;
    return true;
}

void AgentSession::stopWatch()
{
    if (m_watch && m_watcher)
        m_watcher->stop(*m_watch);
    m_watch.reset();
    m_watcher.clear();
}

QCoro::Task<std::optional<QString>> AgentSession::waitForAnswer()
{
    auto latch = std::make_shared<Latch>();
    // Shared with the callback, so words that come after this coroutine is gone still have a place
    // to land.
    auto answer = std::make_shared<std::optional<QString>>();
    m_host.awaitAnswer([latch, answer](std::optional<QString> words) {
        *answer = std::move(words);
        openLater(latch);
    });
    co_await latch->wait();
    co_return std::move(*answer);
}

QCoro::Task<bool> AgentSession::waitForVerdict(QString description)
{
    // Sets the confirm state itself, whereas waitForAnswer leaves the question state to its
    // caller.
    m_host.setState(AssistantController::State::of(AssistantController::State::Kind::confirm, description));
    auto latch = std::make_shared<Latch>();
    auto verdict = std::make_shared<bool>(false);
    m_host.awaitConfirmation([latch, verdict](bool allow) {
        *verdict = allow;
        openLater(latch);
    });
    co_await latch->wait();
    co_return std::move(*verdict);
}

void AgentSession::setAgentState(int step, const QString& line)
{
    AssistantController::State state = AssistantController::State::of(AssistantController::State::Kind::agent, line);
    state.step = step;
    m_host.setState(state);
}

QString AgentSession::firstCharacters(const QString& text, int count)
{
    return Graphemes::left(text, count);
}

QString AgentSession::shouldI(const QString& say)
{
    QString line = say;
    if (!line.isEmpty()) {
        const QString first = Graphemes::left(line, 1);
        line = first.toLower() + line.mid(first.size());
    }
    return QStringLiteral("Should I ") + line + u'?';
}

QString AgentSession::newTaskID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vimsel
