#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace vimsel::platform {

// A sound output that pulls its samples from a render function: 32-bit
// float, interleaved, at the rate and channel count given to start(). The
// render function runs on the output's own thread, must not block and
// should allocate nothing. Start and stop on the main thread.
class AudioRenderOut : public QObject {
    Q_OBJECT

public:
    using Render = std::function<void(float* interleaved, int frames)>;

    using QObject::QObject;

    // The default device's preferred rate, 0 when unknown.
    virtual int preferredSampleRate() const = 0;
    // False, with errorString(), when the output cannot start. Restarts with
    // the new arguments while running.
    virtual bool start(int sampleRate, int channelCount, Render render) = 0;
    virtual bool isRunning() const = 0;
    virtual QString errorString() const = 0;
    virtual void stop() = 0;
};

} // namespace vimsel::platform
