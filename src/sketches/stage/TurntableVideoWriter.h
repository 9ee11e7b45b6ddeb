#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

// An H.264 video in an MPEG-4 file, written into a hidden file beside the
// destination and put in its place only when every frame is in it. Frames
// are encoded in order on a thread of the writer's own. The caller fills
// buffers from a small pool and hands them over; a buffer is the writer's
// until its frame is encoded, and comes back to the pool only then, so
// what waits stays bounded. A failure, or a writer dropped before it
// finished, leaves the destination as it was and nothing else behind.
// Called from one thread.
class TurntableVideoWriter {
public:
    // Frames waiting or being encoded at most.
    static constexpr int poolSize = 3;
    // RGBA, 8 bits a channel, top row first, rows packed.
    using Pixels = std::vector<std::uint8_t>;

    ~TurntableVideoWriter();
    TurntableVideoWriter(const TurntableVideoWriter&) = delete;
    TurntableVideoWriter& operator=(const TurntableVideoWriter&) = delete;

    // A writer of `size` frames at `framesPerSecond` for `destination`;
    // null with `error` set when it cannot be written there (a folder or
    // a link in its place, a folder that cannot be written).
    static std::unique_ptr<TurntableVideoWriter> open(const QString& destination, QSize size, int framesPerSecond,
                                                      QString* error);

    // A free buffer of the frame's size for the next frame; none while
    // every buffer waits to be encoded, or once the writer failed.
    std::optional<Pixels> takeBuffer();
    // Hands the next frame over (a buffer from takeBuffer, filled).
    void add(Pixels frame);
    // Whether encoding failed; then `error` says why.
    bool failed() const;
    QString error() const;
    int encoded() const;

    // Encodes what waits, ends the file and puts it at the destination;
    // false, leaving the destination alone, unless exactly `frames` were
    // encoded. Nothing may be added after it.
    QCoro::Task<bool> finish(int frames);

private:
    struct Parts;
    explicit TurntableVideoWriter(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> m_parts;
};

} // namespace vimsel
