#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace vimsel {

// The account's cloud transcription: a WAV recording uploaded with an
// optional language hint and prompt, its text back. The account client
// implements it; main thread.
class CloudTranscriber {
public:
    // The trimmed text, or the description of the failure shown to the user.
    struct Outcome {
        std::optional<QString> text;
        QString error;
    };

    virtual ~CloudTranscriber() = default;

    virtual QCoro::Task<Outcome> transcribe(QByteArray wav, QString language, QString prompt) = 0;
};

} // namespace vimsel
