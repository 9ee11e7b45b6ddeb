#pragma once

#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace vimsel::platform {

// One recognised word, times in seconds from the beginning of the task's audio.
struct RecognizedWord {
    QString text;
    double start = 0;
    double duration = 0;
};

// A stretch of speech between two pauses that the engine has committed.
struct RecognizedPhrase {
    QString text;
    QList<RecognizedWord> words;
};

// Everything a task has heard so far: committed phrases in order, then the
// current guess for the phrase still being spoken.
struct SpeechTaskResult {
    QList<RecognizedPhrase> phrases;
    QString partial;
    bool isFinal = false;

    // Phrases and the partial guess joined with single blanks.
    QString text() const;
    QString committedText() const;
    QList<RecognizedWord> words() const;
};

// One call of a task's handler: a result, or the error that ended the task.
struct SpeechTaskUpdate {
    std::optional<SpeechTaskResult> result;
    std::optional<QString> error;
};

using SpeechTaskHandler = std::function<void(const SpeechTaskUpdate&)>;

struct SpeechTaskOptions {
    bool partialResults = true;
    // Hints for words the user is likely to say; an engine may ignore them.
    QStringList contextualStrings;
    // Someone waits for the final result from the moment the audio ends (a
    // take's text after the key is let go): the engine may leave out passes
    // over the last phrase that cost that wait more than they gain.
    bool finishQuickly = false;
};

// One recognition over a stream of audio. The handler runs on the engine's
// own thread, never on the caller's; it is not called after cancel().
// Dropping a task that was not ended cancels it.
class SpeechRecognitionTask {
public:
    virtual ~SpeechRecognitionTask() = default;

    // Mono 16-bit samples at the recogniser's sample rate; any thread, never blocks.
    virtual void append(std::span<const std::int16_t> samples) = 0;
    // No more audio: the task finishes what it holds and reports a final result.
    virtual void endAudio() = 0;
    virtual void cancel() = 0;
    // A count that grows while the engine works through this task's audio;
    // it stays put while the engine waits or is stuck (always 0 for an
    // engine that cannot tell). Any thread.
    virtual qint64 progress() const { return 0; }
};

} // namespace vimsel::platform
