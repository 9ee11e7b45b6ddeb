#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <variant>

namespace vimsel {

class AudioBuffer;

// The recognised text of one utterance, or the error that ended it.
using UtteranceResult = std::variant<QString, std::exception_ptr>;
using UtteranceCompletion = std::function<void(UtteranceResult)>;

// The recogniser of one hands-free utterance, made when the utterance starts
// and dropped after it. Main thread only.
class UtteranceRecognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One buffer of the utterance: the pre-roll first, then live audio.
    virtual void append(const AudioBuffer& buffer) = 0;
    // No more audio; `completion` runs once, later, on the main thread.
    virtual void finish(UtteranceCompletion completion) = 0;
    // Abandons the utterance; the completion is then not called (the
    // analyzer recogniser still calls it once when finish came first).
    virtual void cancel() = 0;
};

} // namespace vimsel
