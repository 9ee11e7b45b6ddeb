#pragma once

#include "platform/AudioRenderOut.h"

#include <QByteArray>
#include <QMediaDevices>
#include <QThread>

namespace vimsel::platform {

class AudioDeviceService;

// AudioRenderOut on a QAudioSink of the default output that lives on its
// own thread (started with the first sound) and pulls from the render
// function there. A new default output restarts it on that output.
class QtAudioRenderOut final : public AudioRenderOut {
    Q_OBJECT

public:
    // With `devices`, the server's own default output is followed.
    explicit QtAudioRenderOut(AudioDeviceService* devices = nullptr, QObject* parent = nullptr);
    ~QtAudioRenderOut() override;

    int preferredSampleRate() const override;
    bool start(int sampleRate, int channelCount, Render render) override;
    bool isRunning() const override { return m_running; }
    QString errorString() const override { return m_error; }
    void stop() override;

private:
    class Worker;
    void outputsChanged();

    AudioDeviceService* m_devices = nullptr;
    int m_watch = 0;
    QThread m_thread;
    Worker* m_worker = nullptr;
    QMediaDevices m_mediaDevices;
    QByteArray m_deviceId;
    bool m_running = false;
    int m_sampleRate = 0;
    int m_channelCount = 0;
    Render m_render;
    QString m_error;
};

} // namespace vimsel::platform
