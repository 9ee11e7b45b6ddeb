#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace vimsel::platform {

// A sound output that pulls its samples from a render function: 32-bit
// float, interleaved, at the rate and channel count given to start(). The
// render function runs on the output's own thread, must not block and
// should allocate nothing. Start and stop on the main thread; neither waits
// for the sound server.
class AudioRenderOut : public QObject {
    Q_OBJECT

public:
    using Render = std::function<void(float* interleaved, int frames)>;

    using QObject::QObject;

    // Asks for the default device's preferred rate off the main thread;
    // `answer` gets it (0 when unknown) on the main thread, unless the
    // output is gone by then.
    virtual void findPreferredSampleRate(std::function<void(int)> answer) = 0;
    // Starts on the default device, or restarts with the new arguments while
    // running. False, with errorString(), when the output cannot start; a
    // failure found once the device is opened stops the output and comes
    // through failed() instead.
    virtual bool start(int sampleRate, int channelCount, Render render) = 0;
    virtual bool isRunning() const = 0;
    virtual QString errorString() const = 0;
    // After stop() returns the render function is not called again.
    virtual void stop() = 0;

Q_SIGNALS:
    void failed(const QString& error);
};

} // namespace vimsel::platform
