#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace vimsel {

// An H.264 video in an MPEG-4 file, written a frame at a time into a
// hidden file beside the destination and put in its place only when it is
// complete. A failure, or a writer dropped before `finish`, leaves the
// destination as it was and nothing else behind. One thread at a time.
class TurntableVideoWriter {
public:
    ~TurntableVideoWriter();
    TurntableVideoWriter(const TurntableVideoWriter&) = delete;
    TurntableVideoWriter& operator=(const TurntableVideoWriter&) = delete;

    // A writer of `size` frames at `framesPerSecond` for `destination`;
    // null with `error` set when it cannot be written there (a folder or
    // a link in its place, a folder that cannot be written).
    static std::unique_ptr<TurntableVideoWriter> open(const QString& destination, QSize size, int framesPerSecond,
                                                      QString* error);

    // The next frame, shown for 1 / framesPerSecond; scaled to the size
    // when it has another.
    bool write(const QImage& frame, QString* error);
    // Encodes what is left, closes the file and puts it at the destination.
    bool finish(QString* error);
    int written() const;

private:
    struct Parts;
    explicit TurntableVideoWriter(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> m_parts;
};

} // namespace vimsel
