#pragma once

#include "platform/SpeechRecognitionTask.h"

#include <QList>
#include <QString>

namespace vimsel {

// The analyzer's view of a recognition task: a sequence of results, each
// either final (a committed piece of text) or volatile (the current guess for
// what follows). Pieces after the first carry their own leading blank, so
// joining them without a separator reads right.
class AnalyzerResults {
public:
    struct Result {
        QString text;
        bool isFinal = false;
    };

    // The results that a new state of the task adds.
    QList<Result> take(const platform::SpeechTaskResult& state);

private:
    qsizetype m_phrasesSeen = 0;
    bool m_anyCommitted = false;
    QString m_guess;
};

} // namespace vimsel
