#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace vimsel::platform {

// A sound output that plays 16-bit signed PCM handed in as buffers, in
// order, and reports each buffer once it has been heard. Main thread.
class AudioOut : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the default output and starts it; false, with errorString(),
    // when it cannot start. True at once while running.
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;
    virtual QString errorString() const = 0;
    // Drops every queued buffer without reporting it and stops.
    virtual void stop() = 0;
    // Queues interleaved frames (whole frames only); the returned id comes
    // back through bufferPlayed once the output has played the buffer's end.
    virtual quint64 enqueue(const QByteArray& pcm) = 0;

Q_SIGNALS:
    void bufferPlayed(quint64 id);
    // The output device changed: the output stopped and dropped its queue
    // without reporting it; start() opens the new device.
    void outputChanged();
};

} // namespace vimsel::platform
