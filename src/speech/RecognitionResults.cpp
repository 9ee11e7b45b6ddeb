/*
 * Joins a task's latest words to the text before them and passes the outcome to live text, a
 * waiting future and a finish callback. handle(), wait() and giveUp() share one state under the
 * mutex, and whichever ends the wait moves the waiter out. Callbacks and promises are run after
 * unlocking, since code they trigger may call combinedText(), which takes the same mutex.
 */
#include "speech/RecognitionResults.h"

#include <QPromise>
#include <QTimer>

namespace vimsel {

namespace {
void resume(const std::shared_ptr<QPromise<QString>>& waiter, const QString& text)
{
    if (!waiter)
        return;
    waiter->addResult(text);
    waiter->finish();
}
} // namespace

RecognitionResults::RecognitionResults(QString prefix, TextHandler onLiveText, std::function<void()> onFinished)
    : m_prefix(std::move(prefix)), m_onLiveText(std::move(onLiveText)), m_onFinished(std::move(onFinished))
{
}

RecognitionResults::~RecognitionResults()
{
    // A waiter is always resumed, even when nothing else does it.
    resume(m_waiter, combinedLocked());
}

QString RecognitionResults::combinedLocked() const
{
    if (m_heard.isEmpty())
        return m_prefix;
    if (m_prefix.isEmpty())
        return m_heard;
    return m_prefix + QLatin1Char(' ') + m_heard;
}

QString RecognitionResults::combinedText() const
{
    std::lock_guard lock(m_mutex);
    return combinedLocked();
}

bool RecognitionResults::isDone() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

void RecognitionResults::handle(const platform::SpeechTaskUpdate& update)
{
    QString text;
    TextHandler live;
    std::shared_ptr<QPromise<QString>> waiter;
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        if (update.result)
            m_heard = update.result->text();
        text = combinedLocked();
        // Once done, later updates still replace the heard words but are no longer shown live.
        if (!m_done)
            live = m_onLiveText;
        // An error ends the task like a final result: the waiter gets the text heard so far, not
        // the error.
        const bool ended = (update.result && update.result->isFinal) || update.error;
        if (ended && !m_done) {
            m_done = true;
            waiter = std::move(m_waiter);
            m_waiter.reset();
            finished = true;
        }
    }
    if (live)
        live(text);
    resume(waiter, text);
    if (finished && m_onFinished)
        m_onFinished();
}

QFuture<QString> RecognitionResults::wait(int withinMs)
{
    auto waiter = std::make_shared<QPromise<QString>>();
    waiter->start();
    QFuture<QString> future = waiter->future();
    {
        std::unique_lock lock(m_mutex);
        // Nothing more will resume a waiter after the end, so the future is finished before it is
        // returned.
        if (m_done) {
            const QString text = combinedLocked();
            lock.unlock();
            resume(waiter, text);
            return future;
        }
        // A newer wait replaces an older one, which ends now.
        if (m_waiter) {
            auto older = std::move(m_waiter);
            const QString text = combinedLocked();
            m_waiter = waiter;
            lock.unlock();
            resume(older, text);
        } else {
            m_waiter = waiter;
        }
    }
    // The timer must not keep the object alive, hence the weak pointer. It is empty unless a
    // shared_ptr owns the object, and the timeout would then do nothing.
    std::weak_ptr<RecognitionResults> weak = weak_from_this();
    QTimer::singleShot(withinMs, [weak] {
        if (const auto results = weak.lock())
            results->giveUp();
    });
    return future;
}

void RecognitionResults::giveUp()
{
    std::shared_ptr<QPromise<QString>> waiter;
    QString text;
    {
        std::lock_guard lock(m_mutex);
        waiter = std::move(m_waiter);
        m_waiter.reset();
        // Marks the task as done, so a final result that comes later neither sends live text nor
        // runs m_onFinished.
        m_done = true;
        text = combinedLocked();
    }
    resume(waiter, text);
}

} // namespace vimsel
