#pragma once

#include "speech/CancelToken.h"
#include "speech/DescribedError.h"
#include "store/TranscriptSegment.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace vimsel {

namespace platform {
class MediaFiles;
class SpeechRecognitionService;
} // namespace platform

// An audio or video file turned into timed transcript segments on this
// computer: a file with sound and no picture is read as it is, any other is
// first exported to an M4A file in a private folder; the sound is fed in
// half-second buffers to the on-device recogniser's segment stream. Called
// and resumed on the main thread; the file work runs on pool threads.
class FileTranscriber {
public:
    struct Services {
        platform::MediaFiles& media;
        platform::SpeechRecognitionService& speech;
    };

    // What the cloud path refuses: more than 24,999,999 bytes of audio.
    class Failure : public DescribedError {
    public:
        static constexpr qint64 largestUpload = 24'999'999;
        // "This file is N MB. Vimsel Cloud takes files up to 25 MB.", where
        // N is at least 26.
        static Failure tooLarge(qint64 bytes);
        qint64 bytes() const { return m_bytes; }

    private:
        Failure(qint64 bytes, QString text);
        qint64 m_bytes;
    };

    // A file the audio reader opens, and the file its messages name (what
    // the user picked: a link to it, the file it was exported from). An
    // exported file lies in a private (0700) folder under $XDG_RUNTIME_DIR,
    // removed with the last copy.
    struct AudioFile {
        QString path;
        std::shared_ptr<QTemporaryDir> folder;
        QString named;
        bool isExported() const { return folder != nullptr; }
    };

    explicit FileTranscriber(Services services);

    // The file's segments in time order. Throws CancellationError when
    // `cancel` fires, TranscriberError without a recogniser for the
    // language, DescribedError for a file that is not audio or video or
    // cannot be read. Messages name `named` (the path itself when empty).
    QCoro::Task<QList<TranscriptSegment>> transcribeOnDevice(QString path, QString localeID,
                                                             CancelToken cancel = {}, QString named = {});
    QCoro::Task<AudioFile> audioFile(QString path, CancelToken cancel = {}, QString named = {});
    QCoro::Task<QList<TranscriptSegment>> transcribeWithRecognizer(AudioFile audio, QString localeID,
                                                                   CancelToken cancel = {});

    // The file's name as Vimsel's sentences show it: isolated, without
    // control characters.
    static QString shownName(const QString& path);
    // "“name” isn't an audio or video file."
    static QString notMediaText(const QString& path);

private:
    Services m_services;
};

} // namespace vimsel
