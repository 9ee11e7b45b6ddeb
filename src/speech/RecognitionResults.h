#pragma once

#include "platform/SpeechRecognitionTask.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

template <class T>
class QPromise;

namespace vimsel {

// The results of one recognition task of a dictation take, shared by the
// engine's thread (which reports them) and the take's finish (which waits for
// the final text). `prefix` is the text of the take's earlier tasks.
class RecognitionResults : public std::enable_shared_from_this<RecognitionResults> {
public:
    using TextHandler = std::function<void(const QString&)>;

    RecognitionResults(QString prefix, TextHandler onLiveText, std::function<void()> onFinished);
    ~RecognitionResults();

    // The prefix and the latest words of this task, one blank between.
    QString combinedText() const;
    bool isDone() const;

    // From the engine's thread.
    void handle(const platform::SpeechTaskUpdate& update);
    // The final text, or what was heard once `withinMs` have passed. Main thread.
    QFuture<QString> wait(int withinMs);
    // Ends the wait now with the text heard so far.
    void giveUp();

private:
    QString combinedLocked() const;

    mutable std::mutex m_mutex;
    const QString m_prefix;
    QString m_heard;
    bool m_done = false;
    std::shared_ptr<QPromise<QString>> m_waiter;
    const TextHandler m_onLiveText;
    const std::function<void()> m_onFinished;
};

} // namespace vimsel
