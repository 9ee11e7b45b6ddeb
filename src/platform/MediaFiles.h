#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

namespace vimsel::platform {

// Audio and video files: what they hold, a picture of the video, their
// audio as an M4A file, and their audio read as samples. Every call blocks;
// any thread, and off the main thread on `workers()`. A path that does not
// name a regular file is no media file.
class MediaFiles {
public:
    struct Tracks {
        bool audio = false;
        // A moving picture; a cover picture of an audio file is none.
        bool video = false;
    };

    // A picture as 8-bit RGB rows of `width * 3` bytes, top row first.
    struct Frame {
        int width = 0;
        int height = 0;
        QByteArray rgb;
    };

    // The audio of a file as mono 16-bit samples at one rate, in order.
    class AudioReader {
    public:
        virtual ~AudioReader() = default;
        virtual int sampleRate() const = 0;
        // Up to `frames` samples, 2 bytes each; empty at the end; none when
        // the file could not be read further (then `error` says why).
        virtual std::optional<QByteArray> read(qsizetype frames, QString* error) = 0;
    };

    virtual ~MediaFiles() = default;
    // The length in seconds; none when the file is not a media file.
    virtual std::optional<double> duration(const QString& path) = 0;
    // None when the file is not a media file.
    virtual std::optional<Tracks> tracks(const QString& path) = 0;
    // The video's picture at `seconds`, turned the way the file says it is
    // shown and made to fit a `box` × `box` square (never enlarged).
    virtual std::optional<Frame> frame(const QString& path, double seconds, int box) = 0;
    // Writes the audio as AAC in an M4A file at `destination`; stops when
    // `cancel` is set. On failure nothing is left at `destination` and
    // `error` says why.
    virtual bool exportAudio(const QString& source, const QString& destination, const std::atomic<bool>& cancel,
                             QString* error) = 0;
    // A reader of a file that has audio and no video, at `sampleRate`;
    // null otherwise (then `error` says why).
    virtual std::unique_ptr<AudioReader> openAudio(const QString& path, int sampleRate, QString* error) = 0;
    // Puts the files back to back in one MPEG-4 movie at `destination`
    // (index at the front) by copying their packets, never re-encoding. A
    // track continues the track of the same kind at the same index in the
    // files before; a file without it leaves a gap there. Never replaces a
    // file: a taken destination fails. On failure nothing is left at
    // `destination` and `error` says why; the files are left as they were.
    virtual bool join(const QStringList& parts, const QString& destination, QString* error) = 0;

    // The threads media work runs on: a pool of its own, so that files
    // slow to read or decode never hold a thread of Qt's global pool,
    // which drawing uses too.
    QThreadPool& workers() { return m_workers; }

protected:
    // Called first by every concrete class's destructor: the workers' jobs
    // call its functions, so they must end while it is still whole.
    void waitForWorkers() { m_workers.waitForDone(); }

private:
    QThreadPool m_workers;
};

} // namespace vimsel::platform
