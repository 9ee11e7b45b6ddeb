#pragma once

#include "platform/AudioRenderOut.h"

#include <QThread>

#include <memory>

namespace vimsel::platform {

class AudioDeviceService;

// AudioRenderOut on a QAudioSink of the default output that lives on its
// own thread (started at first use) and pulls from the render function
// there. That thread finds the device, opens it and follows a new default
// output, restarting on it; the main thread never waits for the server.
class QtAudioRenderOut final : public AudioRenderOut {
    Q_OBJECT

public:
    // With `devices`, the server's own default output is followed.
    explicit QtAudioRenderOut(AudioDeviceService* devices = nullptr, QObject* parent = nullptr);
    ~QtAudioRenderOut() override;

    void findPreferredSampleRate(std::function<void(int)> answer) override;
    bool start(int sampleRate, int channelCount, Render render) override;
    bool isRunning() const override { return m_running; }
    QString errorString() const override { return m_error; }
    void stop() override;

private:
    class Worker;
    struct Feed;
    void ensureThread();
    // On the main thread: the open of `run` failed.
    void runFailed(quint64 run, const QString& error);

    AudioDeviceService* m_devices = nullptr;
    int m_watch = 0;
    QThread m_thread;
    Worker* m_worker = nullptr;
    std::shared_ptr<Feed> m_feed;
    bool m_running = false;
    // Each start and stop begins a new run; a failure of an older one is
    // dropped.
    quint64 m_run = 0;
    QString m_error;
};

} // namespace vimsel::platform
