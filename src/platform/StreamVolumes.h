#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vimsel::platform {

// The volumes of the sound streams other programs play (PulseAudio sink
// inputs), for lowering them during a take.
class StreamVolumes {
public:
    struct Stream {
        quint32 index = 0;
        // Tells the stream apart from a later one given the same index.
        QString identity;
        // The key under which the sound server remembers the program's
        // volume for its next stream.
        QString restoreKey;
        // 0 to 1 of the server's normal volume (the loudest channel).
        double volume = 0;
    };

    virtual ~StreamVolumes() = default;
    // The streams of every other process, but those that feed a microphone
    // (they play into a sink whose monitor a source records, as a virtual
    // or filtered microphone is made); none when the server does not answer.
    virtual std::optional<QList<Stream>> others() = 0;
    virtual bool setVolume(quint32 index, double volume) = 0;
    // Sets the volume the server remembers under `restoreKey`; false when it
    // remembers nothing under it.
    virtual bool setRememberedVolume(const QString& restoreKey, double volume) = 0;
};

} // namespace vimsel::platform
