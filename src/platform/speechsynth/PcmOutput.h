#pragma once

#include <QByteArray>
#include <QObject>

namespace vimsel::platform {

// Where the system voice's 16-bit mono samples go, and how far playback has
// got. Main thread.
class PcmOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(int sampleRate) = 0;
    virtual void write(const QByteArray& samples) = 0;
    // Nothing more will be written for this line.
    virtual void endOfStream() = 0;
    // Samples heard so far since start; never more than were written.
    virtual qint64 playedSamples() const = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // Playback moved on (or may have).
    void progressed();
};

} // namespace vimsel::platform
